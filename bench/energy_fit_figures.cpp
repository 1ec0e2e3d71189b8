// The fitted energies' figures: for each environment image, variance minimisation's lights with
// the sampler's energies, then with energies fitted to the map, measured by the fidelity meter.
//
//   energy_fit_figures [--lights 64,1024] [--floor] IMAGE...
//
// Beside them, the same lights relaxed on the map first (RelaxLights, default passes) with their
// Voronoi energies, before and after the fit.
//
// --floor adds a second table on where the fit's floor lies: how far the 600 x 300 map's own
// diffuse response is from the truth's, and the lowest diffuse error any non-negative energies
// reach with the lights' directions as they are (the total held at the map's; glossy ignored),
// found by a plain converged coordinate descent, and the brightest fitted light's share.
//
// The sampler and the fit work on the image reduced to the dome's 600 x 300 radiance map, as the
// program loads it; the truth is the image at its own size when that is a full dome (W x W/2),
// else the 600 x 300 map. Prints one Markdown table on standard output.

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "radiance/light_relaxation.h"
#include "radiance/radiance_loader.h"

namespace {

// Formats a fraction as a percentage with three decimals, e.g. 0.01234 becomes "1.234 %".
std::string Percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", 100.0 * fraction);
    return text;
}

// Keeps each sampled light's direction in the order of sampling.lights, dropping its energy.
std::vector<hv::Direction> Directions(const hv::EnergySampling& sampling) {
    std::vector<hv::Direction> directions;
    for (const hv::EnergyLight& light : sampling.lights)
        directions.push_back(light.direction);
    return directions;
}

// Pairs each direction with the luminance of the energy at the same index, the form the fidelity
// meter takes. energies must be at least as long as directions.
std::vector<hv::MeterLight> Lights(const std::vector<hv::Direction>& directions,
                                   const std::vector<hv::RgbEnergy>& energies) {
    std::vector<hv::MeterLight> lights;
    for (std::size_t i = 0; i < directions.size(); ++i)
        lights.push_back({directions[i], hv::Luminance(energies[i])});
    return lights;
}

// Relative L2 error sqrt(sum (e - t)^2 / sum t^2). For example, estimate {1, 2} against truth {1,
// 1} gives sqrt(1 / 2), about 0.707. An all-zero truth returns 0 rather than dividing by zero.
double RelativeError(const std::vector<double>& estimate, const std::vector<double>& truth) {
    double difference = 0.0, norm = 0.0;
    for (std::size_t k = 0; k < truth.size(); ++k) {
        difference += (estimate[k] - truth[k]) * (estimate[k] - truth[k]);
        norm += truth[k] * truth[k];
    }
    return norm > 0.0 ? std::sqrt(difference / norm) : 0.0;
}

/// The luminance energies x >= 0 at `directions` that minimise ||E_x - E|| / ||E|| over the
/// response's normals with sum x held at the map's energy (a stiff penalty, then an exact
/// scale): the best diffuse error fixed directions allow.
std::vector<double> DiffuseFloorEnergies(const hv::MapResponse& response,
                                         const std::vector<hv::Direction>& directions,
                                         const std::vector<hv::RgbEnergy>& start) {
    const std::size_t n = directions.size();
    // norm is ||E||^2. Dividing q and c by it turns the objective into the squared relative error.
    double norm = 0.0;
    for (const double e : response.diffuse)
        norm += e * e;
    const double total = response.energy;
    std::vector<double> q(n * n, 0.0), c(n, 0.0), a(n);
    // Builds the normal equations. For each normal m, a[i] is the clamped cosine max(m . d_i, 0),
    // the diffuse response to a unit light at d_i. q sums a a^T and c sums E_k a, so minimising
    // 1/2 x^T q x - c^T x minimises half the squared relative error.
    for (std::size_t k = 0; k < response.normals.size(); ++k) {
        const hv::Direction& m = response.normals[k];
        for (std::size_t i = 0; i < n; ++i)
            a[i] = std::max(m.x * directions[i].x + m.y * directions[i].y + m.z * directions[i].z,
                            0.0);
        for (std::size_t i = 0; i < n; ++i) {
            c[i] += response.diffuse[k] * a[i] / norm;
            for (std::size_t j = 0; j < n; ++j)
                q[i * n + j] += a[i] * a[j] / norm;
        }
    }
    // Adds penalty (sum x - total)^2 in the same halved form: penalty goes into every q entry and
    // penalty * total into every c entry. With penalty = 100 / total^2, this weighs (sum x / total
    // - 1)^2 one hundred times, whatever the map's brightness.
    const double penalty = 100.0 / (total * total);
    for (std::size_t i = 0; i < n; ++i) {
        c[i] += penalty * total;
        for (std::size_t j = 0; j < n; ++j)
            q[i * n + j] += penalty;
    }
    // Starts from the fitted energies' luminances, clamped at zero. The gradient q x - c is
    // computed in full only here and is updated incrementally after that.
    std::vector<double> x(n), gradient(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::max(hv::Luminance(start[i]), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        gradient[i] = -c[i];
        for (std::size_t j = 0; j < n; ++j)
            gradient[i] += q[i * n + j] * x[j];
    }
    // Projected coordinate descent. Each coordinate jumps to the minimiser along its own axis, x_i
    // - g_i / q_ii, clamped at 0. Adding change times column i of q then keeps the gradient exact.
    // q_ii includes penalty, so it is positive for a non-zero total.
    for (int sweep = 0; sweep < 400000; ++sweep) {
        double largestChange = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double next = std::max(x[i] - gradient[i] / q[i * n + i], 0.0);
            const double change = next - x[i];
            if (change == 0.0)
                continue;
            x[i] = next;
            for (std::size_t j = 0; j < n; ++j)
                gradient[j] += change * q[i * n + j];
            largestChange = std::max(largestChange, std::abs(change));
        }
        // Stops after a sweep in which no coordinate moved more than 1e-17 of the total energy, or
        // after 400,000 sweeps.
        if (largestChange <= 1e-17 * total)
            break;
    }
    // The penalty only holds the sum near total, so the result is scaled to hit it exactly. For
    // example, a sum of 0.98 total multiplies every energy by about 1.0204. An all-zero x is
    // returned as is.
    double sum = 0.0;
    for (const double value : x)
        sum += value;
    for (double& value : x)
        value *= sum > 0.0 ? total / sum : 1.0;
    return x;
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to one run of 64 lights. --move-glossy-weight replaces only the glossy weight of
    // the refinement.
    std::vector<int> counts{64};
    hv::EnergyFitWeights refineWeights{1.0, 0.25};
    std::vector<std::filesystem::path> images;
    bool floor = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // --lights replaces the default list. Items outside 1..4096 are dropped, and so are
        // non-numbers, which atoi reads as 0, so "64,abc,5000" leaves just 64. Given as the last
        // argument, --lights has no value and falls through to be taken as an image path.
        if (argument == "--lights" && i + 1 < argc) {
            counts.clear();
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                if (const int count = std::atoi(item.c_str()); count >= 1 && count <= 4096)
                    counts.push_back(count);
        } else if (argument == "--floor") {
            floor = true;
        } else if (argument == "--move-glossy-weight" && i + 1 < argc) {
            refineWeights.glossy = std::atof(argv[++i]);
        } else {
            // Any other argument, including an unknown option, is taken as an image path.
            images.emplace_back(argument);
        }
    }
    // With no image or no valid light count, prints usage and exits with status 2 before any table
    // is written.
    if (images.empty() || counts.empty()) {
        std::cerr << "usage: energy_fit_figures [--lights 64,1024] [--floor] IMAGE...\n";
        return 2;
    }
    std::cout << "| Map | Lights | Diffuse before | Diffuse after | After / before | Glossy before "
                 "| Glossy after | Fit time | Relaxed: diffuse before | Relaxed: diffuse after | "
                 "Relaxed: after / before | Relaxed: glossy before | Relaxed: glossy after | "
                 "Moved: diffuse | Moved: glossy | Move time |\n"
                 "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    // Counts images that fail to load. They are skipped here, and any failure makes the exit
    // status 1.
    int failures = 0;
    // The floor table is collected in memory and printed after the main table, so the two Markdown
    // tables do not interleave.
    std::ostringstream floorTable;
    floorTable << "\n| Map | Lights | 600 x 300 response vs truth | Best diffuse, these directions "
                  "| Fitted diffuse | Brightest fitted light |\n|---|---|---|---|---|---|\n";
    for (const std::filesystem::path& image : images) {
        const std::optional<FigureMaps> maps = LoadFigureMaps(image);
        if (!maps) {
            ++failures;
            continue;
        }
        const hv::RadianceLoadResult& input = maps->input;
        const hv::RadianceMap& truthMap = maps->Truth();
        // Both responses are computed once per image and shared by every light count: the input's
        // response drives the fits, and the truth's response is what they are measured against.
        const hv::MapResponse truthResponse = hv::ComputeMapResponse(truthMap);
        const hv::MapResponse inputResponse = hv::ComputeMapResponse(input.map);
        for (const int count : counts) {
            const hv::EnergySampling sampling =
                hv::SampleByEnergy(input.map, hv::EnergySampler::VarianceMinimisation, count);
            const auto directions = Directions(sampling);
            std::vector<hv::RgbEnergy> energies;
            // The starting energies are each sampled region's energy on the input map. They give
            // the "before" figures and seed the fit.
            for (const hv::LightEnergy& e : hv::RegionLightEnergies(input.map, sampling.regions))
                energies.push_back(e.energy);
            // Only the fit itself is timed; sampling and measuring fall outside the interval.
            const auto start = std::chrono::steady_clock::now();
            const hv::EnergyFit fit =
                hv::FitLightEnergies(inputResponse, hv::MapEnergy(input.map), directions, energies);
            const double milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            const auto before = hv::MeasureFidelity(truthResponse, Lights(directions, energies));
            const auto after = hv::MeasureFidelity(truthResponse, Lights(directions, fit.energies));
            char ratio[32], time[32];
            // A ratio below 100 % means the fit lowered the diffuse error. For example, 0.02
            // before and 0.015 after prints 75 %.
            std::snprintf(ratio, sizeof ratio, "%.0f %%",
                          100.0 * after.diffuseError / before.diffuseError);
            std::snprintf(time, sizeof time, "%.0f ms", milliseconds);
            std::cout << "| " << image.filename().string() << " | " << count << " | "
                      << Percent(before.diffuseError) << " | " << Percent(after.diffuseError)
                      << " | " << ratio << " | " << Percent(before.glossyError) << " | "
                      << Percent(after.glossyError) << " | " << time << " | ";
            {
                // Relaxed variant: RelaxLights moves the directions, they are turned back into
                // samples in the map's layout, and their Voronoi energies seed the same fit.
                const hv::LightRelaxation relaxed = hv::RelaxLights(input.map, directions);
                hv::Solution samples;
                for (const hv::Direction& d : relaxed.directions)
                    samples.push_back(hv::DirectionToSample(d, input.map.IsFullDome()));
                std::vector<hv::RgbEnergy> relaxedEnergies;
                for (const hv::LightEnergy& e : hv::VoronoiLightEnergies(input.map, samples))
                    relaxedEnergies.push_back(e.energy);
                const hv::EnergyFit relaxedFit = hv::FitLightEnergies(
                    inputResponse, hv::MapEnergy(input.map), relaxed.directions, relaxedEnergies);
                const auto relaxedBefore =
                    hv::MeasureFidelity(truthResponse, Lights(relaxed.directions, relaxedEnergies));
                const auto relaxedAfter = hv::MeasureFidelity(
                    truthResponse, Lights(relaxed.directions, relaxedFit.energies));
                char relaxedRatio[32];
                std::snprintf(relaxedRatio, sizeof relaxedRatio, "%.0f %%",
                              100.0 * relaxedAfter.diffuseError / relaxedBefore.diffuseError);
                std::cout << Percent(relaxedBefore.diffuseError) << " | "
                          << Percent(relaxedAfter.diffuseError) << " | " << relaxedRatio << " | "
                          << Percent(relaxedBefore.glossyError) << " | "
                          << Percent(relaxedAfter.glossyError) << " | ";
            }
            if (floor) {
                std::vector<hv::RgbEnergy> best;
                // The floor energies start from this fit's energies and are measured with the same
                // meter, so the floor and fitted columns are directly comparable.
                for (const double x : DiffuseFloorEnergies(truthResponse, directions, fit.energies))
                    best.push_back({x, x, x});  // grey: the meter reads luminance alone
                const auto bestFigures =
                    hv::MeasureFidelity(truthResponse, Lights(directions, best));
                // The largest fitted luminance, printed as a share of the truth's energy.
                double brightest = 0.0;
                for (const hv::RgbEnergy& e : fit.energies)
                    brightest = std::max(brightest, hv::Luminance(e));
                floorTable << "| " << image.filename().string() << " | " << count << " | "
                           << Percent(RelativeError(inputResponse.diffuse, truthResponse.diffuse))
                           << " | " << Percent(bestFigures.diffuseError) << " | "
                           << Percent(after.diffuseError) << " | "
                           << Percent(brightest / truthResponse.energy) << " of the energy |\n";
            }
            // Refinement runs only up to kMaxRefinedLights lights. Larger counts print dashes in
            // the three move columns, so every row keeps the header's 16 cells.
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
    if (floor)
        std::cout << floorTable.str();
    // Exit status 1 if any image failed to load, even though rows for the others were printed.
    return failures == 0 ? 0 : 1;
}
