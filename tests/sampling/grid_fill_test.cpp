#include "core/sampling/grid_fill.h"

#include <gtest/gtest.h>

#include "imaging/image_buffer.h"
#include "sampling_fixtures.h"
#include "settings/app_settings.h"

namespace hv {
namespace {

using testing::GreyImage;

struct GridCase {
    const char* name;
    int border;
    int step;
    bool fullDome;
    std::size_t count;
    Sample first;
    Sample last;
};

class GridFillCounts : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridFillCounts, LaysColumnsThenRowsWithHalfTheBorderAtTheBottom) {
    const GridCase& c = GetParam();
    AppSettings settings;
    settings.gridBorder = static_cast<std::uint8_t>(c.border);
    settings.gridSize = static_cast<std::uint8_t>(c.step);
    settings.completeSphere = c.fullDome;
    const ImageBuffer image = GreyImage(kDomeWidth, DomeHeight(c.fullDome), 90);

    const SolutionResult result = GridFill({}, settings, image);
    ASSERT_TRUE(result.replaced);
    EXPECT_TRUE(result.message.empty());
    ASSERT_EQ(result.solution.size(), c.count);
    EXPECT_EQ(result.solution.front(), c.first);
    EXPECT_EQ(result.solution.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridFillCounts,
    ::testing::Values(
        // Columns 20 ... 580 (15), rows 20 ... 260 below the bound 290 (7).
        GridCase{"DefaultsFullDome", 20, 40, true, 105, {20, 20, true}, {580, 260, true}},
        // Rows 20, 60, 100, 140: the bound is 150 - 10.
        GridCase{"DefaultsHalfDome", 20, 40, false, 60, {20, 20, true}, {580, 140, true}},
        // Columns 50 ... 550 (11), rows 50 ... 250 below the bound 275 (5).
        GridCase{"Fifties", 50, 50, true, 55, {50, 50, true}, {550, 250, true}},
        // Column 600 and row 300 lie outside and are clamped onto 599 and 299.
        GridCase{"NoBorder", 0, 50, true, 13 * 7, {0, 0, true}, {599, 299, true}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

TEST(GridFillTest, OrderIsColumnByColumnFromTheTop) {
    const SolutionResult result = GridFill({}, AppSettings{}, GreyImage(600, 300, 0));
    ASSERT_EQ(result.solution.size(), 105u);
    EXPECT_EQ(result.solution[1], (Sample{20, 60, true}));
    EXPECT_EQ(result.solution[7], (Sample{60, 20, true}));
}

TEST(GridFillTest, ReplacesLockedSamplesWithUnlockedOnes) {
    const Solution current{{20, 20, false}, {3, 4, false}};
    const SolutionResult result = GridFill(current, AppSettings{}, GreyImage(600, 300, 77));
    ASSERT_TRUE(result.replaced);
    ASSERT_EQ(result.solution.size(), 105u);
    for (const Sample& sample : result.solution) {
        EXPECT_TRUE(sample.unlocked);
    }
}

TEST(GridFillTest, NoPointFittingLeavesTheSolution) {
    AppSettings settings;
    settings.gridBorder = 255;  // first row 255 lies below the bound 300 - 127
    const Solution current{{5, 5, false}};
    const SolutionResult result = GridFill(current, settings, GreyImage(600, 300, 0));
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.solution, current);
    EXPECT_TRUE(result.message.empty());
}

TEST(GridFillTest, StepOfOneDoublesTheLastRowAndStopsAtTheSolutionLimit) {
    AppSettings settings;
    settings.gridBorder = 0;
    settings.gridSize = 1;  // 601 x 301 points
    const SolutionResult result = GridFill({}, settings, GreyImage(600, 300, 0));
    ASSERT_TRUE(result.replaced);
    ASSERT_EQ(result.solution.size(), kMaxSolutionSamples);
    EXPECT_EQ(result.message, SolutionLimitMessage());
    // Row 300 of every column is clamped onto row 299: two samples on one position.
    EXPECT_EQ(result.solution[299], (Sample{0, 299, true}));
    EXPECT_EQ(result.solution[300], (Sample{0, 299, true}));
    EXPECT_EQ(result.solution[301], (Sample{1, 0, true}));
    // The first 32767 points in grid order: 108 full columns of 301 rows, then 259 rows.
    EXPECT_EQ(result.solution.back(), (Sample{108, 258, true}));
}

TEST(GridFillTest, ClampsIntoTheImageNotTheViewport) {
    // A smaller image than the dome viewport: the grid keeps its extent, the clamp the image's.
    const Solution grid = GridFill({}, AppSettings{}, GreyImage(100, 50, 0)).solution;
    ASSERT_EQ(grid.size(), 105u);
    EXPECT_EQ(grid.back(), (Sample{99, 49, true}));
}

}  // namespace
}  // namespace hv
