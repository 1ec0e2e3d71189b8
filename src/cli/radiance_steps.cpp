/*
 * Runs the batch steps that work on an image's radiance (the two samplers, key-light extraction,
 * relaxation and energy fitting) and builds the energies, meter figures, rig and preview for a
 * solution. RadianceRun loads the map lazily through Map and caches it, any load error and the
 * meter response, so every step reuses one read. The steps leave state that steers the next ones.
 * keys_ holds the key lights and their residual, and while the solution is still the keys', a
 * sampler places fill lights instead. sampled_ and regions_ let energies use the sampler's
 * regions, and fitted_ with fittedSamples_ return fitted energies while the solution is unchanged.
 * The load's pending notice is taken with std::exchange by the step that reports it, so it appears
 * once.
 */
#include "cli/radiance_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "base/rounding.h"
#include "core/solution_holder.h"
#include "core/solution_ops.h"
#include "radiance/energy_fit.h"
#include "radiance/energy_samplers.h"
#include "radiance/light_energies.h"
#include "radiance/light_relaxation.h"
#include "radiance/preview_labels.h"
#include "radiance/radiance_loader.h"
#include "radiance/radiance_resample.h"
#include "radiance/radiance_writer.h"
#include "rig/light_rig.h"

namespace hv::cli {
namespace {

// Every kind other than MedianCut maps to variance minimisation, so only the two sampler kinds
// should reach this.
EnergySampler SamplerOf(StepKind kind) {
    return kind == StepKind::MedianCut ? EnergySampler::MedianCut
                                       : EnergySampler::VarianceMinimisation;
}

std::string Percent(double fraction) {
    char text[32];
    // A fraction of 0.01234 prints as "1.234 %".
    std::snprintf(text, sizeof text, "%.3f %%", 100.0 * fraction);
    return text;
}

std::string Number(double value) {
    // NaN and infinities print as "null", matching what MeterJson writes for them.
    if (!std::isfinite(value))
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::optional<double> Degrees(const std::optional<double>& radians) {
    if (!radians)
        return std::nullopt;
    return *radians * 180.0 / std::numbers::pi;
}

}  // namespace

// These five kinds are the steps whose work this file's RadianceRun does.
bool IsRadianceStep(const StepDefinition& definition) {
    return definition.kind == StepKind::MedianCut || definition.kind == StepKind::VarMin ||
           definition.kind == StepKind::Keys || definition.kind == StepKind::FitEnergies ||
           definition.kind == StepKind::Relax;
}

RadianceRun::RadianceRun(std::filesystem::path image, bool fullDome)
    : image_(std::move(image)), fullDome_(fullDome) {}

void RadianceRun::Adopt(RadianceLoadResult loaded) {
    // A failed load sets loadError_ and leaves map_ empty, and Map then repeats that error without
    // reading the file again.
    if (!loaded.status) {
        loadError_ = "cannot read the radiance of the image: " + loaded.status.message();
        return;
    }
    std::vector<std::string> notices;
    if (loaded.clampedPixels > 0) {
        char largest[32];
        std::snprintf(largest, sizeof largest, "%g", double(loaded.largestFinite));
        const bool one = loaded.clampedPixels == 1;
        notices.push_back(std::to_string(loaded.clampedPixels) + (one ? " pixel" : " pixels") +
                          " of the image held infinite radiance and " + (one ? "counts" : "count") +
                          " as " + largest + ", the largest value of the file's format");
    }
    if (loaded.negativeNoiseOnly) {
        // The rounding of a lossy compression, not content: said as a fact, not a fault.
        char deepest[32];
        // deepestNegative is below 0 and is negated for the message, so -0.0012 prints as
        // "0.0012".
        std::snprintf(deepest, sizeof deepest, "%.2g", -double(loaded.deepestNegative));
        notices.push_back(std::to_string(loaded.cleanedPixels) +
                          (loaded.cleanedPixels == 1 ? " pixel" : " pixels") +
                          " of the image slightly below 0 (down to " + deepest +
                          ", compression noise) count as 0");
    } else if (loaded.cleanedPixels > 0) {
        notices.push_back(std::to_string(loaded.cleanedPixels) +
                          " pixels of the image held invalid radiance (not a number, "
                          "negative or minus infinity) and count as 0");
    }
    // Lights placed on a map without light would all be black: a rig of them lights nothing,
    // and the meter's figures have nothing to compare with.
    const RgbEnergy total = MapEnergy(loaded.map);
    // Checking that the sum is finite catches a NaN or infinite channel. A map counts as lit only
    // if some channel is above 0.
    const bool anyLight = std::isfinite(total.r + total.g + total.b) &&
                          (total.r > 0.0 || total.g > 0.0 || total.b > 0.0);
    // An empty map is let through here. The error carries only the last notice, which says why
    // pixels count as 0.
    if (!loaded.map.Empty() && !anyLight) {
        loadError_ = "the image holds no light: its radiance is 0 everywhere" +
                     (notices.empty() ? std::string() : " (" + notices.back() + ")");
        return;
    }
    map_ = std::move(loaded.map);
    // The notices are joined with "; " and wait in cleanedNotice_ for the first step that reports
    // them.
    for (const std::string& notice : notices) {
        cleanedNotice_ += (cleanedNotice_.empty() ? "" : "; ") + notice;
    }
}

const RadianceMap* RadianceRun::Map(std::string& error) {
    // The image is read only while neither a map nor an error is held, so each run reads it at
    // most once at dome size.
    if (!map_ && loadError_.empty()) {
        Adopt(LoadRadianceMap(image_, kDomeWidth, DomeHeight(fullDome_)));
    }
    error = loadError_;
    return map_ ? &*map_ : nullptr;
}

StepOutcome RadianceRun::RunSampler(const BatchStep& step, SolutionHolder& solution) {
    const EnergySampler sampler = SamplerOf(step.definition->kind);
    // With no value, the count is kDefaultEnergyLights. A value such as 7.6 is rounded by
    // RoundToInt.
    const int count = step.value ? RoundToInt(*step.value) : kDefaultEnergyLights;
    std::string error;
    const RadianceMap* map = Map(error);
    if (map == nullptr) {
        return {false, std::string(SamplerFailedNotice(sampler)), error};
    }
    // Right after keys the sampler's lights are fill lights for what the keys left.
    const bool fills = KeysHold(solution.View());
    if (!fills)
        keys_.reset();
    EnergySampling sampling =
        SampleByEnergy(fills ? keys_->reduced : *map, sampler, count, horizon_);
    if (sampling.samples.empty()) {
        return {false, std::string(SamplerFailedNotice(sampler)), "the radiance map is empty"};
    }
    if (fills) {
        // The keys come first and the fills follow. Energies relies on this order when it takes
        // the fills as the samples after keys_->keys.size().
        Solution samples = keys_->keySamples;
        samples.insert(samples.end(), sampling.samples.begin(), sampling.samples.end());
        (void)solution.SetSolution(std::move(samples));
        (void)ClampSolution(solution, kDomeWidth, DomeHeight(fullDome_));
        // withFills is recorded after clamping, so KeysHold compares against exactly what the
        // holder now holds.
        keys_->withFills = solution.View();
        keys_->fillRegions = std::move(sampling.regions);
        // The plain sampler's regions and any fit no longer describe this solution, so they are
        // dropped. The load notice is not taken on this path and stays pending.
        sampled_.clear();
        regions_.clear();
        split_.clear();
        fitted_.clear();
        fittedSamples_.clear();
        return {true, std::string(SamplerCompletedNotice(sampler)),
                std::to_string(count) + " fill lights sampled from the residual beside " +
                    std::to_string(keys_->keys.size()) +
                    (keys_->keys.size() == 1 ? " key light" : " key lights")};
    }
    // At most kMaxEnergyLights samples, far below the solution's limit.
    (void)solution.SetSolution(sampling.samples);
    // As the Solution toolbar does after every button release; the samples already lie inside.
    (void)ClampSolution(solution, kDomeWidth, DomeHeight(fullDome_));
    sampled_ = solution.View();
    regions_ = std::move(sampling.regions);
    // split_ is kept only when the sampler managed to split at the horizon.
    split_ = sampling.horizonSplit ? sampled_ : Solution{};
    std::string notice = std::exchange(cleanedNotice_, {});
    // The warning applies only to a full dome where a split was asked for but not achieved.
    if (horizon_ == Horizon::Split && !sampling.horizonSplit && fullDome_) {
        notice += (notice.empty() ? "" : "; ") +
                  std::string(
                      "one light cannot keep to one side of the horizon: its cell is "
                      "the whole map");
    }
    // A new sampling starts from its regions again, even where it places the same lights.
    fitted_.clear();
    fittedSamples_.clear();
    // The load's word on invalid values goes with the step that read the image.
    return {true, std::string(SamplerCompletedNotice(sampler)), notice};
}

// The response is computed once per run and then shared by FitEnergies and Measure.
const MapResponse* RadianceRun::Response(std::string& error) {
    const RadianceMap* map = Map(error);
    if (map == nullptr)
        return nullptr;
    if (!response_)
        response_ = ComputeMapResponse(*map, kDefaultMeterNormals);
    return &*response_;
}

std::optional<SolutionEnergies> RadianceRun::Energies(const Solution& samples, EnergyCells cells,
                                                      std::string& note, std::string& error) {
    const RadianceMap* map = Map(error);
    if (map == nullptr)
        return std::nullopt;
    // Fitted energies win whenever the solution is the one they were fitted for, whatever `cells`
    // asks for.
    if (!fitted_.empty() && samples == fittedSamples_)
        return SolutionEnergies{fitted_, "fitted"};
    if (KeysHold(samples)) {
        SolutionEnergies energies;
        for (const KeyLight& key : keys_->keys)
            energies.lights.push_back(KeyLightEnergy(key));
        energies.cells = "key";
        // A solution that is only the keys gets only the key energies, under the cells name "key".
        if (samples == keys_->keySamples)
            return energies;
        // The fills are the samples after the keys. KeysHold has already shown that the samples
        // are keySamples or withFills, so the slice is in range.
        const Solution fills(samples.begin() + static_cast<std::ptrdiff_t>(keys_->keys.size()),
                             samples.end());
        const bool voronoi = cells == EnergyCells::Voronoi;
        // Voronoi cells are taken over the reduced residual. Otherwise the regions the fill
        // sampler returned are used.
        const std::vector<LightEnergy> fillEnergies =
            voronoi ? VoronoiLightEnergies(keys_->reduced, fills)
                    : RegionLightEnergies(keys_->reduced, keys_->fillRegions);
        energies.lights.insert(energies.lights.end(), fillEnergies.begin(), fillEnergies.end());
        energies.cells = voronoi ? "key and voronoi" : "key and region";
        return energies;
    }
    // The sampler's regions fit only the exact samples it produced. Any change, such as a
    // relaxation, falls back to Voronoi cells.
    const bool regionsHold = !regions_.empty() && samples == sampled_;
    const bool useRegions = regionsHold && cells != EnergyCells::Voronoi;
    // The note is given only when region cells were asked for explicitly. The default choice falls
    // back without a note.
    if (cells == EnergyCells::Region && !regionsHold) {
        note =
            "--energy region: the solution is not an energy-balanced sampler's, so its "
            "energies come from Voronoi cells";
    }
    if (useRegions)
        return SolutionEnergies{RegionLightEnergies(*map, regions_), "region"};
    // The Voronoi cells keep to their sides of the horizon when SplitAtHorizon finds the samples
    // split.
    return SolutionEnergies{
        VoronoiLightEnergies(*map, samples,
                             SplitAtHorizon(samples) ? Horizon::Split : Horizon::Free),
        "voronoi"};
}

StepOutcome RadianceRun::Relax(const BatchStep& step, SolutionHolder& solution) {
    constexpr const char* kRelaxed = "Lights relaxed";
    constexpr const char* kFailed = "Lights not relaxed";
    if (!solution.HasSolution()) {
        return {false, kFailed,
                "there is no lighting solution to relax; start with a sampler or --solution"};
    }
    // A relaxation would move the key lights away from the directions ExtractKeys found for them,
    // so it is refused.
    if (KeysHold(solution.View())) {
        return {false, kFailed,
                "key lights keep their own directions; relax before keys, or sample fill "
                "lights after keys instead"};
    }
    std::string error;
    const RadianceMap* map = Map(error);
    if (map == nullptr) {
        return {false, kFailed, error};
    }
    // With no value, the number of passes is kDefaultRelaxationPasses, and a given value is
    // rounded.
    const int passes = step.value ? RoundToInt(*step.value) : kDefaultRelaxationPasses;
    const Solution before = solution.View();
    const bool split = SplitAtHorizon(before);
    const SolutionRelaxation relaxed =
        RelaxSolution(*map, before, passes, {}, split ? Horizon::Split : Horizon::Free);
    std::string notice = std::exchange(cleanedNotice_, {});
    if (split) {
        notice +=
            (notice.empty() ? "" : "; ") + std::string("cells kept to their sides of the horizon");
    }
    // When nothing moved, the holder is left as it is and no clamp runs. The step still counts as
    // done.
    if (relaxed.samples == before) {
        notice += (notice.empty() ? "" : "; ") + std::string("no light moved");
        return {true, kRelaxed, notice};
    }
    (void)solution.SetSolution(relaxed.samples);
    (void)ClampSolution(solution, kDomeWidth, DomeHeight(fullDome_));
    // split_ follows the relaxed lights only when they were relaxed with a split at the horizon.
    if (split)
        split_ = solution.View();
    char spread[96];
    // The line prints, for example, "3 passes, spread 0.12 -> 0.08".
    std::snprintf(spread, sizeof spread, "%d passes, spread %.4g -> %.4g", relaxed.passes,
                  relaxed.spreadBefore, relaxed.spreadAfter);
    notice += (notice.empty() ? "" : "; ") + std::string(spread);
    return {true, kRelaxed, notice};
}

StepOutcome RadianceRun::FitEnergies(const Solution& samples, EnergyCells cells) {
    constexpr const char* kFitted = "Light energies fitted";
    constexpr const char* kKept = "Light energies kept";
    constexpr const char* kFailed = "Light energies not fitted";
    if (samples.empty()) {
        return {false, kFailed,
                "there is no lighting solution to fit; start with a sampler or --solution"};
    }
    if (KeysHold(samples)) {
        return {false, kFailed,
                "key lights keep their energies above the residual; fit before keys, or leave "
                "fit-energies out"};
    }
    std::string note;
    std::string error;
    // The fit starts from whatever Energies returns, so fitting an already fitted solution starts
    // from the fitted energies.
    const std::optional<SolutionEnergies> start = Energies(samples, cells, note, error);
    // Response is asked for only when Energies succeeded, and `error` carries the message from
    // whichever call failed.
    const MapResponse* response = start ? Response(error) : nullptr;
    if (response == nullptr) {
        return {false, kFailed, error};
    }
    // map_ is set here because Energies succeeded through Map. fit.energies lines up index by
    // index with start->lights.
    const EnergyFit fit = FitSampleEnergies(*response, MapEnergy(*map_), samples, start->lights);
    // The load's word on invalid values and the cells' note go with the step.
    std::string notice = std::exchange(cleanedNotice_, {});
    const auto add = [&notice](const std::string& text) {
        notice += (notice.empty() ? "" : "; ") + text;
    };
    if (!note.empty()) {
        add(note);
    }
    // An unimproved fit leaves fitted_ untouched and is still reported as a success ("kept").
    if (!fit.improved) {
        add("the fit could not improve the " + start->cells +
            " energies and left them as they were (diffuse error " +
            Percent(fit.before.diffuseError) + ", glossy error " + Percent(fit.before.glossyError) +
            ")");
        return {true, kKept, notice};
    }
    // Only the energy of each light is replaced, and its other fields come from the starting
    // cells. fittedSamples_ ties the result to this exact solution.
    fitted_ = start->lights;
    for (std::size_t i = 0; i < fitted_.size(); ++i) {
        fitted_[i].energy = fit.energies[i];
    }
    fittedSamples_ = samples;
    add("diffuse error " + Percent(fit.before.diffuseError) + " -> " +
        Percent(fit.after.diffuseError) + ", glossy error " + Percent(fit.before.glossyError) +
        " -> " + Percent(fit.after.glossyError) + " (" + start->cells + " energies fitted)");
    return {true, kFitted, notice};
}

std::optional<MeterReport> RadianceRun::Measure(const Solution& samples,
                                                const SolutionEnergies& energies,
                                                std::string& error) {
    const MapResponse* response = Response(error);
    if (response == nullptr)
        return std::nullopt;
    MeterReport report;
    // lights counts the samples, including any key lights at the front.
    report.lights = samples.size();
    report.cells = energies.cells;
    report.normals = kDefaultMeterNormals;
    report.figures = MeasureFidelity(*response, MeterLightsOf(samples, energies.lights));
    return report;
}

std::optional<LightRig> RadianceRun::Rig(const Solution& samples, const SolutionEnergies& energies,
                                         const RigOrientation& orientation, std::string& error,
                                         const std::optional<std::filesystem::path>& residualFile) {
    const RadianceMap* map = Map(error);
    if (map == nullptr)
        return std::nullopt;
    RigMap rigMap;
    rigMap.file = image_.string();
    rigMap.width = map->Width();
    rigMap.height = map->Height();
    rigMap.fullDome = fullDome_;
    rigMap.totalEnergy = MapEnergy(*map);
    // Without keys, the rig is described against the map at dome size.
    if (!KeysHold(samples))
        return MakeLightRig(samples, energies.lights, rigMap, orientation);
    // The keys were taken from the map at the image's size: its total is the one they, the
    // residual and the fills (sampled from the same residual) add up to.
    rigMap.width = keys_->residual.Width();
    rigMap.height = keys_->residual.Height();
    rigMap.totalEnergy = keys_->mapEnergy;
    LightRig rig = MakeLightRig(samples, energies.lights, rigMap, orientation);
    MarkKeyLights(rig, keys_->keys);
    // The residual is named in the rig only when a file is given. Writing that file is
    // WriteResidual's work.
    if (residualFile) {
        rig.residual = RigResidual{residualFile->string(), keys_->residual.Width(),
                                   keys_->residual.Height(), MapEnergy(keys_->residual)};
    }
    return rig;
}

bool RadianceRun::KeysHold(const Solution& samples) const {
    // keys_ alone is not enough: the solution must be exactly the keys or the keys with fills. The
    // emptiness test stops an empty solution matching a withFills that was never set.
    return keys_ && (samples == keys_->keySamples ||
                     (!keys_->withFills.empty() && samples == keys_->withFills));
}

Status RadianceRun::WriteResidual(const std::filesystem::path& file) const {
    if (!keys_)
        return Status::Error("there is no residual: the solution is no longer the key lights'");
    return WriteRadianceExr(keys_->residual, file);
}

StepOutcome RadianceRun::RunKeys(const BatchStep& step, SolutionHolder& solution) {
    constexpr const char* kDone = "Key lights extracted";
    constexpr const char* kFailed = "Key lights not extracted";
    // keys_ is reset first, so a failed extraction leaves no stale keys for later steps.
    keys_.reset();
    if (!fullDome_) {
        return {false, kFailed,
                "key lights need the full dome: the residual is a whole latitude-longitude map "
                "(leave out --half)"};
    }
    std::string error;
    // Loading at dome size first surfaces the usual load error and leaves map_ in place for later
    // steps.
    if (Map(error) == nullptr) {
        return {false, kFailed, error};
    }
    // The keys' sizes and the residual want every pixel the image has: the file is read again
    // at its own size.
    RadianceLoadResult loaded = LoadRadianceMapAtOwnSize(image_);
    if (!loaded.status) {
        return {false, kFailed,
                "cannot read the radiance of the image: " + loaded.status.message()};
    }
    // With no value, std::nullopt is passed to ExtractKeys instead of a count.
    const std::optional<int> count =
        step.value ? std::optional<int>(RoundToInt(*step.value)) : std::nullopt;
    KeyState state;
    state.residual = std::move(loaded.map);
    const KeyExtraction extraction = ExtractKeys(state.residual, count);
    state.keys = extraction.keys;
    state.mapEnergy = extraction.mapEnergy;
    state.reduced = ResampleRadiance(state.residual, kDomeWidth, DomeHeight(fullDome_));
    Solution samples;
    for (const KeyLight& key : state.keys)
        samples.push_back(DirectionToSample(key.direction, fullDome_));
    // When no keys were found, the solution is cleared and keySamples becomes empty.
    if (samples.empty()) {
        solution.Clear();
    } else {
        (void)solution.SetSolution(samples);
        (void)ClampSolution(solution, kDomeWidth, DomeHeight(fullDome_));
    }
    // keySamples is taken after clamping, so KeysHold matches the holder's own view.
    state.keySamples = solution.View();
    sampled_.clear();
    regions_.clear();
    split_.clear();
    fitted_.clear();
    fittedSamples_.clear();
    std::string notice = std::exchange(cleanedNotice_, {});
    const auto add = [&notice](const std::string& text) {
        notice += (notice.empty() ? "" : "; ") + text;
    };
    const std::string size =
        std::to_string(state.residual.Width()) + " x " + std::to_string(state.residual.Height());
    if (state.keys.empty()) {
        add("no compact source stands out of the map; the residual is the map (" + size + ")");
    } else {
        RgbEnergy keyEnergy;
        double largest = 0.0;
        for (const KeyLight& key : state.keys) {
            keyEnergy += key.energy;
            // The diameter is in degrees: an angular radius of 0.01 rad gives about 1.15 degrees.
            largest = std::max(largest, 2.0 * key.angularRadius * 180.0 / std::numbers::pi);
        }
        char text[160];
        std::snprintf(text, sizeof text,
                      "%zu key %s holding %.1f %% of the map's energy, the widest %.2f degrees "
                      "across; residual %s",
                      state.keys.size(), state.keys.size() == 1 ? "light" : "lights",
                      100.0 * Luminance(keyEnergy) / Luminance(extraction.mapEnergy), largest,
                      size.c_str());
        add(text);
    }
    // keys_ is set last, after the solution and the cleared state agree with it.
    keys_ = std::move(state);
    return {true, kDone, notice};
}

std::optional<PreviewPicture> RadianceRun::Preview(const Solution& samples,
                                                   const SolutionEnergies& energies,
                                                   std::string& error) {
    const RadianceMap* map = Map(error);
    if (map == nullptr)
        return std::nullopt;
    // The preview sphere is built from the dome-size map that Map holds.
    const SpherePreview preview(*map);
    // A picture on its own: its captions say which sphere is which.
    return LabelledPreview(
        preview.Render(MeterLightsOf(samples, energies.lights), PreviewColours(energies.lights)),
        preview.Size());
}

// Gives five lines: the counts, then the diffuse, glossy, mean direction and floor diffuse
// figures.
std::vector<std::string> MeterLines(const MeterReport& report) {
    const FidelityFigures& f = report.figures;
    std::vector<std::string> lines;
    lines.push_back("Meter: " + std::to_string(report.lights) + " lights, " + report.cells +
                    " energies, " + std::to_string(report.normals) + " normals");
    lines.push_back("Diffuse error: " + Percent(f.diffuseError) + " (" +
                    Percent(f.diffuseScaledError) + " after the scale " + Number(f.diffuseScale) +
                    ")");
    lines.push_back("Glossy error: " + Percent(f.glossyError) + " (" +
                    Percent(f.glossyScaledError) + " after the scale " + Number(f.glossyScale) +
                    ")");
    const std::optional<double> degrees = Degrees(f.meanDirectionError);
    char angle[48];
    if (degrees) {
        std::snprintf(angle, sizeof angle, "%.2f degrees", *degrees);
    } else {
        std::snprintf(angle, sizeof angle, "none (no mean direction)");
    }
    lines.push_back(std::string("Mean direction error: ") + angle);
    // The floor line repeats the free diffuse error beside it, so the two can be read side by
    // side.
    lines.push_back("Floor diffuse error: " + Percent(f.floorDiffuseError) +
                    " (light from below the horizon blocked; free: " + Percent(f.diffuseError) +
                    ")");
    return lines;
}

nlohmann::ordered_json MeterJson(const MeterReport& report) {
    const FidelityFigures& f = report.figures;
    // A missing mean direction becomes JSON null instead of a number.
    const std::optional<double> degrees = Degrees(f.meanDirectionError);
    // Non-finite figures (a black map) are written as null, as nlohmann does for NaN.
    return {{"lights", report.lights},
            {"energy", report.cells},
            {"normals", report.normals},
            {"diffuseError", f.diffuseError},
            {"floorDiffuseError", f.floorDiffuseError},
            {"diffuseScaledError", f.diffuseScaledError},
            {"diffuseScale", f.diffuseScale},
            {"glossyError", f.glossyError},
            {"glossyScaledError", f.glossyScaledError},
            {"glossyScale", f.glossyScale},
            {"meanDirectionErrorDegrees",
             degrees ? nlohmann::ordered_json(*degrees) : nlohmann::ordered_json(nullptr)}};
}

}  // namespace hv::cli
