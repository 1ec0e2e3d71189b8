/*
 * Times the sampling steps. Paint splatter and the mesh weighting run on four shipped environment
 * maps. Grid fill and the reductions run on fixed inputs: a uniform grey 600 x 300 image and 10000
 * scattered samples. Inputs are built before each timed loop, so only the sampling call is
 * measured. Every random generator starts from seed 1, so each run sees the same sequence of
 * draws.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "base/random.h"
#include "core/sampling/grid_fill.h"
#include "core/sampling/mesh_weight.h"
#include "core/sampling/paint_splatter.h"
#include "core/sampling/reductions.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {
namespace {

// Benchmark arguments index this array. 0 to 3 match the DenseRange(0, 3) runs, and index 2 is the
// map the top-down reduction uses.
const char* const kEnvironments[] = {"courtyard", "interior", "studio", "sunset"};

// One of the shipped 600 x 300 environment maps, loaded once per benchmark.
ImageBuffer Environment(int index) {
    // Returns an empty buffer when loading fails or the size is not the dome's, so each caller
    // checks IsEmpty and skips with an error.
    ImageBuffer image;
    const std::filesystem::path path = std::filesystem::path(HV_TEST_DATA_DIR) / "envs" /
                                       (std::string(kEnvironments[index]) + ".jpg");
    const Status status = image.LoadFromFile(path, kNoUndo);
    if (!status.ok() || image.Width() != kDomeWidth || image.Height() != kFullDomeHeight) {
        return {};
    }
    return image;
}

// Each call seeds its own generator with 1, so every benchmark gets the same 10000 positions and
// the same choice of unlocked samples.
Solution Scattered(std::size_t count) {
    RandomGenerator random(1);
    Solution solution(count);
    for (Sample& sample : solution) {
        sample.x = static_cast<int>(random.Next() * 600);
        sample.y = static_cast<int>(random.Next() * 300);
        sample.unlocked = random.Next() < 0.8f;
    }
    return solution;
}

// Paint splatter runs on one environment, labelled with the samples placed.
void TimePaintSplatter(benchmark::State& state, int index, const ImageBuffer& image,
                       const AppSettings& settings) {
    // The generator is not reset between iterations, so each iteration draws new numbers. The
    // label then reports the count from the last iteration.
    RandomGenerator random(1);
    std::size_t placed = 0;
    for (auto _ : state) {
        const SolutionResult result = PaintSplatter({}, settings, image, random, {});
        placed = result.solution.size();
        benchmark::DoNotOptimize(placed);
    }
    state.SetLabel(std::string(kEnvironments[index]) + ", " + std::to_string(placed) + " samples");
}

// Goal: under 20 ms for 200 samples (the default goal count) on a 600 x 300 image.
void BM_PaintSplatter(benchmark::State& state) {
    // range(0) is the environment index, also used to name the map in the label.
    const int index = static_cast<int>(state.range(0));
    const ImageBuffer image = Environment(index);
    if (image.IsEmpty()) {
        state.SkipWithError("environment image not readable");
        return;
    }
    // Default settings, so this measures the run that ends by rejections, as noted on the goal
    // variant below.
    const AppSettings settings;
    TimePaintSplatter(state, index, image, settings);
}
BENCHMARK(BM_PaintSplatter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The shipped maps are too dark for 200 samples at the defaults (the run ends by 10000
// rejections); a lower threshold lets every run reach the goal of 200 samples.
void BM_PaintSplatterGoal(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const ImageBuffer image = Environment(index);
    if (image.IsEmpty()) {
        state.SkipWithError("environment image not readable");
        return;
    }
    AppSettings settings;
    // ArgsProduct runs 4 maps x threshold 10 x spot sizes 10 and 20, which is 8 runs.
    settings.paintThreshold = static_cast<std::uint8_t>(state.range(1));
    settings.paintSpotSize = static_cast<std::int16_t>(state.range(2));
    TimePaintSplatter(state, index, image, settings);
}
BENCHMARK(BM_PaintSplatterGoal)
    ->ArgsProduct({{0, 1, 2, 3}, {10}, {10, 20}})
    ->Unit(benchmark::kMillisecond);

// Goal: under 2 ms on the fine mesh (cells of 25 pixels, 288 cells).
void BM_MeshWeightFine(benchmark::State& state) {
    const ImageBuffer image = Environment(static_cast<int>(state.range(0)));
    if (image.IsEmpty()) {
        state.SkipWithError("environment image not readable");
        return;
    }
    AppSettings settings;
    // With 25-pixel cells the 600 x 300 map splits into 24 x 12 = 288 cells.
    settings.meshSize = 25;
    RandomGenerator random(1);
    std::size_t placed = 0;
    for (auto _ : state) {
        const SolutionResult result = MeshWeight({}, settings, image, random, {});
        placed = result.solution.size();
        benchmark::DoNotOptimize(placed);
    }
    state.SetLabel(std::string(kEnvironments[state.range(0)]) + ", " + std::to_string(placed) +
                   " samples");
}
BENCHMARK(BM_MeshWeightFine)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Goal for grid fill and the reductions: under 1 ms for 10,000 samples.
void BM_GridFill(benchmark::State& state) {
    AppSettings settings;
    settings.gridBorder = 0;
    settings.gridSize = 4;  // 151 x 76 = 11476 samples
    // A uniform image keeps image content from affecting the grid fill time.
    const ImageBuffer image = ImageBuffer::Filled(600, 300, 128, 128, 128);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GridFill({}, settings, image));
    }
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMicrosecond);

void BM_RandomGapReduction(benchmark::State& state) {
    // Built once outside the loop, so each call reduces the same input and the reduction's result
    // is discarded.
    const Solution solution = Scattered(10000);
    RandomGenerator random(1);
    for (auto _ : state) {
        // The Arg values 80, 5000 and 10000 are passed as the reduction's second argument.
        benchmark::DoNotOptimize(RandomGapReduction(solution, state.range(0), random));
    }
}
BENCHMARK(BM_RandomGapReduction)->Arg(80)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TopDownReduction(benchmark::State& state) {
    const ImageBuffer image = Environment(2);
    if (image.IsEmpty()) {
        state.SkipWithError("environment image not readable");
        return;
    }
    const Solution solution = Scattered(10000);
    const AppSettings settings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TopDownReduction(solution, settings, image));
    }
}
BENCHMARK(BM_TopDownReduction)->Unit(benchmark::kMicrosecond);

void BM_DuplicateGridReduction(benchmark::State& state) {
    const Solution solution = Scattered(10000);
    AppSettings settings;
    // Two grid sizes, 40 and 2, time the reduction at a coarse and a fine grid over the same
    // samples.
    settings.gridSize = static_cast<std::uint8_t>(state.range(0));
    const ImageBuffer image = ImageBuffer::Filled(600, 300, 128, 128, 128);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DuplicateGridReduction(solution, settings, image, {}));
    }
}
BENCHMARK(BM_DuplicateGridReduction)->Arg(40)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hv
