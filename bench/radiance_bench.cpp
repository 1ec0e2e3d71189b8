// The radiance road's speed: the energy-balanced samplers (summed-area tables included) and the
// two sides of the fidelity meter, on synthetic skies of the sizes the program meets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

#include "base/random.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/light_sizes.h"
#include "radiance/radiance_map.h"
#include "radiance/radiance_resample.h"

namespace {

using hv::EnergySampler;
using hv::RadianceMap;

/// A blue-ish sky brightening towards the horizon, a darker ground, some noise and a small sun
/// thousands of times brighter than the sky: the shape of an outdoor HDR map.
RadianceMap SkyMap(int width) {
    const int height = width / 2;
    RadianceMap map(width, height);
    hv::RandomGenerator random(2026);
    const int sunX = width * 3 / 5;
    const int sunY = height / 5;
    const int sunRadius = std::max(1, width / 600);
    for (int y = 0; y < height; ++y) {
        const double elevation = 0.5 * std::numbers::pi - (y + 0.5) * std::numbers::pi / height;
        for (int x = 0; x < width; ++x) {
            const float noise = 0.9f + 0.2f * random.Next();
            hv::LinearRgb value;
            if (elevation > 0) {
                const auto glow = static_cast<float>(1.0 - 0.6 * std::sin(elevation));
                value = {0.4f * glow * noise, 0.6f * glow * noise, 1.0f * glow * noise};
            } else {
                value = {0.15f * noise, 0.12f * noise, 0.1f * noise};
            }
            if (std::abs(x - sunX) <= sunRadius && std::abs(y - sunY) <= sunRadius) {
                value = {30000.0f, 28000.0f, 25000.0f};
            }
            map.Set(x, y, value);
        }
    }
    return map;
}

const RadianceMap& CachedSky(int width) {
    static std::map<int, RadianceMap> maps;
    auto found = maps.find(width);
    if (found == maps.end())
        found = maps.emplace(width, SkyMap(width)).first;
    return found->second;
}

// Args: map width (height is half), number of lights. The scratch memory is kept between runs,
// as the window keeps it between commands.
void BM_MedianCut(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    hv::EnergySamplerScratch scratch;
    (void)hv::SampleByEnergy(map, EnergySampler::MedianCut, 1, &scratch);  // the earlier command
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::SampleByEnergy(map, EnergySampler::MedianCut,
                                                    static_cast<int>(state.range(1)), &scratch));
    }
}
BENCHMARK(BM_MedianCut)
    ->Args({600, 64})
    ->Args({1024, 64})
    ->Args({2048, 4096})
    ->Unit(benchmark::kMillisecond);

void BM_VarianceMinimisation(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    hv::EnergySamplerScratch scratch;
    (void)hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation, 1,
                             &scratch);  // the earlier command
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation,
                                                    static_cast<int>(state.range(1)), &scratch));
    }
}

// The same without kept scratch memory: every run has its tables' pages handed out afresh.
void BM_VarianceMinimisationFreshMemory(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation,
                                                    static_cast<int>(state.range(1))));
    }
}
BENCHMARK(BM_VarianceMinimisationFreshMemory)
    ->Args({600, 64})
    ->Args({2048, 4096})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VarianceMinimisation)
    ->Args({600, 64})
    ->Args({1024, 64})
    ->Args({2048, 4096})
    ->Unit(benchmark::kMillisecond);

// The same two samplers with the cells split at the horizon (the batch's and the window's
// default): the first cut falls on the horizon, the rest as before.
void BM_MedianCutSplit(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    hv::EnergySamplerScratch scratch;
    (void)hv::SampleByEnergy(map, EnergySampler::MedianCut, 1, hv::Horizon::Split, &scratch);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::SampleByEnergy(map, EnergySampler::MedianCut,
                                                    static_cast<int>(state.range(1)),
                                                    hv::Horizon::Split, &scratch));
    }
}
BENCHMARK(BM_MedianCutSplit)
    ->Args({600, 64})
    ->Args({1024, 64})
    ->Args({2048, 4096})
    ->Unit(benchmark::kMillisecond);

void BM_VarianceMinimisationSplit(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    hv::EnergySamplerScratch scratch;
    (void)hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation, 1, hv::Horizon::Split,
                             &scratch);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation,
                                                    static_cast<int>(state.range(1)),
                                                    hv::Horizon::Split, &scratch));
    }
}
BENCHMARK(BM_VarianceMinimisationSplit)
    ->Args({600, 64})
    ->Args({1024, 64})
    ->Args({2048, 4096})
    ->Unit(benchmark::kMillisecond);

// The energies of a solution's Voronoi cells (a hand-edited solution of 64 or 1,000 samples).
void BM_VoronoiEnergies(benchmark::State& state) {
    const RadianceMap& map = CachedSky(600);
    const hv::EnergySampling sampling = hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation,
                                                           static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::VoronoiLightEnergies(map, sampling.samples));
    }
}
BENCHMARK(BM_VoronoiEnergies)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond);

// The reduction of a large image to the 600 x 300 radiance map, as a file's load does it a
// band of rows at a time (with each pixel's energy centre for the light sizes). Arg: the image's
// width (height is half).
void BM_ReduceToDome(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::ResampleRadiance(map, 600, 300));
    }
    state.SetItemsProcessed(state.iterations() * map.Width() * map.Height());
}
BENCHMARK(BM_ReduceToDome)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

// The sizes of a sampler's lights on the 600 x 300 map (one pass over the regions' pixels).
void BM_RegionSizes(benchmark::State& state) {
    const RadianceMap map = hv::ResampleRadiance(CachedSky(2048), 600, 300);
    const hv::EnergySampling sampling = hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation,
                                                           static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::RegionSpreadRadii(map, sampling.regions));
    }
}
BENCHMARK(BM_RegionSizes)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond);

// The meter's map side: once per map, 4,000 normals.
void BM_MeterMapSide(benchmark::State& state) {
    const RadianceMap& map = CachedSky(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::ComputeMapResponse(map, hv::kDefaultMeterNormals));
    }
}
BENCHMARK(BM_MeterMapSide)->Arg(600)->Arg(1024)->Unit(benchmark::kMillisecond);

// The meter's lights side: after every edit, 1,000 lights against 4,000 normals.
void BM_MeterLightsSide(benchmark::State& state) {
    const RadianceMap& map = CachedSky(600);
    const hv::MapResponse response = hv::ComputeMapResponse(map, hv::kDefaultMeterNormals);
    const hv::EnergySampling sampling = hv::SampleByEnergy(map, EnergySampler::VarianceMinimisation,
                                                           static_cast<int>(state.range(0)));
    const std::vector<hv::MeterLight> lights =
        hv::MeterLightsOf(sampling.samples, hv::RegionLightEnergies(map, sampling.regions));
    for (auto _ : state) {
        benchmark::DoNotOptimize(hv::MeasureFidelity(response, lights));
    }
}
BENCHMARK(BM_MeterLightsSide)->Arg(64)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
