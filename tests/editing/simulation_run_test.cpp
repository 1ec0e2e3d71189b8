/*
 * Checks SimulationRun, which advances one of four editing simulations over a SolutionHolder pass
 * by pass while its radius, step limit, strength and noise amplitude follow a schedule. It also
 * checks RunSimulation, which repeats such passes between starting and closing notices. Each pass
 * is compared against direct calls to DisperseSamples, AddNoise and AttractToBrightness made with
 * the schedule's rounded values. Further tests cover reproducibility from a seed, locked samples,
 * image bounds and an empty holder.
 */
#include "core/editing/simulation_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "core/editing/add_noise.h"
#include "core/editing/brightness_attraction.h"
#include "core/editing/disperse.h"
#include "imaging/image_buffer.h"
#include "random_solutions.h"

namespace hv {
namespace {

// Every kind, for the tests that must hold for each simulation.
constexpr SimulationKind kAllKinds[] = {SimulationKind::Disperse, SimulationKind::Converge,
                                        SimulationKind::AddNoise,
                                        SimulationKind::BrightnessAttraction};

// Grey hills around bright spots 100 pixels apart, so that brightness attraction has
// somewhere to go from almost anywhere.
ImageBuffer Spots() {
    // Each 100-pixel cell peaks at 250 on its centre (50, 50) and falls by 2 per pixel of
    // Manhattan distance, down to 50 at the cell corners, so levels stay within 0 to 255.
    ImageBuffer image = ImageBuffer::Filled(600, 300, 0, 0, 0);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            const int distance = std::abs((x % 100) - 50) + std::abs((y % 100) - 50);
            const auto level = static_cast<std::uint8_t>(250 - 2 * distance);
            image.SetPixel(x, y, level, level, level);
        }
    }
    return image;
}

class SimulationRunTest : public ::testing::Test {
  protected:
    // 600 whole-pixel samples over the default 600 by 300 area, in 10 clusters of half-width 4,
    // each with a 25% chance of being locked; a seed always gives the same crowd.
    Solution Crowd(std::uint32_t seed) const {
        RandomGenerator layout(seed);
        return testing::MakeCloud(
            {.count = 600, .lockedShare = 0.25, .clusters = 10, .clusterSpread = 4}, layout);
    }
    // The load must succeed, or every comparison after it is meaningless.
    SolutionHolder Holding(const Solution& solution) const {
        SolutionHolder holder;
        EXPECT_TRUE(holder.SetSolution(solution));
        return holder;
    }

    ImageBuffer image_ = Spots();
};

// Each kind's notices are fixed texts, read before any step is made.
TEST_F(SimulationRunTest, TextsAreTheToolbarNotices) {
    struct Case {
        SimulationKind kind;
        std::string starting, closing;
    };
    const Case cases[] = {
        {SimulationKind::Disperse, "Dispersing samples...", "Samples dispersed"},
        {SimulationKind::Converge, "Converging samples...", "Samples converged"},
        {SimulationKind::AddNoise, "Adding noise to samples...", "Noise added to samples"},
        {SimulationKind::BrightnessAttraction, "Brightness attraction activated...",
         "Samples converged at hotspots"},
    };
    for (const Case& c : cases) {
        const SimulationRun run(c.kind);
        EXPECT_EQ(run.StartingText(), c.starting);
        EXPECT_EQ(run.ClosingText(), c.closing);
    }
}

// Parameters() read before a Step are the values that pass uses. Disperse strength moves a fifth
// of the way toward 100 per pass: 10 + 0.2 × 90 = 28, then 28 + 0.2 × 72 = 42.4. Both step limits
// shrink by 5% per pass. Converge radius moves a fifth of the way toward 150 (55, 74, 89.2), and
// its strength a twentieth of the way toward 100 (10, 14.5, 18.775).
TEST_F(SimulationRunTest, ParametersFollowTheSchedule) {
    struct Case {
        SimulationKind kind;
        std::vector<SimulationParameters> passes;  // the values each pass uses
    };
    const Case cases[] = {
        {SimulationKind::Disperse, {{50, 10, 10, 0}, {50, 9.5, 28, 0}, {50, 9.025, 42.4, 0}}},
        {SimulationKind::Converge, {{55, 10, 10, 0}, {74, 9.5, 14.5, 0}, {89.2, 9.025, 18.775, 0}}},
        {SimulationKind::AddNoise, {{0, 0, 0, 1}, {0, 0, 0, 1.9}, {0, 0, 0, 2.71}}},
        {SimulationKind::BrightnessAttraction, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SimulationRun run(c.kind);
        SolutionHolder holder = Holding(Crowd(1));
        RandomGenerator random(2);
        for (const SimulationParameters& expected : c.passes) {
            const SimulationParameters& p = run.Parameters();
            EXPECT_DOUBLE_EQ(p.radius, expected.radius);
            EXPECT_DOUBLE_EQ(p.stepLimit, expected.stepLimit);
            EXPECT_DOUBLE_EQ(p.strength, expected.strength);
            EXPECT_DOUBLE_EQ(p.amplitude, expected.amplitude);
            ASSERT_TRUE(run.Step(holder, {image_, true, random}));
        }
        EXPECT_EQ(run.Passes(), static_cast<int>(c.passes.size()));
    }
}

// After 120 passes both step limits sit on their floors of 1 and 2 (10 × 0.95^45 is already below
// 1), and disperse strength has reached 100. Converge strength, closing only 5% of its gap per
// pass, is still short by about 90 × 0.95^120 ≈ 0.2.
TEST_F(SimulationRunTest, StepLimitsSettleAtTheirFloors) {
    SimulationRun disperse(SimulationKind::Disperse);
    SimulationRun converge(SimulationKind::Converge);
    SolutionHolder a = Holding({{300, 150, true}});
    SolutionHolder b = Holding({{300, 150, true}});
    RandomGenerator random(1);
    for (int pass = 0; pass < 120; ++pass) {
        disperse.Step(a, {image_, true, random});
        converge.Step(b, {image_, true, random});
    }
    EXPECT_EQ(disperse.Parameters().stepLimit, 1);
    EXPECT_NEAR(disperse.Parameters().strength, 100, 1e-6);
    EXPECT_EQ(converge.Parameters().stepLimit, 2);
    EXPECT_NEAR(converge.Parameters().radius, 150, 1e-6);
    EXPECT_NEAR(converge.Parameters().strength, 100, 0.5);  // it grows more slowly
    EXPECT_LT(converge.Parameters().strength, 100);
}

TEST_F(SimulationRunTest, PassesMakeTheDocumentedCallsWithRoundedValues) {
    // Three disperse passes are three single steps with the schedule's rounded step limits
    // 10, 10 (9.5 rounds to even) and 9; likewise for the other kinds.
    const Solution start = Crowd(4);
    for (SimulationKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        SimulationRun run(kind);
        SolutionHolder holder = Holding(start);
        RandomGenerator random(9);
        // Both generators share a seed, so equal results also require the run to take the same
        // draws in the same order as the manual calls.
        RandomGenerator manualRandom(9);
        Solution manual = start;
        for (int pass = 0; pass < 3; ++pass) {
            // Copied rather than referenced, because Step advances the schedule before the manual
            // call for this same pass reads it.
            const SimulationParameters p = run.Parameters();
            ASSERT_TRUE(run.Step(holder, {image_, false, random}));
            switch (kind) {
                case SimulationKind::Disperse:
                    manual =
                        DisperseSamples(manual, {50, RoundToInt(p.stepLimit), p.strength, 1, true},
                                        false, manualRandom);
                    break;
                case SimulationKind::Converge:
                    // Converge is a disperse with negated strength and the schedule's rounded
                    // radius instead of the fixed 50.
                    manual = DisperseSamples(
                        manual,
                        {RoundToInt(p.radius), RoundToInt(p.stepLimit), -p.strength, 1, true},
                        false, manualRandom);
                    break;
                case SimulationKind::AddNoise:
                    manual =
                        AddNoise(manual, true, RoundToInt(p.amplitude), 600, 300, manualRandom);
                    break;
                case SimulationKind::BrightnessAttraction:
                    manual = AttractToBrightness(manual, true, 1, image_);
                    break;
            }
            EXPECT_EQ(holder.GetSolution(), manual);
        }
    }
}

// Two runs from one seed must end identical. Locked samples must end where they started, and every
// sample must stay inside the 600 by 300 image. At least one unlocked sample must have moved after
// 12 passes.
TEST_F(SimulationRunTest, LockedSamplesNeverMoveAndRunsAreReproducible) {
    const Solution start = Crowd(7);
    for (SimulationKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        SolutionHolder first = Holding(start);
        SolutionHolder second = Holding(start);
        RandomGenerator randomA(31), randomB(31);
        SimulationRun runA(kind), runB(kind);
        for (int pass = 0; pass < 12; ++pass) {
            runA.Step(first, {image_, true, randomA});
            runB.Step(second, {image_, true, randomB});
        }
        EXPECT_EQ(first.GetSolution(), second.GetSolution());
        const Solution& end = first.View();
        ASSERT_EQ(end.size(), start.size());
        std::size_t moved = 0;
        for (std::size_t i = 0; i < start.size(); ++i) {
            if (!start[i].unlocked) {
                // Whole positions: even the noise's rounding leaves them as they were.
                EXPECT_EQ(end[i], start[i]);
            } else if (end[i] != start[i]) {
                ++moved;
            }
            EXPECT_GE(end[i].x, 0);
            EXPECT_LE(end[i].x, 599);
            EXPECT_GE(end[i].y, 0);
            EXPECT_LE(end[i].y, 299);
        }
        EXPECT_GT(moved, 0u);
    }
}

// On an empty holder, Step returns false without counting a pass or advancing the schedule.
// RunSimulation returns 0 and calls no callback, not even for the starting text.
TEST_F(SimulationRunTest, WithoutASolutionNothingHappens) {
    SolutionHolder empty;
    RandomGenerator random(1);
    SimulationRun run(SimulationKind::Disperse);
    EXPECT_FALSE(run.Step(empty, {image_, true, random}));
    EXPECT_EQ(run.Passes(), 0);
    EXPECT_EQ(run.Parameters().strength, 10);

    std::vector<std::string> log;
    const SimulationCallbacks callbacks{[&](std::string_view text) { log.emplace_back(text); },
                                        [&](int, const Solution&) {
                                            log.emplace_back("pass");
                                            return true;
                                        },
                                        [&] { log.emplace_back("finishing"); }};
    EXPECT_EQ(RunSimulation(SimulationKind::AddNoise, empty, {image_, true, random}, 5, callbacks),
              0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(empty.HasSolution());
}

// The callbacks come in a fixed order: the starting text, one pass callback per pass with the
// holder already updated, then finishing and the closing text. A false return ends the run after
// that pass: stopAfter 3 returns true for passes 1 and 2 and false for pass 3. A maxPasses of 0
// still makes one pass.
TEST_F(SimulationRunTest, RunSimulationMakesAtLeastOnePassAndStopsWhenAsked) {
    struct Case {
        const char* what;
        int maxPasses;
        int stopAfter;  // afterPass returns false from this pass on
        int expectedPasses;
    };
    const Case cases[] = {
        {"released during the first pass", 1000, 1, 1},
        {"released during the third pass", 1000, 3, 3},
        {"a batch of five", 5, 1000, 5},
        {"a limit below one still makes one pass", 0, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SolutionHolder holder = Holding(Crowd(3));
        RandomGenerator random(12);
        std::vector<std::string> log;
        const SimulationCallbacks callbacks{[&](std::string_view text) { log.emplace_back(text); },
                                            [&](int passes, const Solution& solution) {
                                                EXPECT_EQ(solution,
                                                          holder.View());  // already stored
                                                log.push_back("pass " + std::to_string(passes));
                                                return passes < c.stopAfter;
                                            },
                                            [&] { log.emplace_back("finishing"); }};
        const int passes = RunSimulation(SimulationKind::Disperse, holder, {image_, true, random},
                                         c.maxPasses, callbacks);
        EXPECT_EQ(passes, c.expectedPasses);
        std::vector<std::string> expected{"Dispersing samples..."};
        for (int pass = 1; pass <= c.expectedPasses; ++pass) {
            expected.push_back("pass " + std::to_string(pass));
        }
        expected.push_back("finishing");
        expected.push_back("Samples dispersed");
        EXPECT_EQ(log, expected);
    }
}

// Six batch passes with empty callbacks must equal six Step calls drawing from an identically
// seeded generator.
TEST_F(SimulationRunTest, RunSimulationEqualsStepByStep) {
    const Solution start = Crowd(5);
    SolutionHolder batch = Holding(start);
    RandomGenerator batchRandom(44);
    EXPECT_EQ(RunSimulation(SimulationKind::Converge, batch, {image_, true, batchRandom}, 6, {}),
              6);
    SolutionHolder stepped = Holding(start);
    RandomGenerator stepRandom(44);
    SimulationRun run(SimulationKind::Converge);
    for (int pass = 0; pass < 6; ++pass) {
        run.Step(stepped, {image_, true, stepRandom});
    }
    EXPECT_EQ(batch.GetSolution(), stepped.GetSolution());
}

}  // namespace
}  // namespace hv
