#include "core/editing/sample_edits.h"

#include <gtest/gtest.h>

#include <string>

namespace hv {
namespace {

TEST(NearestUnlockedSampleTest, PicksTheNearestUnlockedSampleStrictlyWithinTheRadius) {
    const Solution solution{
        {100, 100, false},  // 0: locked and right on the point
        {110, 100, true},   // 1: 10 away
        {100, 92, true},    // 2: 8 away
        {100, 108, true},   // 3: 8 away as well, later index
        {300, 40, true},    // 4: alone
        {315, 40, true},    // 5: 15 from (300, 40)... and 0 from (315, 40)
    };
    struct Case {
        int x, y, radius;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {100, 100, 15, 2},            // locked 0 ignored; 2 and 3 tie, the lower index wins
        {100, 100, 8, std::nullopt},  // distance 8 with radius 8 is out of reach
        {100, 100, 9, 2},
        {310, 40, 15, 5},             // 5 is 5 away, 4 is 10 away
        {285, 40, 15, std::nullopt},  // 4 is exactly 15 away
        {300, 40, 0, std::nullopt},   // radius 0 reaches nothing, not even a sample on the point
        {300, 40, -5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ") r " << c.radius);
        EXPECT_EQ(NearestUnlockedSample(solution, c.x, c.y, c.radius), c.expected);
    }
    EXPECT_EQ(NearestUnlockedSample({}, 0, 0, 15), std::nullopt);
}

TEST(NearestUnlockedSampleTest, MeasuresFromTheExactPositionNotTheRoundedOne) {
    // Rounded, sample 0 would sit on (10, 10); exactly, sample 1 is nearer.
    const Solution solution{{10.4, 10, true}, {9.8, 10, true}};
    EXPECT_EQ(NearestUnlockedSample(solution, 10, 10, 15), 1u);
}

TEST(AddSampleTest, StartsASolutionAppendsAndKeepsFractions) {
    SolutionHolder holder;
    ASSERT_TRUE(AddSample(holder, 12.75, 30.5, 600, 300).ok());
    ASSERT_TRUE(AddSample(holder, 599, 299, 600, 300).ok());
    EXPECT_EQ(holder.GetSolution(), (Solution{{12.75, 30.5, true}, {599, 299, true}}));
}

TEST(AddSampleTest, ClampsAPositionOutsideTheImageOntoItsEdge) {
    SolutionHolder holder;
    ASSERT_TRUE(AddSample(holder, -4.5, 170.25, 600, 150).ok());
    ASSERT_TRUE(AddSample(holder, 650, -1, 600, 150).ok());
    EXPECT_EQ(holder.GetSolution(), (Solution{{0, 149, true}, {599, 0, true}}));
}

TEST(AddSampleTest, RefusesBeyondTheLimitAndSaysSo) {
    SolutionHolder holder;
    ASSERT_TRUE(holder.SetSolution(Solution(kMaxSolutionSamples, Sample{5, 5, false})));
    const Status status = AddSample(holder, 10, 10, 600, 300);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message(), kSolutionFullText);
    EXPECT_NE(status.message().find("32767"), std::string::npos);
    EXPECT_EQ(holder.Count(), kMaxSolutionSamples);
    EXPECT_EQ(holder.View().back(), (Sample{5, 5, false}));
}

TEST(RemoveSampleTest, RemovesOneAndMovesTheLaterOnesUp) {
    const Solution five{{0, 0, true}, {1, 1, true}, {2, 2, false}, {3, 3, true}, {4, 4, true}};
    EXPECT_EQ(RemoveSample(five, 2),
              (Solution{{0, 0, true}, {1, 1, true}, {3, 3, true}, {4, 4, true}}));
    EXPECT_EQ(RemoveSample(five, 0).front(), (Sample{1, 1, true}));
    EXPECT_EQ(RemoveSample(five, 4).back(), (Sample{3, 3, true}));
    EXPECT_EQ(RemoveSample(five, 5), five);                // past the end: unchanged
    EXPECT_TRUE(RemoveSample({{7, 7, true}}, 0).empty());  // the last one: no solution
    EXPECT_TRUE(RemoveSample({}, 0).empty());
}

TEST(RectangleTest, FindsRoundedPositionsStrictlyInsideEitherCornerOrder) {
    const Solution solution{
        {55.4, 120, true},   // 0: rounds to (55, 120), inside
        {100, 120, true},    // 1: on the right border
        {10.5, 60, true},    // 2: rounds to the even 10, the left border
        {11.5, 60, true},    // 3: rounds to 12, inside
        {50, 200.4, true},   // 4: rounds onto the bottom border
        {50, 199.5, false},  // 5: rounds to 200, the bottom border
        {50, 50.6, false},   // 6: rounds to 51, inside
    };
    const std::vector<std::size_t> inside{0, 3, 6};
    EXPECT_EQ(SamplesInRectangle(solution, {100, 50}, {10, 200}), inside);
    EXPECT_EQ(SamplesInRectangle(solution, {10, 200}, {100, 50}), inside);
    EXPECT_EQ(SamplesInRectangle(solution, {10, 50}, {100, 200}), inside);
    EXPECT_TRUE(SamplesInRectangle(solution, {55, 50}, {55, 200}).empty());  // zero width
    EXPECT_TRUE(SamplesInRectangle({}, {0, 0}, {600, 300}).empty());
}

TEST(RectangleTest, SetFlagChangesOnlyTheFlagsOfTheSamplesInside) {
    const Solution solution{{55.4, 120, false}, {100, 120, false}, {20, 30, true}};
    const Solution unlocked = SetFlagInRectangle(solution, {100, 50}, {10, 200}, true);
    EXPECT_EQ(unlocked, (Solution{{55.4, 120, true}, {100, 120, false}, {20, 30, true}}));
    const Solution locked = SetFlagInRectangle(solution, {0, 0}, {600, 300}, false);
    EXPECT_EQ(locked, (Solution{{55.4, 120, false}, {100, 120, false}, {20, 30, false}}));
    EXPECT_EQ(SetFlagInRectangle(solution, {0, 0}, {5, 5}, true), solution);
    EXPECT_TRUE(SetFlagInRectangle({}, {0, 0}, {600, 300}, true).empty());
}

}  // namespace
}  // namespace hv
