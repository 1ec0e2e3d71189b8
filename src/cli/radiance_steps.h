#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/batch_options.h"
#include "cli/step_outcome.h"
#include "cli/step_table.h"
#include "core/sample.h"
#include "radiance/fidelity_meter.h"
#include "radiance/horizon.h"
#include "radiance/key_extraction.h"
#include "radiance/map_region.h"
#include "radiance/radiance_loader.h"
#include "radiance/radiance_map.h"
#include "radiance/sphere_preview.h"
#include "rig/light_rig.h"

namespace hv {
class SolutionHolder;
}

namespace hv::cli {

/// The lights' energies of a solution, and where they came from.
struct SolutionEnergies {
    std::vector<LightEnergy> lights;  ///< one per sample, in the solution's order
    /// "region" or "voronoi": the cells they were measured on; "fitted": fit-energies fitted
    /// them (solid angles and diameters still those of the cells the fit started from).
    std::string cells;
};

/// The fidelity meter's figures for the final light set.
struct MeterReport {
    std::size_t lights = 0;
    std::string cells;  ///< "region", "voronoi" or "fitted": where the energies came from
    int normals = 0;
    FidelityFigures figures;
};

/// Whether the step runs on the radiance map (the energy-balanced samplers, fit-energies and
/// relax).
bool IsRadianceStep(const StepDefinition& definition);

/// The radiance side of one batch run: the image's linear radiance at the dome's size, and the
/// regions of the last energy-balanced sampler. The run hands over the radiance its load of the
/// image read (Adopt), so the file is decoded once; without that, the radiance is read from the
/// file when a step or the meter first needs it.
class RadianceRun {
  public:
    RadianceRun(std::filesystem::path image, bool fullDome);

    /// Takes the outcome of LoadRadianceMap for the image at the dome's size, made by the
    /// image's load, in place of reading the file again. A failed load is kept as this run's
    /// failure, said by every step that needs the radiance. Only before the radiance is used.
    void Adopt(RadianceLoadResult loaded);

    /// The horizon the samplers keep to (--horizon); kDefaultHorizon unless set.
    void SetHorizon(Horizon horizon) { horizon_ = horizon; }

    /// Runs median-cut[:N] or varmin[:N] (N lights, 64 by default) with the horizon SetHorizon
    /// gave: replaces the solution with the sampler's samples and reports the sampler's
    /// completed notice; fails with its error notice and why when the radiance cannot be read.
    /// Right after keys (the solution still the key lights, alone or with fills) it samples the
    /// residual instead of the map and adds its N lights to the keys as fill lights.
    StepOutcome RunSampler(const BatchStep& step, SolutionHolder& solution);

    /// Runs keys[:K]: reads the image again at its own resolution (LoadRadianceMapAtOwnSize),
    /// takes out its K most energetic compact sources (ExtractKeys; no K: every source above
    /// kKeyShareWithoutCount, at most kDefaultMaxKeys) and keeps the residual, at the image's
    /// size for --residual and at the dome's for fill lights. The solution becomes the key
    /// lights (unlocked samples at their directions, the most energetic first; none when no
    /// source stands out). Fails on a half dome and when the radiance cannot be read.
    StepOutcome RunKeys(const BatchStep& step, SolutionHolder& solution);

    /// Whether `samples` are the key lights of the last keys step, alone or with the fill
    /// lights a sampler added from the residual.
    bool KeysHold(const Solution& samples) const;

    /// Writes the residual of the last keys step (WriteRadianceExr). Only while KeysHold.
    Status WriteResidual(const std::filesystem::path& file) const;

    /// Runs fit-energies: keeps the positions of `samples` and fits their energies (starting
    /// from the ones Energies gives) to the map with FitLightEnergies. The fitted energies hold
    /// for exactly these samples; once a step changes the solution, the cells give them again.
    /// Fails when there is no solution or the radiance cannot be read. A fit that cannot improve
    /// leaves the energies as they were and says so.
    StepOutcome FitEnergies(const Solution& samples, EnergyCells cells);

    /// Runs relax[:N]: moves the solution's unlocked samples with RelaxSolution (at most N
    /// passes, 50 by default); their energies then come from their Voronoi cells. A split
    /// solution (SplitAtHorizon) relaxes with its cells kept to their sides of the horizon and
    /// stays split. Fails when there is no solution or the radiance cannot be read.
    StepOutcome Relax(const BatchStep& step, SolutionHolder& solution);

    /// The energies of `samples`: the fitted ones while fit-energies' fit holds for them, else
    /// from the cells `cells` asks for. A solution that is no longer the last sampler's (edited,
    /// reduced, simulated, read from a file) has no regions and takes Voronoi cells; `note` then
    /// says so when region cells were asked for. Empty, with `error` set, when the radiance
    /// cannot be read.
    std::optional<SolutionEnergies> Energies(const Solution& samples, EnergyCells cells,
                                             std::string& note, std::string& error);

    /// Whether `samples` keep to the sides of the horizon: the samples of a split sampling, or
    /// those a relax made of them. Their Voronoi cells (Energies) keep to the sides too.
    bool SplitAtHorizon(const Solution& samples) const {
        return !split_.empty() && samples == split_;
    }

    /// The meter's figures for `samples` with `energies`; empty, with `error` set, when the
    /// radiance cannot be read.
    std::optional<MeterReport> Measure(const Solution& samples, const SolutionEnergies& energies,
                                       std::string& error);

    /// The light rig of `samples` with `energies` for a renderer, the map recorded by the image's
    /// name; empty, with `error` set, when the radiance cannot be read. While KeysHold, its first
    /// lights are the key lights (role key, their own directions), the map is the one at the
    /// image's size, and `residualFile` (when given) is recorded as the residual.
    std::optional<LightRig> Rig(const Solution& samples, const SolutionEnergies& energies,
                                const RigOrientation& orientation, std::string& error,
                                const std::optional<std::filesystem::path>& residualFile = {});

    /// The sphere preview of `samples` with `energies` (a few seconds: the map's side is
    /// computed on the first call); empty, with `error` set, when the radiance cannot be read.
    std::optional<PreviewPicture> Preview(const Solution& samples, const SolutionEnergies& energies,
                                          std::string& error);

  private:
    /// The map, read on first use; nullptr (and `error`) when it cannot be read.
    const RadianceMap* Map(std::string& error);

    std::filesystem::path image_;
    bool fullDome_;
    std::optional<RadianceMap> map_;
    std::string loadError_;
    /// How many of the image's pixels held invalid values, said once by the step that loaded it.
    std::string cleanedNotice_;
    /// The meter's map side, computed on first use.
    const MapResponse* Response(std::string& error);

    Solution sampled_;  ///< the last sampler's samples, to tell whether its regions still hold
    std::vector<MapRegion> regions_;
    Solution fittedSamples_;  ///< the samples fit-energies fitted, to tell whether its fit holds
    std::vector<LightEnergy> fitted_;
    std::optional<MapResponse> response_;
    Horizon horizon_ = kDefaultHorizon;
    Solution split_;  ///< the solution known to keep to the sides of the horizon, if any

    /// What the last keys step left, while its keys are the solution's.
    struct KeyState {
        std::vector<KeyLight> keys;
        RadianceMap residual;  ///< at the image's size
        RadianceMap reduced;   ///< the residual at the dome's size, for fill lights
        RgbEnergy mapEnergy;   ///< the map's at the image's size
        Solution keySamples;   ///< the solution the keys step left
        Solution withFills;    ///< keys and the fills a sampler added; empty: none yet
        std::vector<MapRegion> fillRegions;
    };
    std::optional<KeyState> keys_;
};

/// The lines --meter prints.
std::vector<std::string> MeterLines(const MeterReport& report);

/// The "meter" object of the JSON summary (errors and scales as fractions, the angle in
/// degrees or null).
nlohmann::ordered_json MeterJson(const MeterReport& report);

}  // namespace hv::cli
