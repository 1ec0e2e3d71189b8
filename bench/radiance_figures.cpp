// The radiance road's quality figures: for each environment image, both energy-balanced
// samplers at each light count, measured by the fidelity meter against the image itself.
//
//   radiance_figures [--lights 64,256] [--normals 4000] IMAGE...
//
// The samplers work on the image reduced to the dome's 600 x 300 radiance map, as the program
// loads it; the truth is the image at its own size when that is a full dome (W x W/2), else the
// 600 x 300 map. Prints one Markdown table on standard output.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "figure_maps.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"

namespace {

// Splits the text on commas and reads each item with atoi, so a non-numeric item becomes 0. An
// item is kept only when it lies within [kMinEnergyLights, kMaxEnergyLights]. For example,
// "64,x,256" gives {64, 256}. A list with no valid item gives an empty vector, which main rejects
// with the usage message.
std::vector<int> ParseCounts(const std::string& text) {
    std::vector<int> counts;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        const int count = std::atoi(item.c_str());
        if (count >= hv::kMinEnergyLights && count <= hv::kMaxEnergyLights) {
            counts.push_back(count);
        }
    }
    return counts;
}

// Scales a fraction to a percentage with three decimals, so 0.01234 becomes "1.234 %".
std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", 100.0 * fraction);
    return text;
}

// An absent angle prints "-" so the table cell is never empty. Otherwise radians become degrees
// with two decimals, so 0.0174533 gives "1.00".
std::string Degrees(const std::optional<double>& radians) {
    if (!radians)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", *radians * 180.0 / std::numbers::pi);
    return text;
}

}  // namespace

// Options and image paths may come in any order. A flag with no value after it, as the last
// argument, falls through to the else branch and is taken as an image path.
int main(int argc, char** argv) {
    std::vector<int> counts{64, 256};
    int normals = hv::kDefaultMeterNormals;
    std::vector<std::filesystem::path> images;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--lights" && i + 1 < argc) {
            // Each --lights replaces the whole default list, so a later --lights overrides an
            // earlier one.
            counts = ParseCounts(argv[++i]);
        } else if (argument == "--normals" && i + 1 < argc) {
            // A non-numeric value reads as 0 and is caught by the normals < 1 check below.
            normals = std::atoi(argv[++i]);
        } else {
            images.emplace_back(argument);
        }
    }
    // Exit code 2 marks bad usage, apart from exit code 1 for images that fail to load.
    if (images.empty() || counts.empty() || normals < 1) {
        std::cerr << "usage: radiance_figures [--lights 64,256] [--normals 4000] IMAGE...\n";
        return 2;
    }

    // The ten header columns match, in order, the ten cells each row writes below.
    std::cout << "| Map | Input | Lights | Sampler | Diffuse | Diffuse after k | Glossy after k "
                 "| Mean direction (deg) | Diffuse, Voronoi energies | Sampler time |\n"
              << "|---|---|---|---|---|---|---|---|---|---|\n";
    int failures = 0;
    for (const std::filesystem::path& image : images) {
        const std::optional<FigureMaps> maps = LoadFigureMaps(image);
        // An image that cannot be loaded gets no row. It is only counted, which turns the exit
        // code to 1.
        if (!maps) {
            ++failures;
            continue;
        }
        const hv::RadianceLoadResult& input = maps->input;
        const hv::RadianceMap& truthMap = maps->Truth();
        // The response depends only on the truth map and the normal count. It is therefore
        // computed once per image and shared by every light count and sampler.
        const hv::MapResponse response = hv::ComputeMapResponse(truthMap, normals);
        // Reports the size of the map the samplers actually work on and whether it was loaded as
        // floating point.
        const std::string inputText = std::to_string(input.map.Width()) + " x " +
                                      std::to_string(input.map.Height()) +
                                      (input.floatingPoint ? " float" : " sRGB");
        for (const int count : counts) {
            for (const hv::EnergySampler sampler :
                 {hv::EnergySampler::VarianceMinimisation, hv::EnergySampler::MedianCut}) {
                // The clock covers only SampleByEnergy. Assigning energies and measuring fidelity
                // are left out of the time.
                const auto start = std::chrono::steady_clock::now();
                const hv::EnergySampling sampling = hv::SampleByEnergy(input.map, sampler, count);
                const double milliseconds = std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - start)
                                                .count();
                // These figures give each light the energy of its sampler region.
                const hv::FidelityFigures figures = hv::MeasureFidelity(
                    response,
                    hv::MeterLightsOf(sampling.samples,
                                      hv::RegionLightEnergies(input.map, sampling.regions)));
                // These use the same sample positions with energies assigned by Voronoi cells
                // instead. Only this diffuse error is printed, in the "Voronoi energies" column.
                const hv::FidelityFigures voronoi = hv::MeasureFidelity(
                    response,
                    hv::MeterLightsOf(sampling.samples,
                                      hv::VoronoiLightEnergies(input.map, sampling.samples)));
                char time[32];
                std::snprintf(time, sizeof time, "%.1f ms", milliseconds);
                std::cout << "| " << image.filename().string() << " | " << inputText << " | "
                          << count << " | " << hv::SamplerName(sampler) << " | "
                          << Percent(figures.diffuseError) << " | "
                          << Percent(figures.diffuseScaledError) << " | "
                          << Percent(figures.glossyScaledError) << " | "
                          << Degrees(figures.meanDirectionError) << " | "
                          << Percent(voronoi.diffuseError) << " | " << time << " |\n";
            }
        }
    }
    // Returns 0 only when every image loaded.
    return failures == 0 ? 0 : 1;
}
