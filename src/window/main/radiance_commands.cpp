#include "window/main/radiance_commands.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace hv {

bool UsesSamplerRegions(const RadianceMap& map, const Solution& solution,
                        const RadianceCommandState& state) {
    return state.settings.cellRule == "region" && state.lastSampling &&
           state.lastSampling->solution == solution &&
           state.lastSampling->regions.size() == solution.size() &&
           state.lastSampling->mapWidth == map.Width() &&
           state.lastSampling->mapHeight == map.Height();
}

std::vector<LightEnergy> SolutionLightEnergies(const RadianceMap& map, const Solution& solution,
                                               const RadianceCommandState& state) {
    if (UsesSamplerRegions(map, solution, state)) {
        return RegionLightEnergies(map, state.lastSampling->regions);
    }
    return VoronoiLightEnergies(map, solution);
}

namespace {

std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", fraction * 100.0);
    return text;
}

std::string Scale(double k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", k);
    return text;
}

}  // namespace

std::vector<std::string> FidelityLines(const FidelityFigures& figures, std::size_t lights,
                                       bool samplerRegions) {
    std::vector<std::string> lines;
    lines.push_back("Diffuse error " + Percent(figures.diffuseError) + " (" +
                    Percent(figures.diffuseScaledError) + " at scale " +
                    Scale(figures.diffuseScale) + ")");
    lines.push_back("Glossy error " + Percent(figures.glossyError) + " (" +
                    Percent(figures.glossyScaledError) + " at scale " + Scale(figures.glossyScale) +
                    ")");
    if (figures.meanDirectionError) {
        char text[64];
        std::snprintf(text, sizeof text, "Mean direction %.1f\xC2\xB0 off",
                      *figures.meanDirectionError * 180.0 / std::numbers::pi);
        lines.push_back(text);
    } else {
        lines.push_back("Mean direction: none (balanced map or no lights)");
    }
    lines.push_back(std::to_string(lights) + (lights == 1 ? " light" : " lights") +
                    ", energies by " +
                    (samplerRegions ? "the sampler's regions" : "Voronoi cells"));
    return lines;
}

}  // namespace hv
