#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sample.h"
#include "radiance/energy_fit.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "settings/radiance_settings.h"

namespace hv {

/// Where the energies of a solution's lights come from.
enum class EnergySource {
    VoronoiCells,    ///< each light's spherical Voronoi cell on the map
    SamplerRegions,  ///< the regions the last energy-balanced sampler cut
    Fitted,          ///< "Fit light energies"
    LightRig,        ///< the light rig the solution was imported from (made from this map)
};

/// What the window keeps for the radiance road: its settings (their own file beside the settings
/// file), the regions of the last energy-balanced sampling with the solution it made, so that
/// the "region" cell rule can use them while that solution stands unchanged, and the energies
/// fitted to (or imported with) one solution on one map, used while both stand unchanged.
struct RadianceCommandState {
    RadianceSettings settings;
    struct Sampling {
        Solution solution;               ///< the solution as the window held it afterwards
        std::vector<MapRegion> regions;  ///< one region per sample, in the map's pixels
        int mapWidth = 0;                ///< the map the regions were cut from
        int mapHeight = 0;
        bool horizonSplit = false;  ///< every region keeps to one side of the horizon
    };
    std::optional<Sampling> lastSampling;
    /// The last solution "Relax lights" made of a split one (it relaxed within the sides of the
    /// horizon), on a map of this size: its Voronoi cells and a further relaxation keep to the
    /// sides too.
    struct RelaxedSplit {
        Solution solution;
        int mapWidth = 0;
        int mapHeight = 0;
    };
    std::optional<RelaxedSplit> relaxedSplit;
    struct KeptEnergies {
        Solution solution;                  ///< the solution they belong to, exactly
        std::vector<LightEnergy> energies;  ///< one per sample
        std::uint64_t mapFingerprint = 0;   ///< MapFingerprint of the map they belong to
        EnergySource source = EnergySource::Fitted;
    };
    std::optional<KeptEnergies> keptEnergies;
    /// The meter's map side that "Fit light energies" fits against, kept for the map it was
    /// computed on: a second fit on that map skips it (it costs far more than fitting 64 lights).
    /// Another map gets its own, which takes this one's place.
    struct FitResponse {
        std::uint64_t mapFingerprint = 0;  ///< MapFingerprint of its map
        std::shared_ptr<const MapResponse> response;
    };
    std::optional<FitResponse> fitResponse;
    /// The folder of the last light rig exported or imported (this run only).
    std::string rigFolder;
    /// Where the wrapper image came from, for the map record of exported rigs.
    struct PictureFile {
        /// The file the picture on show was loaded from; it stays through edits of the
        /// picture (filters, crops, the dome) and is empty for a picture of no file (the
        /// clipboard's, the placeholder, the backup of the last run).
        std::string file;
        /// The last file loaded and the MapFingerprint of its map as loaded, which name the
        /// loaded picture again when an image undo brings it back over a pasted one.
        std::string loadedFile;
        std::uint64_t loadedMap = 0;
    };
    PictureFile picture;
};

/// A picture was loaded from `file`; `map` is its radiance as loaded.
void NotePictureLoaded(RadianceCommandState& state, const std::filesystem::path& file,
                       const RadianceMap& map);
/// A picture that comes from no file took the wrapper image's place.
void NotePictureWithoutFile(RadianceCommandState& state);
/// The file an exported rig names as its map's (RigMap::file) for `map`, the radiance on show:
/// the file of the picture, as the user chose it; empty for a picture of no file.
std::string RigMapFile(const RadianceCommandState& state, const RadianceMap& map);

/// The map's file as a rig written to `rigFile` records it: relative to the rig's folder (just
/// the name when both stand in one folder, so that the two may move together), the whole path
/// where no relative one leads there (another drive); empty for none.
std::string RigMapFileFor(const std::string& mapFile, const std::filesystem::path& rigFile);

/// A fingerprint of a map's size and every value: kept energies hold only for the map they were
/// made on, and maps of the same size (every dome's is) differ in their values alone.
std::uint64_t MapFingerprint(const RadianceMap& map);

/// Where SolutionLightEnergies takes this solution's energies from: the kept energies while
/// their solution and map stand unchanged; else the sampler's regions when the rule is "region"
/// and the solution is still the one the last energy-balanced sampling made on a map of this
/// size; else (and for every other solution) the spherical Voronoi cells.
EnergySource SolutionEnergySource(const RadianceMap& map, const Solution& solution,
                                  const RadianceCommandState& state);

/// Whether `solution` keeps to the sides of the horizon on `map`: it is the one a split sampling
/// made (lastSampling) or the one "Relax lights" made of a split one (relaxedSplit), on a map of
/// that size. Its Voronoi cells and its relaxation keep to the sides too.
bool SplitAtHorizon(const RadianceMap& map, const Solution& solution,
                    const RadianceCommandState& state);

/// Each sample's energy on `map`, from the source SolutionEnergySource names (Voronoi cells
/// split at the horizon for a solution SplitAtHorizon names).
std::vector<LightEnergy> SolutionLightEnergies(const RadianceMap& map, const Solution& solution,
                                               const RadianceCommandState& state);

/// Whether SolutionLightEnergies uses the sampler's regions for this solution.
bool UsesSamplerRegions(const RadianceMap& map, const Solution& solution,
                        const RadianceCommandState& state);

/// The meter's figures as the analysis window shows them, one line each:
/// "Diffuse error 0.52 % (0.40 % at scale 1.03)", "On a floor 0.61 % (light from below the
/// horizon blocked)" (the floor figure), "Glossy error ...", "Mean direction 1.2°
/// off", "64 lights, energies by Voronoi cells" (or "by the sampler's regions", "fitted
/// energies", "energies from the light rig").
std::vector<std::string> FidelityLines(const FidelityFigures& figures, std::size_t lights,
                                       EnergySource source);
std::vector<std::string> FidelityLines(const FidelityFigures& figures, std::size_t lights,
                                       bool samplerRegions);

/// A fraction as the status line and the meter show it: "0.52 %".
std::string PercentText(double fraction);

/// The kept map side for fitting on the map of `mapFingerprint`; null when none is kept for it.
std::shared_ptr<const MapResponse> KeptFitResponse(const RadianceCommandState& state,
                                                   std::uint64_t mapFingerprint);

/// "Fit light energies" on one solution: the lights stay where they are, their energies are
/// fitted to the map (FitLightEnergies against `response`, ComputeMapResponse of `map`)
/// starting from `current` (one per sample). `energies` keeps each light's solid angle and
/// radius and carries the fitted energy; it equals `current` when the fit could not improve
/// them.
/// `control` follows and stops the fit (see EnergyFitControl): a stopped fit hands `current`
/// back with `cancelled` set; a fit that cannot help (EnergyFit::settled) answers at once.
struct SolutionEnergyFit {
    std::vector<LightEnergy> energies;
    bool improved = false;
    bool cancelled = false;
    bool settled = false;
    FidelityFigures before;
    FidelityFigures after;
};
SolutionEnergyFit FitSolutionEnergies(const RadianceMap& map, const MapResponse& response,
                                      const Solution& solution,
                                      const std::vector<LightEnergy>& current,
                                      const EnergyFitControl& control = {});

/// The status line's report of a fit: "Light energies fitted: diffuse error 0.43 % -> 0.20 %",
/// that they are fitted already (no fit can help), that the fit was stopped, or that nothing
/// better was found and the energies stay.
std::string EnergyFitNotice(const SolutionEnergyFit& fit);

}  // namespace hv
