/*
 * Checks SolutionHolder and the operations on a solution, a list of samples that each hold x, y
 * and a flag. The holder keeps its own copy and refuses a list longer than kMaxSolutionSamples,
 * leaving the old one in place. ClampSolution holds samples inside the picture, ScaleSolution
 * moves rows between dome heights or scales about a centre, and the average functions read the
 * image pixels under the samples.
 */
#include <gtest/gtest.h>

#include "core/solution_holder.h"
#include "core/solution_ops.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace {

TEST(SolutionHolderTest, CopiesInAndOutAndRefusesMoreThanTheLimit) {
    SolutionHolder holder;
    EXPECT_FALSE(holder.HasSolution());
    Solution one{{10, 20, true}};
    ASSERT_TRUE(holder.SetSolution(one));
    one[0].x = 99;  // the holder kept its own copy
    EXPECT_EQ(holder.GetSolution()[0].x, 10);

    const Solution before = holder.GetSolution();
    EXPECT_FALSE(holder.SetSolution(Solution(kMaxSolutionSamples + 1)));
    EXPECT_EQ(holder.GetSolution(), before);
    EXPECT_TRUE(holder.SetSolution(Solution(kMaxSolutionSamples)));
}

TEST(SolutionOpsTest, ClampKeepsFractionsInsideAndFlags) {
    SolutionHolder holder;
    EXPECT_FALSE(ClampSolution(holder, 600, 300));  // no solution
    // Only coordinates outside 0 to width - 1 and 0 to height - 1 move, so the fractions 42.75 and
    // 7.5 stay as they are.
    ASSERT_TRUE(holder.SetSolution({{-3.5, 10, true}, {612.25, 400, false}, {42.75, 7.5, true}}));
    ASSERT_TRUE(ClampSolution(holder, 600, 300));
    EXPECT_EQ(holder.GetSolution(),
              (Solution{{0, 10, true}, {599, 299, false}, {42.75, 7.5, true}}));
}

TEST(SolutionOpsTest, EnvironmentChangeHalvesAndDoublesRowsWithHalvesToEven) {
    const Solution full{{123.4, 201, true}, {10, 299, false}, {5.5, 150, true}};
    // Only rows scale, and columns are just rounded (123.4 to 123, 5.5 to 6). Row 201 halves to
    // 100.5, which rounds to the even 100; 299 gives 149.5, rounds to 150 and is held at 149 by
    // the height of 150, so doubling later gives 298.
    const Solution half = ScaleSolution(full, 0.5, {0, 0}, {}, 600, 150);
    EXPECT_EQ(half, (Solution{{123, 100, true}, {10, 149, false}, {6, 75, true}}));
    const Solution back = ScaleSolution(half, 2, {0, 0}, {}, 600, 300);
    EXPECT_EQ(back[1].y, 298);
    EXPECT_TRUE(ScaleSolution({}, 2, {0, 0}, {}, 600, 300).empty());
}

TEST(SolutionOpsTest, ScalingOnlyUnlockedLeavesLockedSamplesWhereTheyAre) {
    const Solution solution{{100, 100, true}, {100, 100, false}};
    // Scaling by 2 about (50, 50) moves the sample flagged true from 100 to 50 + 2 × 50 = 150,
    // while the sample flagged false stays where it is.
    const Solution scaled = ScaleSolution(solution, 2, {50, 50}, {true, true, true}, 600, 300);
    EXPECT_EQ(scaled, (Solution{{150, 150, true}, {100, 100, false}}));
}

TEST(SolutionOpsTest, AverageColourAndLuminanceSumReadThePixelsUnderTheSamples) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 0, 0, 0);
    image.SetPixel(10, 10, 255, 0, 0);
    image.SetPixel(20, 20, 0, 0, 255);
    const Solution solution{{10.4, 9.6, true}, {20, 20, true}};
    // (10.4, 9.6) rounds to pixel (10, 10), and averaging 255 with 0 gives 127 in red and in blue.
    EXPECT_EQ(AverageSampleColour(solution, image), 127 + 65536 * 127);
    EXPECT_EQ(SampleLumSum(solution, image), Luminance(255, 0, 0) + Luminance(0, 0, 255));
    EXPECT_EQ(AverageSampleColour({}, image), 0);
    EXPECT_EQ(SampleLumSum({}, image), 0);
}

}  // namespace
}  // namespace hv
