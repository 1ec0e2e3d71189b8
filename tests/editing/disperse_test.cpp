#include "core/editing/disperse.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Shorthand for one step as the toolbar makes it, with the given reach, limit and strength.
DisperseSettings Step(int radius, int maxStep, double strength) {
    return {radius, maxStep, strength, 1, true};
}

Solution DisperseOnce(const Solution& solution, DisperseSettings settings,
                      bool completeSphere = true, std::uint32_t seed = 1) {
    RandomGenerator random(seed);
    return DisperseSamples(solution, settings, completeSphere, random);
}

TEST(DisperseTest, SamplesWithinReachPushEachOtherApart) {
    // Distance 5, strength 10: each moves 10 / 5 = 2 pixels away from the other.
    const Solution pair{{300, 150, true}, {303, 154, true}};
    const Solution moved = DisperseOnce(pair, Step(50, 10, 10));
    EXPECT_DOUBLE_EQ(moved[0].x, 300 - 1.2);
    EXPECT_DOUBLE_EQ(moved[0].y, 150 - 1.6);
    EXPECT_DOUBLE_EQ(moved[1].x, 303 + 1.2);
    EXPECT_DOUBLE_EQ(moved[1].y, 154 + 1.6);

    // The step limit caps each axis.
    const Solution capped = DisperseOnce({{300, 150, true}, {305, 150, true}}, Step(50, 1, 10));
    EXPECT_EQ(capped[0].x, 299);
    EXPECT_EQ(capped[1].x, 306);

    // Converging pulls them together by the same amount.
    const Solution pulled = DisperseOnce({{300, 150, true}, {305, 150, true}}, Step(50, 10, -10));
    EXPECT_EQ(pulled[0].x, 302);
    EXPECT_EQ(pulled[1].x, 303);
}

TEST(DisperseTest, SamplesOutOfReachDoNotInteract) {
    struct Case {
        const char* what;
        Solution solution;
        DisperseSettings settings;
    };
    const Case cases[] = {
        {"distance 50 with radius 50", {{275, 150, true}, {325, 150, true}}, Step(50, 10, 10)},
        {"distance 60 with radius 50", {{300, 120, true}, {300, 180, true}}, Step(50, 10, -10)},
        {"radius 0 reaches nothing, not even a sample on the same pixel",
         {{300, 150, true}, {300, 150, true}, {301, 150, true}},
         Step(0, 10, 10)},
        {"a negative radius reaches nothing",
         {{300, 150, true}, {301, 150, true}},
         Step(-50, 10, 10)},
        {"a step limit of 0 moves nothing", {{300, 150, true}, {301, 150, true}}, Step(50, 0, 10)},
        {"a negative step limit moves nothing",
         {{300, 150, true}, {301, 150, true}},
         Step(50, -4, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DisperseOnce(c.solution, c.settings), c.solution);
    }
}

TEST(DisperseTest, EdgesPushFromMirrorImagesHalfAPixelOutside) {
    struct Case {
        const char* what;
        Sample sample;
        bool completeSphere;
        double dx, dy;
    };
    // A lone sample 10 pixels inside an edge meets its mirror image 21 pixels away.
    const double push = 10.0 / 21.0;
    const Case cases[] = {
        {"left edge", {10, 150, true}, true, push, 0},
        {"right edge", {590, 150, true}, true, -push, 0},
        {"top edge", {300, 10, true}, true, 0, push},
        {"bottom edge, full dome", {300, 290, true}, true, 0, -push},
        {"bottom edge, half dome", {300, 140, true}, false, 0, -push},
        {"a corner feels both edges", {10, 10, true}, true, push, push},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Solution moved = DisperseOnce({c.sample}, Step(50, 10, 10), c.completeSphere);
        EXPECT_DOUBLE_EQ(moved[0].x, c.sample.x + c.dx);
        EXPECT_DOUBLE_EQ(moved[0].y, c.sample.y + c.dy);
    }
    // Converging has no edge term.
    EXPECT_EQ(DisperseOnce({{10, 10, true}}, Step(50, 10, -10)), (Solution{{10, 10, true}}));
}

TEST(DisperseTest, EdgesAreWallsWithoutWrap) {
    // A strong pull from a locked neighbour on the edge overshoots it; the clamp stops the
    // sample on the edge, and nothing wraps across the seam.
    struct Case {
        const char* what;
        Sample mover, anchor;
        bool completeSphere;
        Sample expected;
    };
    const Case cases[] = {
        {"left", {1, 150, true}, {0, 150, false}, true, {0, 150, true}},
        {"right", {598, 150, true}, {599, 150, false}, true, {599, 150, true}},
        {"top", {300, 1, true}, {300, 0, false}, true, {300, 0, true}},
        {"bottom, full dome", {300, 298, true}, {300, 299, false}, true, {300, 299, true}},
        {"bottom, half dome", {300, 148, true}, {300, 149, false}, false, {300, 149, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Solution moved =
            DisperseOnce({c.mover, c.anchor}, Step(50, 30, -100), c.completeSphere);
        EXPECT_EQ(moved, (Solution{c.expected, c.anchor}));
    }

    // A crowd in a corner, pushed hard, stays inside the image.
    Solution crowd;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            crowd.push_back({595.0 + i, 294.0 + j, true});
        }
    }
    for (const Sample& sample : DisperseOnce(crowd, {50, 30, 100, 5, true})) {
        EXPECT_GE(sample.x, 0);
        EXPECT_LE(sample.x, 599);
        EXPECT_GE(sample.y, 0);
        EXPECT_LE(sample.y, 299);
    }
}

TEST(DisperseTest, SamplesOnOnePixelTakeRandomOffsetsInTheirOrder) {
    const Solution pair{{300, 150, true}, {300.4, 149.8, true}};
    RandomGenerator random(77);
    const Solution moved = DisperseSamples(pair, Step(50, 10, 10), true, random);
    // Sample 0 draws for its partner first (x before y), then sample 1 for its own.
    RandomGenerator expected(77);
    const double dx0 = 2.0 * expected.Next() - 0.5;
    const double dy0 = 2.0 * expected.Next() - 0.5;
    const double dx1 = 2.0 * expected.Next() - 0.5;
    const double dy1 = 2.0 * expected.Next() - 0.5;
    EXPECT_EQ(moved[0].x, 300 + dx0);
    EXPECT_EQ(moved[0].y, 150 + dy0);
    EXPECT_EQ(moved[1].x, 300.4 + dx1);
    EXPECT_EQ(moved[1].y, 149.8 + dy1);
    EXPECT_EQ(random.Next(), expected.Next());  // no further draws
    for (double offset : {dx0, dy0, dx1, dy1}) {
        EXPECT_GE(offset, -0.5);
        EXPECT_LT(offset, 1.5);
    }
}

TEST(DisperseTest, LockedSamplesStayButStillPushAndPull) {
    const Solution solution{{300, 150, false}, {305, 150, true}, {305, 150, false}};
    RandomGenerator random(5);
    const Solution moved = DisperseSamples(solution, Step(50, 10, 10), true, random);
    EXPECT_EQ(moved[0], solution[0]);
    EXPECT_EQ(moved[2], solution[2]);
    // Sample 1 is pushed by 0 (2 px right) and draws one offset for its locked twin.
    RandomGenerator expected(5);
    const double dx = 2.0 * expected.Next() - 0.5;
    EXPECT_DOUBLE_EQ(moved[1].x, 305 + (2.0 + dx));

    // Converging pulls towards a locked sample, which stays.
    const Solution pulled = DisperseOnce({{300, 150, false}, {310, 150, true}}, Step(50, 10, -10));
    EXPECT_EQ(pulled[0], (Sample{300, 150, false}));
    EXPECT_EQ(pulled[1].x, 309);

    // With onlyUnlocked off, locked samples move as well.
    const Solution all =
        DisperseOnce({{300, 150, false}, {305, 150, true}}, {50, 10, 10, 1, false});
    EXPECT_EQ(all[0].x, 298);
    EXPECT_EQ(all[1].x, 307);
}

TEST(DisperseTest, RepeatsForEachIterationAndReportsEveryStep) {
    const Solution pair{{300, 150, true}, {305, 150, true}};
    std::vector<Solution> steps;
    RandomGenerator random(3);
    const Solution moved = DisperseSamples(pair, {50, 10, 10, 3, true}, true, random,
                                           [&](const Solution& s) { steps.push_back(s); });
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps.back(), moved);
    // Three single steps give the same as one call of three.
    Solution again = pair;
    for (int i = 0; i < 3; ++i) {
        again = DisperseOnce(again, Step(50, 10, 10));
        EXPECT_EQ(again, steps[static_cast<std::size_t>(i)]);
    }

    int calls = 0;
    RandomGenerator untouched(9);
    EXPECT_TRUE(DisperseSamples({}, Step(50, 10, 10), true, untouched, [&](const Solution&) {
                    ++calls;
                }).empty());
    EXPECT_EQ(DisperseSamples(pair, {50, 10, 10, 0, true}, true, untouched), pair);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(untouched.Next(), RandomGenerator(9).Next());
}

}  // namespace
}  // namespace hv
