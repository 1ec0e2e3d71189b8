/*
 * Times loading, resizing and ellipse drawing on the courtyard environment image from the test
 * data. Every benchmark gets its source through LoadOrDie, which ends the whole process if the
 * file cannot be read, so no timing ever runs on an empty buffer. The drawing benchmarks take
 * their spots from SamplePositions, so every run paints the same places. Their image is loaded
 * once and never reset, so each iteration paints over the last.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/random.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace {

std::filesystem::path Env(const char* name) {
    return std::filesystem::path(HV_TEST_DATA_DIR) / "envs" / name;
}

// Loads without undo, and aborts rather than returning a failure the caller would have to check.
ImageBuffer LoadOrDie(const char* name) {
    ImageBuffer image;
    if (!image.LoadFromFile(Env(name), kNoUndo).ok()) {
        std::abort();
    }
    return image;
}

struct Position {
    double x, y;
};

// Sample positions as the lighting file reader paints them: whole pixels of a full dome.
std::vector<Position> SamplePositions(int count) {
    // The fixed seed gives the same positions on every run.
    RandomGenerator random(7);
    std::vector<Position> positions(static_cast<std::size_t>(count));
    for (Position& p : positions) {
        // The cast to int drops the fraction, so each position lands on a whole pixel of the 600 x
        // 300 dome.
        p.x = static_cast<int>(random.Next() * 600);
        p.y = static_cast<int>(random.Next() * 300);
    }
    return positions;
}

void BM_LoadJpeg600x300(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadOrDie("courtyard.jpg"));
    }
}
BENCHMARK(BM_LoadJpeg600x300)->Unit(benchmark::kMillisecond);

void BM_Resize1024x512To600x300(benchmark::State& state) {
    ImageBuffer source = LoadOrDie("courtyard.jpg");
    // The source is brought to 1024 x 512 once, outside the timing, so each timed call resizes
    // from that size to 600 x 300.
    if (!source.Resize(1024, 512, ResizeMethod::CatmullRom, kNoUndo).ok()) {
        std::abort();
    }
    // The argument is the ResizeMethod's integer value from the Arg list below.
    const auto method = static_cast<ResizeMethod>(state.range(0));
    for (auto _ : state) {
        // Resize changes the buffer it is called on, so each iteration copies the 1024 x 512
        // source first; the copy is inside the timing.
        ImageBuffer image = source;
        benchmark::DoNotOptimize(image.Resize(600, 300, method, kNoUndo).ok());
    }
}
BENCHMARK(BM_Resize1024x512To600x300)
    ->Arg(static_cast<int>(ResizeMethod::Lanczos3))
    ->Arg(static_cast<int>(ResizeMethod::Sinc))
    ->Arg(static_cast<int>(ResizeMethod::CatmullRom))
    ->Unit(benchmark::kMillisecond);

// One pass of the lighting file reader at its largest: 9,999 discs of radius 40, antialias
// 200, opacity 80.
void BM_Ellipses9999Radius40(benchmark::State& state) {
    const std::vector<Position> positions = SamplePositions(9999);
    ImageBuffer image = LoadOrDie("courtyard.jpg");
    DrawStyle style;
    style.alpha = 80;
    // Argument 0 or 200, to compare drawing without and with antialiasing.
    style.antialias = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (const Position& p : positions) {
            // The colour follows x shifted left by 8 bits: x = 3 gives 768.
            style.foreColour = static_cast<std::int32_t>(p.x) * 256;
            image.DrawEllipse(p.x, p.y, 40, 40, style, kNoUndo);
        }
    }
    // Counts one item per disc, so the report gives discs per second.
    state.SetItemsProcessed(state.iterations() * 9999);
}
BENCHMARK(BM_Ellipses9999Radius40)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// All seven passes of the lighting file reader over 9,999 samples.
void BM_SevenPaintPasses9999Samples(benchmark::State& state) {
    struct Pass {
        double radius;
        int antialias;
        int opacity;
    };
    // From pass to pass the radius and antialias shrink while the opacity rises to 255.
    const Pass passes[] = {{40, 200, 80},  {35, 180, 100}, {30, 150, 120}, {25, 120, 150},
                           {18, 100, 180}, {7, 80, 220},   {3, 60, 255}};
    const std::vector<Position> positions = SamplePositions(9999);
    ImageBuffer image = LoadOrDie("courtyard.jpg");
    for (auto _ : state) {
        for (const Pass& pass : passes) {
            DrawStyle style;
            style.alpha = static_cast<std::uint8_t>(pass.opacity);
            style.antialias = pass.antialias;
            for (const Position& p : positions) {
                style.foreColour = static_cast<std::int32_t>(p.y);
                image.DrawEllipse(p.x, p.y, pass.radius, pass.radius, style, kNoUndo);
            }
        }
    }
}
BENCHMARK(BM_SevenPaintPasses9999Samples)->Unit(benchmark::kMillisecond);

// Paint splatter: 300 dark spots, widened towards the poles up to 480 x 30.
void BM_PaintSplatter300Spots(benchmark::State& state) {
    const std::vector<Position> positions = SamplePositions(300);
    ImageBuffer image = LoadOrDie("courtyard.jpg");
    DrawStyle style;
    style.alpha = 128;
    style.antialias = 100;
    for (auto _ : state) {
        for (const Position& p : positions) {
            // t runs from -1 on the top row through 0 at row 150 to nearly 1 at the bottom.
            const double t = (p.y - 150) / 150;
            // The horizontal radius is 30 at t = 0, 58.125 at t = 0.5 and 480 at t = ±1; the
            // vertical radius stays 30.
            image.DrawEllipse(p.x, p.y, 30 * (15 * t * t * t * t + 1), 30, style, kNoUndo);
        }
    }
}
BENCHMARK(BM_PaintSplatter300Spots)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hv
