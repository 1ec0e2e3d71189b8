#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/step_outcome.h"
#include "cli/step_table.h"
#include "core/sample.h"
#include "radiance/fidelity_meter.h"
#include "radiance/map_region.h"
#include "radiance/radiance_map.h"

namespace hv {
class SolutionHolder;
}

namespace hv::cli {

/// The fidelity meter's figures for the final light set.
struct MeterReport {
    std::size_t lights = 0;
    std::string cells;  ///< "region" or "voronoi": the cells the energies came from
    int normals = 0;
    FidelityFigures figures;
};

/// Whether the step runs on the radiance map (the energy-balanced samplers).
bool IsRadianceStep(const StepDefinition& definition);

/// The radiance side of one batch run: the image's linear radiance at the dome's size, read
/// from the image file when a step or the meter first needs it (so runs that use neither never
/// read it), and the regions of the last energy-balanced sampler.
class RadianceRun {
  public:
    RadianceRun(std::filesystem::path image, bool fullDome);

    /// Runs median-cut[:N] or varmin[:N] (N lights, 64 by default): replaces the solution with
    /// the sampler's samples and reports the sampler's completed notice; fails with its error
    /// notice and why when the radiance cannot be read.
    StepOutcome RunSampler(const BatchStep& step, SolutionHolder& solution);

    /// The meter's figures for `samples` with energies from the cells `cells` asks for. A
    /// solution that is no longer the last sampler's (edited, reduced, simulated, read from a
    /// file) has no regions and takes Voronoi cells; `note` then says so when region cells were
    /// asked for. Empty, with `error` set, when the radiance cannot be read.
    std::optional<MeterReport> Measure(const Solution& samples, EnergyCells cells,
                                       std::string& note, std::string& error);

  private:
    /// The map, read on first use; nullptr (and `error`) when it cannot be read.
    const RadianceMap* Map(std::string& error);

    std::filesystem::path image_;
    bool fullDome_;
    std::optional<RadianceMap> map_;
    std::string loadError_;
    /// How many of the image's pixels held invalid values, said once by the step that loaded it.
    std::string cleanedNotice_;
    Solution sampled_;  ///< the last sampler's samples, to tell whether its regions still hold
    std::vector<MapRegion> regions_;
};

/// The lines --meter prints.
std::vector<std::string> MeterLines(const MeterReport& report);

/// The "meter" object of the JSON summary (errors and scales as fractions, the angle in
/// degrees or null).
std::string MeterJson(const MeterReport& report);

}  // namespace hv::cli
