#include <benchmark/benchmark.h>

#include <cmath>

#include "base/random.h"
#include "core/editing/add_noise.h"
#include "core/editing/brightness_attraction.h"
#include "core/editing/disperse.h"
#include "core/editing/disperse_reference.h"
#include "core/editing/pinch_bulge_brush.h"
#include "core/editing/sample_edits.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace {

// Whole-pixel positions spread over the full dome, as a sampler leaves them (so some share a
// pixel), or with fractions, as a few disperse passes leave them.
Solution Spread(std::size_t count, bool whole, std::uint32_t seed = 1) {
    RandomGenerator random(seed);
    Solution solution(count);
    for (Sample& sample : solution) {
        sample.x = random.Next() * 600.0;
        sample.y = random.Next() * 300.0;
        if (whole) {
            sample.x = std::floor(sample.x);
            sample.y = std::floor(sample.y);
        }
    }
    return solution;
}

// Passes as a held button runs them: one scratch reused from pass to pass.
void RunDisperse(benchmark::State& state, const Solution& solution, DisperseSettings settings) {
    RandomGenerator random(7);
    DisperseScratch scratch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DisperseSamples(solution, settings, true, random, scratch));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(solution.size()));
}

// One disperse pass as the toolbar makes it: radius 50, step 10, strength 10.
void BM_DisperseStep(benchmark::State& state) {
    RunDisperse(state, Spread(static_cast<std::size_t>(state.range(0)), true),
                {50, 10, 10, 1, true});
}
BENCHMARK(BM_DisperseStep)->Arg(200)->Arg(2000)->Arg(32767)->Unit(benchmark::kMillisecond);

// A single call that sets up its working memory afresh.
void BM_DisperseStepOneOff(benchmark::State& state) {
    const Solution solution = Spread(static_cast<std::size_t>(state.range(0)), true);
    RandomGenerator random(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DisperseSamples(solution, {50, 10, 10, 1, true}, true, random));
    }
}
BENCHMARK(BM_DisperseStepOneOff)->Arg(200)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_DisperseStepFractions(benchmark::State& state) {
    RunDisperse(state, Spread(static_cast<std::size_t>(state.range(0)), false),
                {50, 10, 10, 1, true});
}
BENCHMARK(BM_DisperseStepFractions)->Arg(200)->Arg(32767)->Unit(benchmark::kMillisecond);

// A late converge pass: the reach has grown to 150 pixels, nine times the area.
void BM_ConvergeStepWideReach(benchmark::State& state) {
    RunDisperse(state, Spread(static_cast<std::size_t>(state.range(0)), false),
                {150, 2, -100, 1, true});
}
BENCHMARK(BM_ConvergeStepWideReach)->Arg(200)->Arg(32767)->Unit(benchmark::kMillisecond);

// Samples that converging has piled up: `count` samples on 50 pixels of a 120 x 80 patch, so
// every pixel holds hundreds and each is within reach of all the others. One early converge pass
// (reach 55) and one late one (reach 150). Each pile of c samples takes the 2 c (c - 1) random
// draws of its members' offsets (43 million for 32,767 samples on 50 pixels); they are most of
// the time.
Solution Piled(std::size_t count) {
    RandomGenerator random(11);
    Solution pixels(50);
    for (Sample& pixel : pixels) {
        pixel.x = std::floor(240 + random.Next() * 120.0);
        pixel.y = std::floor(100 + random.Next() * 80.0);
    }
    Solution solution(count);
    for (Sample& sample : solution) {
        sample = pixels[static_cast<std::size_t>(random.Next() * 50.0f)];
    }
    return solution;
}

void BM_ConvergeStepPiled(benchmark::State& state) {
    RunDisperse(state, Piled(static_cast<std::size_t>(state.range(0))),
                {static_cast<int>(state.range(1)), 10, -10, 1, true});
}
BENCHMARK(BM_ConvergeStepPiled)
    ->Args({2000, 55})
    ->Args({32767, 55})
    ->Args({32767, 150})
    ->Unit(benchmark::kMillisecond);

// The plain double loop the grid reproduces, for comparison.
void BM_DisperseStepPlainLoop(benchmark::State& state) {
    const Solution solution = Spread(static_cast<std::size_t>(state.range(0)), true);
    RandomGenerator random(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            internal::DisperseSamplesReference(solution, {50, 10, 10, 1, true}, true, random));
    }
}
BENCHMARK(BM_DisperseStepPlainLoop)->Arg(200)->Arg(2000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_AddNoise(benchmark::State& state) {
    const Solution solution = Spread(static_cast<std::size_t>(state.range(0)), true);
    RandomGenerator random(3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AddNoise(solution, true, 5, 600, 300, random));
    }
}
BENCHMARK(BM_AddNoise)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AttractToBrightness(benchmark::State& state) {
    ImageBuffer image;
    if (!image.LoadFromFile(HV_TEST_DATA_DIR "/envs/studio.png", kNoUndo).ok()) {
        state.SkipWithError("studio.png not found");
        return;
    }
    const Solution solution = Spread(static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AttractToBrightness(solution, true, 1, image));
    }
}
BENCHMARK(BM_AttractToBrightness)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PinchBulgeBrush(benchmark::State& state) {
    const Solution solution = Spread(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PinchBulgeBrush(solution, 300, 150, {50, 30, 5, 1, true}, true));
    }
}
BENCHMARK(BM_PinchBulgeBrush)->Arg(32767)->Unit(benchmark::kMicrosecond);

void BM_NearestUnlockedSample(benchmark::State& state) {
    const Solution solution = Spread(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NearestUnlockedSample(solution, 300, 150, 15));
    }
}
BENCHMARK(BM_NearestUnlockedSample)->Arg(32767)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hv
