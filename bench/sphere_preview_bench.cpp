// The sphere preview: the map's side (once per map) and the lights' side (every change of the
// solution) at the window's size, 256 x 256 a sphere.

#include <benchmark/benchmark.h>

#include <vector>

#include "radiance/energy_samplers.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"
#include "radiance/sphere_preview.h"

namespace {

hv::RadianceMap Sunset() {
    return hv::LoadRadianceMap(HV_TEST_DATA_DIR "/envs/sunset.jpg", hv::kDomeWidth,
                               hv::kFullDomeHeight)
        .map;
}

void BM_SpherePreviewMapSide(benchmark::State& state) {
    const hv::RadianceMap map = Sunset();
    for (auto _ : state)
        benchmark::DoNotOptimize(hv::SpherePreview(map, 256));
}
BENCHMARK(BM_SpherePreviewMapSide)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SpherePreviewLightsSide(benchmark::State& state) {
    const hv::RadianceMap map = Sunset();
    const hv::SpherePreview preview(map, 256);
    const hv::EnergySampling sampling =
        hv::SampleByEnergy(map, hv::EnergySampler::MedianCut, static_cast<int>(state.range(0)));
    const auto lights =
        hv::MeterLightsOf(sampling.samples, hv::RegionLightEnergies(map, sampling.regions));
    for (auto _ : state)
        benchmark::DoNotOptimize(preview.Render(lights));
}
BENCHMARK(BM_SpherePreviewLightsSide)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
