// Every image filter on the full 600 x 300 dome (the studio test map), as the user triggers it:
// one undo level recorded, then the filter. Target: under 30 ms each, the largest blur included.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/random.h"
#include "imaging/filters/character_keys.h"
#include "imaging/filters/filter_procedures.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace {

/// The studio map at the full dome size; a synthetic image if the file cannot be read.
const ImageBuffer& Studio() {
    // Built once on first use: the studio JPEG resized to 600 x 300 with Catmull-Rom. If loading
    // or resizing fails, a generated image of the same size is used instead, so every filter still
    // gets a full-dome input.
    static const ImageBuffer image = [] {
        ImageBuffer loaded;
        const Status status = loaded.LoadFromFile(HV_TEST_DATA_DIR "/envs/studio.jpg", kNoUndo);
        if (status.ok() && loaded.Resize(600, 300, ResizeMethod::CatmullRom, kNoUndo).ok()) {
            return loaded;
        }
        // Red ramps from 0 to 255 across the columns (x = 599 gives 255) and green ramps down the
        // rows (y = 299 gives 255). Blue comes from a generator with the fixed seed 1, so the
        // image is the same on every run.
        ImageBuffer synthetic = ImageBuffer::Filled(600, 300, 0, 0, 0);
        RandomGenerator random(1);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 600; ++x) {
                synthetic.SetPixel(x, y, static_cast<std::uint8_t>(x * 255 / 599),
                                   static_cast<std::uint8_t>(y * 255 / 299),
                                   static_cast<std::uint8_t>(random.Next() * 256.0f));
            }
        }
        return synthetic;
    }();
    return image;
}

/// Times `filter` on a fresh copy of the studio map per iteration (the copy is not timed).
void Run(benchmark::State& state, const std::function<void(ImageBuffer&)>& filter) {
    // The source pixels are read once. Each iteration builds a new image from them, so every
    // filter starts from the unfiltered map rather than the previous iteration's result.
    const auto pixels = Studio().Pixels();
    for (auto _ : state) {
        // Building the image is excluded from the time. Undo is enabled with 20 levels, but the
        // pixels are assigned with kNoUndo, so nothing is recorded before the timed filter runs.
        state.PauseTiming();
        ImageBuffer image;
        image.SetUndoLevels(20);
        image.Assign(600, 300, std::vector<std::uint8_t>(pixels.begin(), pixels.end()), kNoUndo);
        state.ResumeTiming();
        filter(image);
        // Passing the pixel pointer keeps the compiler from discarding the filter's writes.
        benchmark::DoNotOptimize(image.Pixels().data());
    }
}

void BM_GaussianBlur(benchmark::State& state) {
    const int strength = static_cast<int>(state.range(0));
    Run(state, [&](ImageBuffer& image) { ApplyGaussianBlur(image, strength); });
}
// 50 is the toolbar's quick blur, 500 the dialog's largest, 1331 the ";" key's.
BENCHMARK(BM_GaussianBlur)
    ->Arg(10)
    ->Arg(30)
    ->Arg(50)
    ->Arg(500)
    ->Arg(1331)
    ->Unit(benchmark::kMillisecond);

void BM_DirectionalBlur(benchmark::State& state) {
    const int strength = static_cast<int>(state.range(0));
    // The second benchmark argument is the angle, registered as 90 or 45 and widened to double.
    const double angle = static_cast<double>(state.range(1));
    Run(state, [&](ImageBuffer& image) { ApplyDirectionalBlur(image, strength, angle); });
}
BENCHMARK(BM_DirectionalBlur)
    ->Args({3, 90})
    ->Args({20, 90})
    ->Args({20, 45})
    ->Unit(benchmark::kMillisecond);

void BM_Sharpen(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    Run(state, [&](ImageBuffer& image) { ApplySharpen(image, radius); });
}
BENCHMARK(BM_Sharpen)->Arg(1)->Arg(5)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_UnsharpMask(benchmark::State& state) {
    const int aperture = static_cast<int>(state.range(0));
    Run(state, [&](ImageBuffer& image) { ApplyUnsharpMask(image, aperture); });
}
BENCHMARK(BM_UnsharpMask)->Arg(5)->Arg(19)->Unit(benchmark::kMillisecond);

void BM_Gamma(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyGamma(image, 1.35); });
}
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond);

void BM_Intensity(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyIntensity(image, 5); });
}
BENCHMARK(BM_Intensity)->Unit(benchmark::kMillisecond);

void BM_HistogramStretch(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyHistogramStretch(image, 3); });
}
BENCHMARK(BM_HistogramStretch)->Unit(benchmark::kMillisecond);

void BM_HistogramEqualize(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyHistogramEqualize(image); });
}
BENCHMARK(BM_HistogramEqualize)->Unit(benchmark::kMillisecond);

void BM_Mosaic(benchmark::State& state) {
    const int tile = static_cast<int>(state.range(0));
    Run(state, [&](ImageBuffer& image) { ApplyMosaic(image, tile, true); });
}
BENCHMARK(BM_Mosaic)->Arg(2)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FindTransitions(benchmark::State& state) {
    const int filter = static_cast<int>(state.range(0));
    // DenseRange(0, 3) registers the filter argument as 0, 1, 2 and 3, each time with the fixed
    // value 100.
    Run(state, [&](ImageBuffer& image) { ApplyFindTransitions(image, 100, filter); });
}
BENCHMARK(BM_FindTransitions)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ChannelShift(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyChannelShift(image, 10); });
}
BENCHMARK(BM_ChannelShift)->Unit(benchmark::kMillisecond);

void BM_Negative(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyNegative(image, 16777215); });
}
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond);

void BM_Colorize(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyColorize(image, 39935, {true, false, false}); });
}
BENCHMARK(BM_Colorize)->Unit(benchmark::kMillisecond);

void BM_Duotone(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyDuotone(image, 39935); });
}
BENCHMARK(BM_Duotone)->Unit(benchmark::kMillisecond);

void BM_Posterize(benchmark::State& state) {
    const auto levels = static_cast<std::uint8_t>(state.range(0));
    // One generator serves every iteration, so each posterize call draws later values from the
    // same seeded sequence. Whole runs still repeat exactly.
    RandomGenerator random(5);
    Run(state, [&](ImageBuffer& image) { ApplyPosterize(image, levels, random); });
}
BENCHMARK(BM_Posterize)->Arg(3)->Arg(10)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_GeometricCorrection(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) { ApplyGeometricCorrection(image, true); });
}
BENCHMARK(BM_GeometricCorrection)->Unit(benchmark::kMillisecond);

void BM_CropToSelection(benchmark::State& state) {
    Run(state, [](ImageBuffer& image) {
        // The selection's four values are passed to CropToSelection as they stand, on each fresh
        // 600 x 300 copy.
        ImageSelection selection{100, 50, 300, 150};
        CropToSelection(image, selection, true);
    });
}
BENCHMARK(BM_CropToSelection)->Unit(benchmark::kMillisecond);

void BM_CharacterKey(benchmark::State& state) {
    // The key travels as its character code in the int argument and becomes the run's label, so
    // results read +, ;, B and so on.
    const char key = static_cast<char>(state.range(0));
    state.SetLabel(std::string(1, key));
    Run(state, [&](ImageBuffer& image) { ApplyCharacterKey(image, key); });
}
BENCHMARK(BM_CharacterKey)
    ->Arg('+')
    ->Arg(';')
    ->Arg('B')
    ->Arg('C')
    ->Arg('R')
    ->Arg('H')
    ->Arg('S')
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hv
