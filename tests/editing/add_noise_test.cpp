/*
 * Checks AddNoise, which returns a copy of a solution with samples moved by random offsets of at
 * most the amplitude, rounded to whole pixels and clamped to the image. The tests fix the random
 * draws as x then y, one pair per moved sample and none for a skipped one. Locked samples are only
 * rounded when onlyUnlocked is set. An empty solution or a zero-size image takes no draws and
 * gives back its input.
 */
#include "core/editing/add_noise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "random_solutions.h"

namespace hv {
namespace {

// round(before) may differ from before by 0.5, and the moved value is rounded again, so a move of
// at most the amplitude can show as amplitude + 1.
TEST(AddNoiseTest, MovesEachCoordinateByAtMostTheAmplitudeToWholeClampedPixels) {
    RandomGenerator layout(11);
    const Solution solution = testing::MakeCloud({.count = 2000, .whole = false}, layout);
    for (int amplitude : {1, 4, 10}) {
        SCOPED_TRACE(amplitude);
        RandomGenerator random(3);
        const Solution noisy = AddNoise(solution, true, amplitude, 600, 300, random);
        ASSERT_EQ(noisy.size(), solution.size());
        bool anyMoved = false;
        for (std::size_t i = 0; i < noisy.size(); ++i) {
            const Sample& before = solution[i];
            const Sample& after = noisy[i];
            EXPECT_EQ(after.x, std::round(after.x));
            EXPECT_EQ(after.y, std::round(after.y));
            EXPECT_LE(std::abs(after.x - std::round(before.x)), amplitude + 1);
            EXPECT_LE(std::abs(after.y - std::round(before.y)), amplitude + 1);
            EXPECT_GE(after.x, 0);
            EXPECT_LE(after.x, 599);
            EXPECT_GE(after.y, 0);
            EXPECT_LE(after.y, 299);
            anyMoved = anyMoved || after.x != std::round(before.x);
        }
        EXPECT_TRUE(anyMoved);
    }
}

// From whole positions, an offset in [-1, 1] rounds to at most one pixel, so 300 becomes 299 to
// 301.
TEST(AddNoiseTest, AmplitudeOneChangesWholePositionsByAtMostOnePixel) {
    const Solution solution(500, Sample{300, 150, true});
    RandomGenerator random(8);
    for (const Sample& sample : AddNoise(solution, true, 1, 600, 300, random)) {
        EXPECT_LE(std::abs(sample.x - 300), 1);
        EXPECT_LE(std::abs(sample.y - 150), 1);
    }
}

// With amplitude 10, a sample at x 0 stays below 20 and one at x 599 stays above 579, so none
// jumps to the far side.
TEST(AddNoiseTest, EdgesAreWallsWithoutWrap) {
    const Solution corners{{0, 0, true}, {599, 299, true}, {0, 149, true}};
    RandomGenerator random(21);
    for (int pass = 0; pass < 50; ++pass) {
        for (const Sample& sample : AddNoise(corners, true, 10, 600, 150, random)) {
            EXPECT_GE(sample.x, 0);
            EXPECT_LE(sample.x, 599);
            EXPECT_GE(sample.y, 0);
            EXPECT_LE(sample.y, 149);  // a full-dome position is clamped into the half dome
            EXPECT_TRUE(sample.x < 20 || sample.x > 579);  // never wrapped across the seam
        }
    }
}

TEST(AddNoiseTest, LockedSamplesAreRoundedButNotMovedAndDrawNothing) {
    const Solution solution{
        {10.5, 20.5, false}, {100, 100, true}, {11.5, 21.4, false}, {200, 100, true}};
    RandomGenerator random(4);
    const Solution noisy = AddNoise(solution, true, 5, 600, 300, random);
    EXPECT_EQ(noisy[0], (Sample{10, 20, false}));  // halves to even
    EXPECT_EQ(noisy[2], (Sample{12, 21, false}));
    // The unlocked samples take the same draws as they would without the locked ones.
    RandomGenerator alone(4);
    const Solution unlockedOnly = AddNoise({solution[1], solution[3]}, true, 5, 600, 300, alone);
    EXPECT_EQ(noisy[1], unlockedOnly[0]);
    EXPECT_EQ(noisy[3], unlockedOnly[1]);
    // Equal next draws show that the locked samples consumed no random numbers.
    EXPECT_EQ(random.Next(), alone.Next());

    // With onlyUnlocked off, locked samples are jittered too.
    RandomGenerator all(4);
    const Solution everything = AddNoise(solution, false, 5, 600, 300, all);
    EXPECT_NE(everything[1], noisy[1]);  // sample 0 drew first
}

TEST(AddNoiseTest, FollowsTheDrawsXBeforeY) {
    RandomGenerator random(99);
    const Solution noisy = AddNoise({{300, 150, true}}, true, 7, 600, 300, random);
    RandomGenerator expected(99);
    const double u1 = expected.Next();
    const double u2 = expected.Next();
    // The offset is (2u - 1) times the amplitude, here from -7 to 7, rounded in the current
    // rounding mode, which by default sends ties to even.
    EXPECT_EQ(noisy[0].x, std::nearbyint(300 + (2 * u1 - 1) * 7));
    EXPECT_EQ(noisy[0].y, std::nearbyint(150 + (2 * u2 - 1) * 7));
}

TEST(AddNoiseTest, IsReproducibleAndLeavesNoSolutionAlone) {
    RandomGenerator layout(2);
    const Solution solution = testing::MakeCloud({.count = 300, .lockedShare = 0.3}, layout);
    RandomGenerator a(17), b(17);
    EXPECT_EQ(AddNoise(solution, true, 3, 600, 300, a), AddNoise(solution, true, 3, 600, 300, b));

    RandomGenerator untouched(5);
    EXPECT_TRUE(AddNoise({}, true, 3, 600, 300, untouched).empty());
    const Solution one{{12.5, 3.25, true}};
    EXPECT_EQ(AddNoise(one, true, 3, 0, 0, untouched), one);  // no image
    // Neither call drew a number, so the generator is still at its first value.
    EXPECT_EQ(untouched.Next(), RandomGenerator(5).Next());
}

}  // namespace
}  // namespace hv
