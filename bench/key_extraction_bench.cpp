// Key lights and their residual on a 4096 x 2048 map against decoding the map (goal: the
// extraction in at most 1.5 times the decoding).
//
// The benchmark writes a 32-bit float EXR (ZIP) of a sky with a 0.53 degree sun into a folder of
// its own, then measures
//   BM_DecodeAtOwnSize   LoadRadianceMapAtOwnSize of the file: the decoding the keys step does,
//   BM_KeysAndResidual   ExtractKeys on the decoded map: detection, the fill and the energies
//                        (the map's copy is made outside the timing),
//   BM_WriteResidual     WriteRadianceExr of the residual.
// HV_BENCH_MAP_WIDTH sets another width (height = width / 2).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>

#include "radiance/key_extraction.h"
#include "radiance/radiance_loader.h"
#include "radiance/radiance_writer.h"

namespace {
namespace fs = std::filesystem;

int MapWidth() {
    const char* width = std::getenv("HV_BENCH_MAP_WIDTH");
    return width != nullptr && std::atoi(width) >= 64 ? std::atoi(width) : 4096;
}

hv::RadianceMap SunnySky(int width) {
    const int height = width / 2;
    hv::RadianceMap map(width, height);
    const double step = 2.0 * std::numbers::pi / width;
    const double sunLon = 0.731, sunPolar = 55.0 * std::numbers::pi / 180.0;
    const double cosRadius = std::cos(0.265 * std::numbers::pi / 180.0);
    const double sx = std::cos(sunLon) * std::sin(sunPolar),
                 sy = std::sin(sunLon) * std::sin(sunPolar), sz = std::cos(sunPolar);
    for (int y = 0; y < height; ++y) {
        const double polar = (y + 0.5) * step;
        for (int x = 0; x < width; ++x) {
            const double lon = (x + 0.5) * step - std::numbers::pi;
            const double v = 0.4 + 0.3 * std::sin(polar) + 0.1 * std::cos(lon);
            const double d = std::cos(lon) * std::sin(polar) * sx +
                             std::sin(lon) * std::sin(polar) * sy + std::cos(polar) * sz;
            const double sun = d >= cosRadius ? 50000.0 : 0.0;
            map.Set(x, y,
                    {static_cast<float>(0.8 * v + sun), static_cast<float>(0.9 * v + sun),
                     static_cast<float>(v + sun)});
        }
    }
    return map;
}

class SkyFile {
  public:
    SkyFile() {
        std::string pattern = (fs::temp_directory_path() / "hv-keys-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        if (!hv::WriteRadianceExr(SunnySky(MapWidth()), File()))
            throw std::runtime_error("cannot write the sky");
    }
    ~SkyFile() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    SkyFile(const SkyFile&) = delete;
    SkyFile& operator=(const SkyFile&) = delete;
    fs::path File() const { return root_ / "sky.exr"; }
    fs::path Residual() const { return root_ / "residual.exr"; }

  private:
    fs::path root_;
};

const SkyFile& Sky() {
    static const SkyFile sky;
    return sky;
}

void BM_DecodeAtOwnSize(benchmark::State& state) {
    for (auto _ : state) {
        hv::RadianceLoadResult loaded = hv::LoadRadianceMapAtOwnSize(Sky().File());
        if (!loaded.status)
            state.SkipWithError(loaded.status.message().c_str());
        benchmark::DoNotOptimize(loaded.map.Values().data());
    }
}
BENCHMARK(BM_DecodeAtOwnSize)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_KeysAndResidual(benchmark::State& state) {
    const hv::RadianceMap map = hv::LoadRadianceMapAtOwnSize(Sky().File()).map;
    hv::RadianceMap residual;
    std::size_t keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        residual = map;
        state.ResumeTiming();
        keys = hv::ExtractKeys(residual, std::nullopt).keys.size();
        benchmark::DoNotOptimize(residual.Values().data());
    }
    state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_KeysAndResidual)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WriteResidual(benchmark::State& state) {
    hv::RadianceMap residual = hv::LoadRadianceMapAtOwnSize(Sky().File()).map;
    (void)hv::ExtractKeys(residual, std::nullopt);
    for (auto _ : state) {
        if (!hv::WriteRadianceExr(residual, Sky().Residual()))
            state.SkipWithError("cannot write the residual");
    }
}
BENCHMARK(BM_WriteResidual)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
