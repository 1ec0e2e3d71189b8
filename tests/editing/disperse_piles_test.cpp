#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/editing/disperse.h"
#include "core/editing/disperse_reference.h"
#include "core/editing/repulsion_solver.h"
#include "random_solutions.h"

namespace hv {
namespace {

using testing::Cloud;
using testing::MakeCloud;

// Piles too large to sum one by one are summed pixel by pixel: the results may differ from the
// plain double loop's by the rounding of the sums alone, and the random draws are the same.
constexpr double kTolerance = 1e-9;  // pixels

// `total` samples spread over `pixels` pixels of a patch, in random index order, some locked.
Solution Piled(std::size_t total, int pixels, Sample corner, double size, double lockedShare,
               RandomGenerator& random) {
    Solution where;
    for (int p = 0; p < pixels; ++p) {
        where.push_back({std::floor(corner.x + random.Next() * size),
                         std::floor(corner.y + random.Next() * size), true});
    }
    Solution solution;
    for (std::size_t i = 0; i < total; ++i) {
        Sample sample = where[static_cast<std::size_t>(random.Next() * static_cast<float>(pixels))];
        sample.unlocked = random.Next() >= lockedShare;
        solution.push_back(sample);
    }
    return solution;
}

// Piles among other samples: single ones, small groups, and damaged positions far outside
// (whose sums the plain loop's order still gives).
Solution Mixed(RandomGenerator& random) {
    Solution solution = Piled(2600, 5, {280, 140}, 30, 0.1, random);
    const Solution around = MakeCloud({.count = 500,
                                       .left = 240,
                                       .top = 100,
                                       .width = 120,
                                       .height = 100,
                                       .clusters = 20,
                                       .clusterSpread = 2},
                                      random);
    for (std::size_t i = 0; i < around.size(); ++i) {
        solution.insert(solution.begin() + static_cast<long>((i * 7919) % solution.size()),
                        around[i]);
    }
    for (const Sample odd :
         {Sample{-3000, 150, true}, Sample{1e9, 10, true}, Sample{400, -650, true}}) {
        solution.insert(solution.begin() + 100, odd);
    }
    return solution;
}

struct Scenario {
    std::string name;
    std::function<Solution(RandomGenerator&)> make;
    DisperseSettings settings;
    bool completeSphere = true;
};

std::vector<Scenario> Scenarios() {
    return {
        {"converging into a few pixels",
         [](RandomGenerator& r) {
             return Piled(3000, 6, {300, 150}, 20, 0.1, r);
         },
         {55, 10, -10, 1, true}},
        {"late converge pass, wide reach",
         [](RandomGenerator& r) {
             return Piled(3200, 40, {250, 100}, 90, 0.0, r);
         },
         {150, 2, -95, 1, true}},
        {"reach beyond the push table",
         [](RandomGenerator& r) {
             return Piled(2500, 12, {100, 50}, 200, 0.0, r);
         },
         {300, 5, -50, 1, true}},
        {"dispersing piles at an edge",
         [](RandomGenerator& r) {
             return Piled(2500, 4, {590, 290}, 10, 0.2, r);
         },
         {50, 10, 10, 1, true}},
        {"locked ones moving too, half dome",
         [](RandomGenerator& r) {
             return Piled(2500, 8, {100, 120}, 25, 0.3, r);
         },
         {55, 10, -40, 1, false},
         false},
        {"piles among singles, small groups and outliers", Mixed, {55, 10, -10, 1, true}},
        {"piles among others, dispersing", Mixed, {50, 10, 10, 1, true}},
    };
}

TEST(DispersePilesTest, PilesSummedAsAWholeFollowThePlainLoopWithinRounding) {
    for (const Scenario& scenario : Scenarios()) {
        for (std::uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE(scenario.name + ", seed " + std::to_string(seed));
            RandomGenerator layout(seed);
            const Solution solution = scenario.make(layout);

            // The scenario really takes the road under test.
            internal::RepulsionSolver solver;
            RandomGenerator probe(1);
            solver.Compute(
                solution,
                {scenario.settings.radius, scenario.settings.strength,
                 scenario.settings.onlyUnlocked, scenario.completeSphere ? 601.0 : 301.0},
                probe);
            ASSERT_TRUE(solver.SummedPiles());

            RandomGenerator fastRandom(seed * 31u);
            RandomGenerator plainRandom(seed * 31u);
            const Solution fast =
                DisperseSamples(solution, scenario.settings, scenario.completeSphere, fastRandom);
            const Solution plain = internal::DisperseSamplesReference(
                solution, scenario.settings, scenario.completeSphere, plainRandom);
            ASSERT_EQ(fast.size(), plain.size());
            std::size_t moved = 0;
            for (std::size_t i = 0; i < fast.size(); ++i) {
                EXPECT_NEAR(fast[i].x, plain[i].x, kTolerance) << "sample " << i;
                EXPECT_NEAR(fast[i].y, plain[i].y, kTolerance) << "sample " << i;
                EXPECT_EQ(fast[i].unlocked, plain[i].unlocked);
                moved += solution[i] == plain[i] ? 0 : 1;
            }
            EXPECT_GT(moved, solution.size() / 2);
            // The same draws were taken, in the same number.
            EXPECT_EQ(fastRandom.Next(), plainRandom.Next());
        }
    }
}

TEST(DispersePilesTest, APileAloneMatchesThePlainLoopBitForBit) {
    // With nothing else within reach a member's sum is its random offsets alone, which add up
    // exactly in any order.
    RandomGenerator layout(3);
    const Solution solution = Piled(2100, 1, {300, 150}, 1, 0.1, layout);
    RandomGenerator fastRandom(8);
    RandomGenerator plainRandom(8);
    const Solution fast = DisperseSamples(solution, {55, 10, -10, 1, true}, true, fastRandom);
    const Solution plain =
        internal::DisperseSamplesReference(solution, {55, 10, -10, 1, true}, true, plainRandom);
    EXPECT_TRUE(testing::BitIdentical(fast, plain));
}

}  // namespace
}  // namespace hv
