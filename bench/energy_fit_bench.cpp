// Fitted energies: the energy fit of a variance-minimisation rig (normal equations included), the
// refinement that moves the lights too, and the relaxation of the lights on the map, on the
// shipped sunset map as the program loads it.

#include <benchmark/benchmark.h>

#include <vector>

#include "radiance/energy_fit.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/light_relaxation.h"
#include "radiance/radiance_loader.h"

namespace {

struct Rig {
    hv::MapResponse response;
    hv::RgbEnergy total;
    std::vector<hv::Direction> directions;
    std::vector<hv::RgbEnergy> energies;
};

Rig SunsetRig(int lights) {
    const hv::RadianceLoadResult loaded = hv::LoadRadianceMap(HV_TEST_DATA_DIR "/envs/sunset.jpg",
                                                              hv::kDomeWidth, hv::kFullDomeHeight);
    Rig rig{hv::ComputeMapResponse(loaded.map), hv::MapEnergy(loaded.map), {}, {}};
    const hv::EnergySampling sampling =
        hv::SampleByEnergy(loaded.map, hv::EnergySampler::VarianceMinimisation, lights);
    for (const hv::EnergyLight& light : sampling.lights) {
        rig.directions.push_back(light.direction);
        rig.energies.push_back(light.energy.energy);
    }
    return rig;
}

void BM_FitLightEnergies(benchmark::State& state) {
    const Rig rig = SunsetRig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            hv::FitLightEnergies(rig.response, rig.total, rig.directions, rig.energies));
    }
}
BENCHMARK(BM_FitLightEnergies)->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_RefineLights(benchmark::State& state) {
    const Rig rig = SunsetRig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            hv::RefineLights(rig.response, rig.total, rig.directions, rig.energies));
    }
}
BENCHMARK(BM_RefineLights)->Arg(64)->Unit(benchmark::kMillisecond);

// The relaxation's default run (at most 50 passes) from variance minimisation's lights on the
// HDR sunset, 600 x 300: the passes it takes to settle, then the time.
void BM_RelaxLights(benchmark::State& state) {
    const hv::RadianceLoadResult loaded = hv::LoadRadianceMap(HV_TEST_DATA_DIR "/envs/sunset.exr",
                                                              hv::kDomeWidth, hv::kFullDomeHeight);
    const hv::EnergySampling sampling = hv::SampleByEnergy(
        loaded.map, hv::EnergySampler::VarianceMinimisation, static_cast<int>(state.range(0)));
    std::vector<hv::Direction> directions;
    for (const hv::EnergyLight& light : sampling.lights)
        directions.push_back(light.direction);
    int passes = 0;
    for (auto _ : state) {
        const hv::LightRelaxation relaxed = hv::RelaxLights(loaded.map, directions);
        passes = relaxed.passes;
        benchmark::DoNotOptimize(relaxed.directions.data());
    }
    state.counters["passes"] = passes;
}
BENCHMARK(BM_RelaxLights)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same from a split sampling, relaxed within the sides of the horizon.
void BM_RelaxLightsSplit(benchmark::State& state) {
    const hv::RadianceLoadResult loaded = hv::LoadRadianceMap(HV_TEST_DATA_DIR "/envs/sunset.exr",
                                                              hv::kDomeWidth, hv::kFullDomeHeight);
    const hv::EnergySampling sampling =
        hv::SampleByEnergy(loaded.map, hv::EnergySampler::VarianceMinimisation,
                           static_cast<int>(state.range(0)), hv::Horizon::Split);
    std::vector<hv::Direction> directions;
    for (const hv::EnergyLight& light : sampling.lights)
        directions.push_back(light.direction);
    int passes = 0;
    for (auto _ : state) {
        const hv::LightRelaxation relaxed = hv::RelaxLights(
            loaded.map, directions, {}, hv::kDefaultRelaxationPasses, {}, hv::Horizon::Split);
        passes = relaxed.passes;
        benchmark::DoNotOptimize(relaxed.directions.data());
    }
    state.counters["passes"] = passes;
}
BENCHMARK(BM_RelaxLightsSplit)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
