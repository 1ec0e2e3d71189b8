#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/sample.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "settings/radiance_settings.h"

namespace hv {

/// What the window keeps for the radiance road: its settings (their own file beside the settings
/// file) and the regions of the last energy-balanced sampling, with the solution it made, so
/// that the "region" cell rule can use them while that solution stands unchanged.
struct RadianceCommandState {
    RadianceSettings settings;
    struct Sampling {
        Solution solution;               ///< the solution as the window held it afterwards
        std::vector<MapRegion> regions;  ///< one region per sample, in the map's pixels
        int mapWidth = 0;                ///< the map the regions were cut from
        int mapHeight = 0;
    };
    std::optional<Sampling> lastSampling;
};

/// Each sample's energy on `map` by the cell rule of `state`: the sampler's regions when the rule
/// is "region" and the solution is still the one the last energy-balanced sampling made on a map
/// of this size; otherwise (and for every other solution) the spherical Voronoi cells.
std::vector<LightEnergy> SolutionLightEnergies(const RadianceMap& map, const Solution& solution,
                                               const RadianceCommandState& state);

/// Whether SolutionLightEnergies uses the sampler's regions for this solution.
bool UsesSamplerRegions(const RadianceMap& map, const Solution& solution,
                        const RadianceCommandState& state);

/// The meter's figures as the analysis window shows them, one line each:
/// "Diffuse error 0.52 % (0.40 % at scale 1.03)", "Glossy error ...", "Mean direction 1.2°
/// off", "64 lights, energies by Voronoi cells".
std::vector<std::string> FidelityLines(const FidelityFigures& figures, std::size_t lights,
                                       bool samplerRegions);

}  // namespace hv
