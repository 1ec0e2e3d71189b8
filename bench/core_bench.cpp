/*
 * Times two core routines: clamping a 10,000-sample solution to 600 x 300, and converting 100
 * pixel columns (x = 0, 6, ..., 594) of row 75 to directions.
 */
#include <benchmark/benchmark.h>

#include "base/random.h"
#include "core/dome_map.h"
#include "core/solution_ops.h"

namespace hv {
namespace {

Solution RandomSolution(std::size_t count) {
    RandomGenerator random(1);
    Solution solution(count);
    for (Sample& sample : solution) {
        sample.x = random.Next() * 700 - 50;
        sample.y = random.Next() * 400 - 50;
    }
    return solution;
}

void BM_ClampSolution(benchmark::State& state) {
    SolutionHolder holder;
    const Solution solution = RandomSolution(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The same solution is loaded into the holder on every iteration, inside the timed loop,
        // so each clamp call starts from identical input.
        holder.SetSolution(solution);
        benchmark::DoNotOptimize(ClampSolution(holder, 600, 300));
    }
}
BENCHMARK(BM_ClampSolution)->Arg(10000);

void BM_PixelToDirection(benchmark::State& state) {
    for (auto _ : state) {
        for (int x = 0; x < 600; x += 6) {
            benchmark::DoNotOptimize(PixelToDirection(x, 75));
        }
    }
}
BENCHMARK(BM_PixelToDirection);

}  // namespace
}  // namespace hv
