/*
 * Records where the wrapper picture came from, chooses where a solution's light energies are taken
 * from, and turns fidelity and fit figures into text. Most choices compare what
 * RadianceCommandState keeps with the current map and solution. Sampler regions and split records
 * hold only while the solution is exactly equal and the map has the same size. Kept energies and a
 * kept fit response hold only while the map's fingerprint matches. SolutionEnergySource tries the
 * kept energies first, then the sampler's regions, then Voronoi cells, and SolutionLightEnergies
 * computes the energies from that choice.
 */
#include "window/main/radiance_commands.h"

#include "radiance/energy_fit.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace hv {

// The raw bits are mixed rather than the values, so 0.0 and -0.0 feed different words into the
// hash.
std::uint64_t MapFingerprint(const RadianceMap& map) {
    // FNV-1a over the size and the values' bits, a 32-bit word at a time: about half a
    // millisecond for a dome's map.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint32_t word) {
        hash ^= word;
        hash *= 1099511628211ull;
    };
    // The size goes in first: without it, a 4x2 and a 2x4 map holding the same values in the same
    // order would hash alike.
    mix(static_cast<std::uint32_t>(map.Width()));
    mix(static_cast<std::uint32_t>(map.Height()));
    for (const float value : map.Values()) {
        mix(std::bit_cast<std::uint32_t>(value));
    }
    return hash;
}

// Both the file and the loaded pair are set. A later NotePictureWithoutFile clears only the file,
// so RigMapFile can still recognise this picture afterwards.
void NotePictureLoaded(RadianceCommandState& state, const std::filesystem::path& file,
                       const RadianceMap& map) {
    state.picture.file = file.string();
    state.picture.loadedFile = state.picture.file;
    state.picture.loadedMap = MapFingerprint(map);
}

// loadedFile and loadedMap are kept on purpose; RigMapFile falls back on them.
void NotePictureWithoutFile(RadianceCommandState& state) {
    state.picture.file.clear();
}

// Trace: loading "a.hdr" sets file and loadedFile to "a.hdr". A paste empties file. An undo that
// restores the loaded radiance matches loadedMap, so "a.hdr" is returned. A filter applied after
// the paste changes the map, so the result is empty.
std::string RigMapFile(const RadianceCommandState& state, const RadianceMap& map) {
    if (!state.picture.file.empty())
        return state.picture.file;
    // A picture of no file took the loaded one's place; an image undo may have brought the
    // loaded one back, which its map tells (a load empties the image history, so no earlier
    // file's picture can come back).
    if (!state.picture.loadedFile.empty() && MapFingerprint(map) == state.picture.loadedMap)
        return state.picture.loadedFile;
    return {};
}

// Example: a map at "/maps/dome.hdr" and a rig at "/maps/rigs/r.rig" give the folder "/maps/rigs"
// and the result "../dome.hdr"; with both in one folder the result is "dome.hdr".
// lexically_relative returns an empty path when the roots differ, and then the absolute map path
// is used.
std::string RigMapFileFor(const std::string& mapFile, const std::filesystem::path& rigFile) {
    if (mapFile.empty()) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path map = std::filesystem::absolute(mapFile, error).lexically_normal();
    const std::filesystem::path folder =
        std::filesystem::absolute(rigFile, error).lexically_normal().parent_path();
    if (error) {
        return mapFile;
    }
    const std::filesystem::path relative = map.lexically_relative(folder);
    // generic_string writes forward slashes, so a relative name reads the same on every platform;
    // the absolute fallback keeps native separators.
    return relative.empty() ? map.string() : relative.generic_string();
}

// The region count must equal the solution's size as well, so that each sample has a region to
// index.
bool UsesSamplerRegions(const RadianceMap& map, const Solution& solution,
                        const RadianceCommandState& state) {
    return state.settings.cellRule == "region" && state.lastSampling &&
           state.lastSampling->solution == solution &&
           state.lastSampling->regions.size() == solution.size() &&
           state.lastSampling->mapWidth == map.Width() &&
           state.lastSampling->mapHeight == map.Height();
}

namespace {

bool UsesKeptEnergies(const RadianceMap& map, const Solution& solution,
                      const RadianceCommandState& state) {
    // The solution is compared first: the map's fingerprint costs a pass over the map.
    return state.keptEnergies && state.keptEnergies->solution == solution &&
           state.keptEnergies->energies.size() == solution.size() &&
           state.keptEnergies->mapFingerprint == MapFingerprint(map);
}

}  // namespace

// Matching kept energies win even when cellRule is "region", and their stored source (for example
// Fitted or LightRig) is reported as it was kept.
EnergySource SolutionEnergySource(const RadianceMap& map, const Solution& solution,
                                  const RadianceCommandState& state) {
    if (UsesKeptEnergies(map, solution, state)) {
        return state.keptEnergies->source;
    }
    return UsesSamplerRegions(map, solution, state) ? EnergySource::SamplerRegions
                                                    : EnergySource::VoronoiCells;
}

// Either record is enough. lastSampling counts only with horizonSplit set, while relaxedSplit
// counts by its presence alone. Both must hold this exact solution and a map of the same width and
// height.
bool SplitAtHorizon(const RadianceMap& map, const Solution& solution,
                    const RadianceCommandState& state) {
    const auto holds = [&](const Solution& split, int width, int height) {
        return split == solution && width == map.Width() && height == map.Height();
    };
    return (state.lastSampling && state.lastSampling->horizonSplit &&
            holds(state.lastSampling->solution, state.lastSampling->mapWidth,
                  state.lastSampling->mapHeight)) ||
           (state.relaxedSplit && holds(state.relaxedSplit->solution, state.relaxedSplit->mapWidth,
                                        state.relaxedSplit->mapHeight));
}

std::vector<LightEnergy> SolutionLightEnergies(const RadianceMap& map, const Solution& solution,
                                               const RadianceCommandState& state) {
    switch (SolutionEnergySource(map, solution, state)) {
        // These two sources come back only through a kept-energies match, so keptEnergies is
        // engaged here and its copy is returned unchanged.
        case EnergySource::Fitted:
        case EnergySource::LightRig:
            return state.keptEnergies->energies;
        case EnergySource::SamplerRegions:
            return RegionLightEnergies(map, state.lastSampling->regions);
        case EnergySource::VoronoiCells:
            break;
    }
    // A solution that SplitAtHorizon names gets cells kept to each side of the horizon; any other
    // gets free cells.
    return VoronoiLightEnergies(
        map, solution, SplitAtHorizon(map, solution, state) ? Horizon::Split : Horizon::Free);
}

std::shared_ptr<const MapResponse> KeptFitResponse(const RadianceCommandState& state,
                                                   std::uint64_t mapFingerprint) {
    // A response kept for another map gives null, so the caller has to compute a new one.
    if (!state.fitResponse || state.fitResponse->mapFingerprint != mapFingerprint)
        return nullptr;
    return state.fitResponse->response;
}

SolutionEnergyFit FitSolutionEnergies(const RadianceMap& map, const MapResponse& response,
                                      const Solution& solution,
                                      const std::vector<LightEnergy>& current,
                                      const EnergyFitControl& control) {
    const EnergyFit fit =
        FitSampleEnergies(response, MapEnergy(map), solution, current, {}, control);
    // The result starts as a copy of `current` and is resized to the solution, which pads or trims
    // it. Only `.energy` is overwritten, and only when the fit improved, so solid angle and radius
    // stay as they were. The loop stops at the shorter of the two lists.
    SolutionEnergyFit result{current,     fit.improved, fit.cancelled,
                             fit.settled, fit.before,   fit.after};
    result.energies.resize(solution.size());
    if (fit.improved) {
        for (std::size_t i = 0; i < result.energies.size() && i < fit.energies.size(); ++i) {
            result.energies[i].energy = fit.energies[i];
        }
    }
    return result;
}

namespace {

// Three significant digits: many lights bring the error well below a hundredth of a percent,
// where two decimals would read "0.00 % -> 0.00 %".
std::string FitPercentText(double fraction) {
    char text[32];
    // %.3g keeps three significant digits: a fraction of 0.000012345 gives "0.00123 %" and 0.4321
    // gives "43.2 %". Below 1e-4 percent, %g switches to exponent form.
    std::snprintf(text, sizeof text, "%.3g %%", fraction * 100.0);
    return text;
}

}  // namespace

std::string EnergyFitNotice(const SolutionEnergyFit& fit) {
    // The order matters: a stopped fit is reported as stopped even if it also settled, and settled
    // is checked before improved.
    if (fit.cancelled) {
        return "Fit light energies stopped: the energies were left as they were";
    }
    if (fit.settled) {
        return "The light energies are fitted already (diffuse error " +
               FitPercentText(fit.before.diffuseError) + "); they were left as they were";
    }
    if (!fit.improved) {
        return "The fit could not improve the light energies; they were left as they were "
               "(diffuse error " +
               FitPercentText(fit.before.diffuseError) + ")";
    }
    return "Light energies fitted: diffuse error " + FitPercentText(fit.before.diffuseError) +
           " \xE2\x86\x92 " + FitPercentText(fit.after.diffuseError);
}

std::string PercentText(double fraction) {
    char text[32];
    // Two fixed decimals: 0.0052 gives "0.52 %".
    std::snprintf(text, sizeof text, "%.2f %%", fraction * 100.0);
    return text;
}

namespace {

// Always three decimals, so that the two scales line up ("1.030", "0.375") and never turn into
// exponents.
std::string Scale(double k) {
    char text[32];
    // Example: a scale of 1.03 prints as "1.030".
    std::snprintf(text, sizeof text, "%.3f", k);
    return text;
}

}  // namespace

std::vector<std::string> FidelityLines(const FidelityFigures& figures, std::size_t lights,
                                       bool samplerRegions) {
    // true maps to SamplerRegions and false to VoronoiCells, so this overload can never report
    // fitted or rig energies.
    return FidelityLines(
        figures, lights,
        samplerRegions ? EnergySource::SamplerRegions : EnergySource::VoronoiCells);
}

std::vector<std::string> FidelityLines(const FidelityFigures& figures, std::size_t lights,
                                       EnergySource source) {
    std::vector<std::string> lines;
    // The lines always come in the same order and number five: diffuse, floor, glossy, direction,
    // and the light count.
    lines.push_back("Diffuse error " + PercentText(figures.diffuseError) + " (" +
                    PercentText(figures.diffuseScaledError) + " at scale " +
                    Scale(figures.diffuseScale) + ")");
    lines.push_back("On a floor " + PercentText(figures.floorDiffuseError) +
                    " (light from below the horizon blocked)");
    lines.push_back("Glossy error " + PercentText(figures.glossyError) + " (" +
                    PercentText(figures.glossyScaledError) + " at scale " +
                    Scale(figures.glossyScale) + ")");
    if (figures.meanDirectionError) {
        char text[64];
        // The error is in radians and converted for display: 0.02094 rad × 180 / π ≈ 1.1998,
        // printed as "1.2".
        std::snprintf(text, sizeof text, "Mean direction %.1f\xC2\xB0 off",
                      *figures.meanDirectionError * 180.0 / std::numbers::pi);
        lines.push_back(text);
    } else {
        lines.push_back("Mean direction: none (balanced map or no lights)");
    }
    const char* origin = "energies by Voronoi cells";
    switch (source) {
        case EnergySource::SamplerRegions:
            origin = "energies by the sampler's regions";
            break;
        case EnergySource::Fitted:
            origin = "fitted energies";
            break;
        case EnergySource::LightRig:
            origin = "energies from the light rig";
            break;
        case EnergySource::VoronoiCells:
            break;
    }
    // Only exactly one light takes the singular, so 0 gives "0 lights, ".
    lines.push_back(std::to_string(lights) + (lights == 1 ? " light, " : " lights, ") + origin);
    return lines;
}

}  // namespace hv
