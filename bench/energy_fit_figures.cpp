// The fitted energies' figures: for each environment image, variance minimisation's lights with
// the sampler's energies, then with energies fitted to the map, measured by the fidelity meter.
//
//   energy_fit_figures [--lights 64,1024] IMAGE...
//
// The sampler and the fit work on the image reduced to the dome's 600 x 300 radiance map, as the
// program loads it; the truth is the image at its own size when that is a full dome (W x W/2),
// else the 600 x 300 map. Prints one Markdown table on standard output.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "figure_maps.h"
#include "radiance/energy_fit.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"

namespace {

std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", 100.0 * fraction);
    return text;
}

std::vector<hv::Direction> Directions(const hv::EnergySampling& sampling) {
    std::vector<hv::Direction> directions;
    for (const hv::EnergyLight& light : sampling.lights)
        directions.push_back(light.direction);
    return directions;
}

std::vector<hv::MeterLight> Lights(const std::vector<hv::Direction>& directions,
                                   const std::vector<hv::RgbEnergy>& energies) {
    std::vector<hv::MeterLight> lights;
    for (std::size_t i = 0; i < directions.size(); ++i)
        lights.push_back({directions[i], hv::Luminance(energies[i])});
    return lights;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts{64};
    hv::EnergyFitWeights refineWeights{1.0, 0.25};
    std::vector<std::filesystem::path> images;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--lights" && i + 1 < argc) {
            counts.clear();
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                if (const int count = std::atoi(item.c_str()); count >= 1 && count <= 4096)
                    counts.push_back(count);
        } else if (argument == "--move-glossy-weight" && i + 1 < argc) {
            refineWeights.glossy = std::atof(argv[++i]);
        } else {
            images.emplace_back(argument);
        }
    }
    if (images.empty() || counts.empty()) {
        std::cerr << "usage: energy_fit_figures [--lights 64,1024] IMAGE...\n";
        return 2;
    }
    std::cout << "| Map | Lights | Diffuse before | Diffuse after | After / before | Glossy before "
                 "| Glossy after | Fit time | Moved: diffuse | Moved: glossy | Move time |\n"
                 "|---|---|---|---|---|---|---|---|---|---|---|\n";
    int failures = 0;
    for (const std::filesystem::path& image : images) {
        const std::optional<FigureMaps> maps = LoadFigureMaps(image);
        if (!maps) {
            ++failures;
            continue;
        }
        const hv::RadianceLoadResult& input = maps->input;
        const hv::RadianceMap& truthMap = maps->Truth();
        const hv::MapResponse truthResponse = hv::ComputeMapResponse(truthMap);
        const hv::MapResponse inputResponse = hv::ComputeMapResponse(input.map);
        for (const int count : counts) {
            const hv::EnergySampling sampling =
                hv::SampleByEnergy(input.map, hv::EnergySampler::VarianceMinimisation, count);
            const auto directions = Directions(sampling);
            std::vector<hv::RgbEnergy> energies;
            for (const hv::LightEnergy& e : hv::RegionLightEnergies(input.map, sampling.regions))
                energies.push_back(e.energy);
            const auto start = std::chrono::steady_clock::now();
            const hv::EnergyFit fit =
                hv::FitLightEnergies(inputResponse, hv::MapEnergy(input.map), directions, energies);
            const double milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const auto before = hv::MeasureFidelity(truthResponse, Lights(directions, energies));
            const auto after = hv::MeasureFidelity(truthResponse, Lights(directions, fit.energies));
            char ratio[32], time[32];
            std::snprintf(ratio, sizeof ratio, "%.0f %%",
                          100.0 * after.diffuseError / before.diffuseError);
            std::snprintf(time, sizeof time, "%.0f ms", milliseconds);
            std::cout << "| " << image.filename().string() << " | " << count << " | "
                      << Percent(before.diffuseError) << " | " << Percent(after.diffuseError)
                      << " | " << ratio << " | " << Percent(before.glossyError) << " | "
                      << Percent(after.glossyError) << " | " << time << " | ";
            if (directions.size() <= hv::kMaxRefinedLights) {
                const auto moveStart = std::chrono::steady_clock::now();
                const hv::LightRefinement moved = hv::RefineLights(
                    inputResponse, hv::MapEnergy(input.map), directions, energies, refineWeights);
                const double moveMilliseconds = std::chrono::duration<double, std::milli>(
                                                    std::chrono::steady_clock::now() - moveStart)
                                                    .count();
                const auto refined =
                    hv::MeasureFidelity(truthResponse, Lights(moved.directions, moved.energies));
                std::snprintf(time, sizeof time, "%.0f ms", moveMilliseconds);
                std::cout << Percent(refined.diffuseError) << " | " << Percent(refined.glossyError)
                          << " | " << time << " |\n";
            } else {
                std::cout << "- | - | - |\n";
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
