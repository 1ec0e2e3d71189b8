#include "cli/radiance_steps.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "base/rounding.h"
#include "core/solution_holder.h"
#include "core/solution_ops.h"
#include "radiance/energy_samplers.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"

namespace hv::cli {
namespace {

EnergySampler SamplerOf(StepKind kind) {
    return kind == StepKind::MedianCut ? EnergySampler::MedianCut
                                       : EnergySampler::VarianceMinimisation;
}

std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", 100.0 * fraction);
    return text;
}

std::string Number(double value) {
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

bool IsRadianceStep(const StepDefinition& definition) {
    return definition.kind == StepKind::MedianCut || definition.kind == StepKind::VarMin;
}

RadianceRun::RadianceRun(std::filesystem::path image, bool fullDome)
    : image_(std::move(image)), fullDome_(fullDome) {}

const RadianceMap* RadianceRun::Map(std::string& error) {
    if (!map_ && loadError_.empty()) {
        RadianceLoadResult loaded = LoadRadianceMap(image_, kDomeWidth, DomeHeight(fullDome_));
        if (loaded.status) {
            map_ = std::move(loaded.map);
            if (loaded.cleanedPixels > 0) {
                cleanedNotice_ = std::to_string(loaded.cleanedPixels) +
                                 " pixels of the image held invalid radiance (not a number, "
                                 "infinite or negative) and count as 0";
            }
        } else {
            loadError_ = "cannot read the radiance of the image: " + loaded.status.message();
        }
    }
    error = loadError_;
    return map_ ? &*map_ : nullptr;
}

StepOutcome RadianceRun::RunSampler(const BatchStep& step, SolutionHolder& solution) {
    const EnergySampler sampler = SamplerOf(step.definition->kind);
    const int count = step.value ? RoundToInt(*step.value) : kDefaultEnergyLights;
    std::string error;
    const RadianceMap* map = Map(error);
    if (map == nullptr) {
        return {false, std::string(SamplerFailedNotice(sampler)), error};
    }
    EnergySampling sampling = SampleByEnergy(*map, sampler, count);
    if (sampling.samples.empty()) {
        return {false, std::string(SamplerFailedNotice(sampler)), "the radiance map is empty"};
    }
    // At most kMaxEnergyLights samples, far below the solution's limit.
    (void)solution.SetSolution(sampling.samples);
    // As the Solution toolbar does after every button release; the samples already lie inside.
    (void)ClampSolution(solution, kDomeWidth, DomeHeight(fullDome_));
    sampled_ = solution.View();
    regions_ = std::move(sampling.regions);
    // The load's word on invalid values goes with the step that read the image.
    return {true, std::string(SamplerCompletedNotice(sampler)), std::exchange(cleanedNotice_, {})};
}

std::optional<MeterReport> RadianceRun::Measure(const Solution& samples, EnergyCells cells,
                                                std::string& note, std::string& error) {
    const RadianceMap* map = Map(error);
    if (map == nullptr)
        return std::nullopt;
    const bool regionsHold = !regions_.empty() && samples == sampled_;
    const bool useRegions = regionsHold && cells != EnergyCells::Voronoi;
    if (cells == EnergyCells::Region && !regionsHold) {
        note =
            "--energy region: the solution is not an energy-balanced sampler's, so its "
            "energies come from Voronoi cells";
    }
    const std::vector<LightEnergy> energies =
        useRegions ? RegionLightEnergies(*map, regions_) : VoronoiLightEnergies(*map, samples);
    MeterReport report;
    report.lights = samples.size();
    report.cells = useRegions ? "region" : "voronoi";
    report.normals = kDefaultMeterNormals;
    report.figures =
        MeasureFidelity(ComputeMapResponse(*map, report.normals), MeterLightsOf(samples, energies));
    return report;
}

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
    return lines;
}

std::string MeterJson(const MeterReport& report) {
    const FidelityFigures& f = report.figures;
    const std::optional<double> degrees = Degrees(f.meanDirectionError);
    return "{\"lights\": " + std::to_string(report.lights) + ", \"energy\": \"" + report.cells +
           "\", \"normals\": " + std::to_string(report.normals) +
           ", \"diffuseError\": " + Number(f.diffuseError) +
           ", \"diffuseScaledError\": " + Number(f.diffuseScaledError) +
           ", \"diffuseScale\": " + Number(f.diffuseScale) +
           ", \"glossyError\": " + Number(f.glossyError) +
           ", \"glossyScaledError\": " + Number(f.glossyScaledError) +
           ", \"glossyScale\": " + Number(f.glossyScale) +
           ", \"meanDirectionErrorDegrees\": " + (degrees ? Number(*degrees) : "null") + "}";
}

}  // namespace hv::cli
