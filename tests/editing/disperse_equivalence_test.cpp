/*
 * Runs a list of named scenarios through both the grid-based DisperseSamples and
 * internal::DisperseSamplesReference and requires bit-identical results with the same number of
 * random draws. The scenarios cover uniform and clustered clouds, locked samples, piles on one
 * pixel, outliers with non-finite coordinates, half domes, converging settings, many radii and
 * large solutions. Each scenario's solution is rebuilt from a seeded layout generator so both
 * implementations see the same input. One test passes a single DisperseScratch through every
 * scenario in turn, and a last test guards against the scenarios being trivial.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/editing/disperse.h"
#include "core/editing/disperse_reference.h"
#include "random_solutions.h"

namespace hv {
namespace {

using testing::BitIdentical;
using testing::Cloud;
using testing::MakeCloud;

// The grid-based DisperseSamples must give exactly the plain double loop's results, random
// draws included, whatever the layout.
struct Scenario {
    std::string name;
    // The solution is made from the generator it is given, so the same seed gives the same
    // solution for both implementations.
    std::function<Solution(RandomGenerator&)> make;
    DisperseSettings settings;
    // False runs the scenario as a half dome; those scenarios build clouds 150 high.
    bool completeSphere = true;
};

Solution Cloudy(const Cloud& cloud, RandomGenerator& random) {
    return MakeCloud(cloud, random);
}

// `pile` samples on one pixel inside a cloud, spread through the index order.
Solution WithPile(Cloud cloud, std::size_t pile, Sample where, RandomGenerator& random) {
    Solution solution = MakeCloud(cloud, random);
    for (std::size_t i = 0; i < pile; ++i) {
        // The insertion index runs from 0 to size inclusive, so a pile sample can land at the end.
        // The size grows with each insert, and every pile sample takes two draws.
        const auto at =
            static_cast<std::size_t>(random.Next() * static_cast<float>(solution.size() + 1));
        solution.insert(solution.begin() + static_cast<long>(at),
                        Sample{where.x, where.y, random.Next() >= 0.2f});
    }
    return solution;
}

// Some samples far outside the image, or no numbers at all (damaged input).
Solution WithOutliers(Cloud cloud, RandomGenerator& random) {
    Solution solution = MakeCloud(cloud, random);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A mix of points left and right of the image, far above and below, huge values, NaN,
    // infinities, a repeated (-40, 150), and values on either side of -600.
    const Sample odd[] = {{-40, 150, true},  {640, 20, true},   {-40, 150, true},
                          {300, -700, true}, {2000, 310, true}, {1e12, -1e12, true},
                          {nan, 100, true},  {100, inf, true},  {-inf, -inf, false},
                          {-599, 150, true}, {-601, 151, true}, {-40, 151, false}};
    std::size_t at = 0;
    for (const Sample& sample : odd) {
        // The position steps by 7 modulo the growing size plus one; with an empty cloud the first
        // positions are 0, 1, 2, 1.
        at = (at + 7) % (solution.size() + 1);
        solution.insert(solution.begin() + static_cast<long>(at), sample);
    }
    return solution;
}

std::vector<Scenario> Scenarios() {
    // The third value is positive when dispersing and negative when converging; the last flag is
    // the one the "locked ones moving too" scenario turns off.
    const DisperseSettings disperse{50, 10, 10, 1, true};
    const DisperseSettings converge{55, 10, -10, 1, true};
    std::vector<Scenario> scenarios;
    auto add = [&](std::string name, std::function<Solution(RandomGenerator&)> make,
                   DisperseSettings settings, bool completeSphere = true) {
        scenarios.push_back({std::move(name), std::move(make), settings, completeSphere});
    };
    for (std::size_t count : {1u, 2u, 7u, 64u, 200u, 1500u}) {
        add(
            "uniform whole " + std::to_string(count),
            [=](RandomGenerator& r) { return Cloudy({.count = count}, r); }, disperse);
    }
    add(
        "uniform with fractions",
        [](RandomGenerator& r) { return Cloudy({.count = 800, .whole = false}, r); }, disperse);
    add(
        "dense whole, many on shared pixels",
        [](RandomGenerator& r) {
            return Cloudy({.count = 1200, .left = 250, .top = 120, .width = 40, .height = 30}, r);
        },
        disperse);
    add(
        "clusters with locked samples",
        [](RandomGenerator& r) {
            return Cloudy({.count = 900, .lockedShare = 0.3, .clusters = 12, .clusterSpread = 3},
                          r);
        },
        disperse);
    add("clusters, locked ones moving too",
        [](RandomGenerator& r) {
            return Cloudy({.count = 900, .lockedShare = 0.3, .clusters = 12, .clusterSpread = 3},
                          r);
        },
        {50, 10, 10, 1, false});
    add(
        "all locked",
        [](RandomGenerator& r) {
            return Cloudy({.count = 300, .lockedShare = 1.0, .clusters = 4}, r);
        },
        disperse);
    // Pile sizes 15, 16 and 17 sit on either side of 16.
    for (std::size_t pile : {2u, 15u, 16u, 17u, 60u}) {
        add(
            "a pile of " + std::to_string(pile) + " on one pixel",
            [=](RandomGenerator& r) {
                return WithPile({.count = 400, .lockedShare = 0.1}, pile, {300, 150, true}, r);
            },
            disperse);
    }
    add(
        "two large piles within reach",
        [](RandomGenerator& r) {
            Solution s = WithPile({.count = 200}, 40, {100, 100, true}, r);
            // A zero-count cloud makes the solution just the pile; it draws from the same
            // generator right after the first pile.
            Solution more = WithPile({.count = 0}, 30, {120, 110, true}, r);
            s.insert(s.begin() + 50, more.begin(), more.end());
            return s;
        },
        disperse);
    add(
        "everything on one pixel",
        [](RandomGenerator& r) {
            return WithPile({.count = 0}, 120, {0, 299, true}, r);
        },
        disperse);
    add(
        "half dome",
        [](RandomGenerator& r) {
            return Cloudy({.count = 700, .height = 150, .lockedShare = 0.2, .clusters = 8}, r);
        },
        disperse, false);
    add(
        "half dome converging",
        [](RandomGenerator& r) {
            return Cloudy({.count = 700, .height = 150, .whole = false, .clusters = 8}, r);
        },
        converge, false);
    add(
        "converging",
        [](RandomGenerator& r) {
            return Cloudy({.count = 1000, .lockedShare = 0.1, .clusters = 20}, r);
        },
        converge);
    add("converging far",
        [](RandomGenerator& r) {
            return Cloudy({.count = 600, .whole = false, .lockedShare = 0.1}, r);
        },
        {150, 2, -95, 1, true});
    // The radii run from 0 to far beyond the 600-pixel image width.
    for (int radius : {0, 1, 2, 3, 17, 400, 5000}) {
        add("radius " + std::to_string(radius),
            [](RandomGenerator& r) {
                return Cloudy(
                    {.count = 500, .lockedShare = 0.1, .clusters = 30, .clusterSpread = 4}, r);
            },
            {radius, 10, 10, 1, true});
    }
    add(
        "samples outside the image",
        [](RandomGenerator& r) { return WithOutliers({.count = 300, .clusters = 10}, r); },
        disperse);
    add("outliers within long reach of a large pile",
        [](RandomGenerator& r) {
            Solution s = WithOutliers({.count = 100, .clusters = 5}, r);
            Solution pile = WithPile({.count = 0}, 20, {300, 150, true}, r);
            s.insert(s.begin() + 30, pile.begin(), pile.end());
            return s;
        },
        {5000, 1000, 10, 1, true});
    add(
        "only outliers", [](RandomGenerator& r) { return WithOutliers({.count = 0}, r); },
        disperse);
    add(
        "outliers, converging half dome",
        [](RandomGenerator& r) {
            return WithOutliers({.count = 300, .height = 150, .clusters = 10}, r);
        },
        converge, false);
    add("several steps",
        [](RandomGenerator& r) {
            return Cloudy({.count = 600, .lockedShare = 0.2, .clusters = 15, .clusterSpread = 2},
                          r);
        },
        {50, 10, 40, 4, true});
    add("strong push into the walls",
        [](RandomGenerator& r) {
            return Cloudy({.count = 400, .left = 560, .top = 260, .width = 40, .height = 40}, r);
        },
        {50, 30, 100, 3, true});
    // Large solutions take the per-offset table of pushes; these check it as well.
    add(
        "large uniform whole", [](RandomGenerator& r) { return Cloudy({.count = 2500}, r); },
        disperse);
    add(
        "large, clustered, locked, with piles and outliers",
        [](RandomGenerator& r) {
            Solution s = WithOutliers({.count = 2100, .lockedShare = 0.2, .clusters = 40}, r);
            Solution pile = WithPile({.count = 0}, 25, {598, 3, true}, r);
            s.insert(s.begin() + 700, pile.begin(), pile.end());
            return s;
        },
        disperse);
    add(
        "large, converging half dome with fractions",
        [](RandomGenerator& r) {
            return Cloudy({.count = 2300, .height = 150, .whole = false, .clusters = 25}, r);
        },
        converge, false);
    add("large, densely packed, pushed hard",
        [](RandomGenerator& r) {
            return Cloudy({.count = 2200, .left = 100, .top = 100, .width = 60, .height = 40}, r);
        },
        {50, 30, 90, 2, true});
    // Radii 256 and 257 sit on either side of 256.
    for (int radius : {2, 256, 257}) {
        add("large, radius " + std::to_string(radius),
            [](RandomGenerator& r) {
                return Cloudy({.count = 2100, .lockedShare = 0.1, .clusters = 50}, r);
            },
            {radius, 10, 10, 1, true});
    }
    return scenarios;
}

// Each seed builds one layout, and both implementations get generators seeded alike and apart from
// the layout generator.
TEST(DisperseEquivalenceTest, GridMatchesThePlainLoopBitForBit) {
    for (const Scenario& scenario : Scenarios()) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(scenario.name + ", seed " + std::to_string(seed));
            RandomGenerator layout(seed);
            const Solution solution = scenario.make(layout);
            RandomGenerator gridRandom(seed * 7919u);
            RandomGenerator plainRandom(seed * 7919u);
            const Solution grid =
                DisperseSamples(solution, scenario.settings, scenario.completeSphere, gridRandom);
            const Solution plain = internal::DisperseSamplesReference(
                solution, scenario.settings, scenario.completeSphere, plainRandom);
            EXPECT_TRUE(BitIdentical(grid, plain));
            // The same number of draws was taken.
            EXPECT_EQ(gridRandom.Next(), plainRandom.Next());
        }
    }
}

TEST(DisperseEquivalenceTest, AScratchReusedAcrossDifferentCallsChangesNothing) {
    // One scratch through every scenario in turn, as the passes of a press reuse it: nothing of
    // an earlier call may leak into a later one.
    DisperseScratch scratch;
    // The same layout seed is used for every scenario, so only the scratch carries anything from
    // one call to the next.
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        RandomGenerator layout(4);
        const Solution solution = scenario.make(layout);
        RandomGenerator reusedRandom(99);
        RandomGenerator plainRandom(99);
        const Solution reused = DisperseSamples(solution, scenario.settings,
                                                scenario.completeSphere, reusedRandom, scratch);
        const Solution plain = internal::DisperseSamplesReference(
            solution, scenario.settings, scenario.completeSphere, plainRandom);
        EXPECT_TRUE(BitIdentical(reused, plain));
        EXPECT_EQ(reusedRandom.Next(), plainRandom.Next());
    }
}

TEST(DisperseEquivalenceTest, ScenariosReallyExerciseSharedPixelsAndMovement) {
    // Guards the test above against passing trivially: the piles draw random offsets, and the
    // solutions move.
    RandomGenerator layout(1);
    const Solution pile = WithPile({.count = 400}, 60, {300, 150, true}, layout);
    RandomGenerator random(5);
    const Solution moved = DisperseSamples(pile, {50, 10, 10, 1, true}, true, random);
    // A differing next draw shows that the disperse call drew random numbers.
    EXPECT_NE(random.Next(), RandomGenerator(5).Next());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < pile.size(); ++i) {
        changed += pile[i] == moved[i] ? 0 : 1;
    }
    // More than half the samples ended up different, so the comparison above is not between
    // unchanged copies.
    EXPECT_GT(changed, pile.size() / 2);
}

}  // namespace
}  // namespace hv
