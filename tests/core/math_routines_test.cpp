/*
 * Checks small numeric helpers. Region clamps a value, giving the upper limit when the limits
 * cross and the whole-number midpoint for NaN. LerpArray gives no value for arrays of different
 * lengths. Distance2D returns the distance or its square, and AddCosineBump and FindPeaks build
 * and read a 240-entry histogram.
 */
#include "core/math_routines.h"

#include <gtest/gtest.h>

#include <limits>

namespace hv {
namespace {

TEST(MathRoutinesTest, RegionClampsAndPrefersTheUpperLimitWhenTheyCross) {
    EXPECT_EQ(Region(5, 0, 3), 3);
    EXPECT_EQ(Region(-1, 0, 3), 0);
    EXPECT_EQ(Region(2.5, 0, 3), 2.5);
    EXPECT_EQ(Region(7, 10, 5), 5);
    // A value that is no number gives the whole-number midpoint.
    EXPECT_EQ(Region(std::numeric_limits<double>::quiet_NaN(), 0, 599), 299);
}

TEST(MathRoutinesTest, LerpAndLerpArray) {
    EXPECT_EQ(Lerp(10, 20, 0.25), 12.5);
    const std::vector<double> a{0, 10}, b{10, 30}, shorter{1};
    EXPECT_EQ(LerpArray(a, b, 0.5), (std::vector<double>{5, 20}));
    EXPECT_FALSE(LerpArray(a, shorter, 0.5).has_value());
}

TEST(MathRoutinesTest, DistanceAndMultiples) {
    EXPECT_EQ(Distance2D({0, 0}, {3, 4}, true), 5);
    EXPECT_EQ(Distance2D({0, 0}, {3, 4}, false), 25);
    EXPECT_TRUE(IsMultipleOf(4, 2));
    EXPECT_FALSE(IsMultipleOf(5, 2));
    EXPECT_TRUE(IsMultipleOf(0, 2));
    // Zero counts as a multiple of 2, but no number counts as a multiple of 0.
    EXPECT_FALSE(IsMultipleOf(4, 0));
}

TEST(MathRoutinesTest, ArraySumAndMax) {
    const std::vector<double> values{3, 9, 2, 9};
    EXPECT_EQ(ArraySum(values), 23);
    EXPECT_EQ(ArrayMax(values), 9);
    EXPECT_EQ(ArraySum({}), 0);
    EXPECT_EQ(ArrayMax({}), 0);
}

TEST(MathRoutinesTest, CosineBumpIsARaisedCosineCutAtTheEnds) {
    std::vector<double> histogram(240, 0.0);
    // With centre 80, height 10 and half-width 20, the raised cosine gives 10 × (1 + cos 90°) / 2
    // = 5 at 70 and reaches 0 at 60 and 100.
    AddCosineBump(histogram, 80, 10, 20);
    EXPECT_DOUBLE_EQ(histogram[80], 10);
    EXPECT_NEAR(histogram[70], 5, 1e-12);
    EXPECT_NEAR(histogram[60], 0, 1e-12);
    EXPECT_EQ(histogram[59], 0);
    EXPECT_EQ(histogram[101], 0);
    std::vector<double> edge(240, 0.0);
    AddCosineBump(edge, 5, 10, 20);  // runs off the left end without wrapping
    EXPECT_DOUBLE_EQ(edge[5], 10);
    EXPECT_EQ(edge[239], 0);
}

TEST(MathRoutinesTest, PeaksRiseOnTheLeftAndDoNotFallOnTheRight) {
    // Index 2 rises from 1, and the equal 3 after it is no fall, while index 3 does not rise from
    // its left neighbour; index 5, the last one, rises from 1.
    EXPECT_EQ(FindPeaks(std::vector<double>{5, 1, 3, 3, 1, 2}),
              (std::vector<std::size_t>{2, 5}));
    EXPECT_TRUE(FindPeaks(std::vector<double>{4, 3, 2}).empty());  // index 0 is never a peak
    std::vector<double> twoBumps(240, 0.0);
    AddCosineBump(twoBumps, 10, 10, 20);
    AddCosineBump(twoBumps, 14, 10, 20);
    // Centres 4 apart overlap into one hump with a single top.
    EXPECT_EQ(FindPeaks(twoBumps).size(), 1u);
}

}  // namespace
}  // namespace hv
