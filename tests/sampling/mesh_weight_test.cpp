/*
 * Tests the mesh-weight sampler and MeshCellWeight, the per-cell weight it uses. The sampler
 * splits the image into square cells, weighs each by mean luminance and draws random lights inside
 * the cells above the threshold. The cases pin the light count per cell and the draw order against
 * a replica generator. They also pin clamping at the image edge, the solution limit, the notices
 * and per-cell progress, and how partly covered or empty rectangles are weighed.
 */
#include "core/sampling/mesh_weight.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "base/rounding.h"
#include "imaging/image_buffer.h"
#include "sampling_fixtures.h"
#include "settings/app_settings.h"

namespace hv {
namespace {

using testing::FillGrey;
using testing::GreyImage;
using testing::StatusRecorder;

struct CellCase {
    const char* name;
    int level;         // grey level of the one lit cell, (3, 2) of the default 50-pixel mesh
    double weighting;  // stored weighting (the dialog shows twice this)
    std::size_t lights;
};

class MeshWeightCell : public ::testing::TestWithParam<CellCase> {};

// Under the default threshold, a cell at grey 50 or below gets no lights. Above it the count is
// floor(weighting × level) + 1, e.g. 0.02 × 200 = 4 gives 5 lights and 0.02 × 51 = 1.02 gives 2.
TEST_P(MeshWeightCell, PlacesFloorOfWeightingTimesBrightnessPlusOneLights) {
    const CellCase& c = GetParam();
    ImageBuffer image = GreyImage(600, 300, 0);
    FillGrey(image, 150, 100, 50, 50, static_cast<std::uint8_t>(c.level));
    AppSettings settings;
    settings.meshWeighting = c.weighting;
    RandomGenerator random(7);
    const Solution current{{1, 1, false}};

    const SolutionResult result = MeshWeight(current, settings, image, random, {});
    // Zero lights means the call reports no replacement and returns the given solution.
    EXPECT_EQ(result.replaced, c.lights > 0);
    if (c.lights == 0) {
        EXPECT_EQ(result.solution, current);
        return;
    }
    ASSERT_EQ(result.solution.size(), c.lights);
    for (const Sample& light : result.solution) {
        // r < 1 but round(a i + r a) may reach the far edge, the next cell's first pixel.
        EXPECT_GE(light.x, 150);
        EXPECT_LE(light.x, 200);
        EXPECT_GE(light.y, 100);
        EXPECT_LE(light.y, 150);
        EXPECT_TRUE(light.unlocked);
    }
}

// A negative weighting makes the product negative and places nothing even on white.
INSTANTIATE_TEST_SUITE_P(
    Defaults, MeshWeightCell,
    ::testing::Values(CellCase{"Bright200", 200, 0.02, 5},   // m = 4
                      CellCase{"JustAbove51", 51, 0.02, 2},  // m = 1.02
                      CellCase{"AtThreshold50", 50, 0.02, 0}, CellCase{"Below49", 49, 0.02, 0},
                      CellCase{"WhiteAtHighestWeighting", 255, 0.5, 128},  // m = 127.5
                      CellCase{"NegativeWeighting", 255, -1.0, 0}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; });

// Cell (0, 1) in column 0 is drawn before cell (1, 0) though it lies lower, and each light draws x
// and then y.
TEST(MeshWeightTest, DrawsXBeforeYAndGoesCellByCellDownEachColumn) {
    ImageBuffer image = GreyImage(600, 300, 0);
    FillGrey(image, 0, 50, 50, 50, 200);  // cell (0, 1): 5 lights
    FillGrey(image, 50, 0, 50, 50, 51);   // cell (1, 0): 2 lights, after column 0
    RandomGenerator random(99);
    const Solution lights = MeshWeight({}, AppSettings{}, image, random, {}).solution;

    RandomGenerator replica(99);
    Solution expected;
    const auto place = [&](int i, int j) {
        // A draw in [0, 1) scaled by the 50-pixel cell size and rounded half to even, as the
        // sampler places it.
        const double x = RoundHalfEven(50 * i + replica.Next() * 50.0);
        const double y = RoundHalfEven(50 * j + replica.Next() * 50.0);
        expected.push_back({x, y, true});
    };
    for (int n = 0; n < 5; ++n) {
        place(0, 1);
    }
    for (int n = 0; n < 2; ++n) {
        place(1, 0);
    }
    EXPECT_EQ(lights, expected);
}

TEST(MeshWeightTest, SameSeedGivesTheSameSolution) {
    ImageBuffer image = GreyImage(600, 300, 0);
    for (int x = 0; x < 600; ++x) {
        // Columns ramp from grey 0 at x = 0 to 255 at x = 599, so only some cells pass the
        // threshold.
        FillGrey(image, x, 0, 1, 300, static_cast<std::uint8_t>(x * 255 / 599));
    }
    RandomGenerator first(5);
    RandomGenerator second(5);
    const Solution a = MeshWeight({}, AppSettings{}, image, first, {}).solution;
    EXPECT_EQ(a, MeshWeight({}, AppSettings{}, image, second, {}).solution);
    EXPECT_GT(a.size(), 10u);
}

TEST(MeshWeightTest, LightsOfTheLastColumnAndRowAreClampedIntoTheImage) {
    AppSettings settings;
    settings.meshWeighting = 0.5;
    RandomGenerator random(3);
    const Solution lights = MeshWeight({}, settings, GreyImage(600, 300, 255), random, {}).solution;
    // The default 50-pixel mesh gives 12 × 6 = 72 cells, each white cell taking floor(0.5 × 255) +
    // 1 = 128 lights.
    ASSERT_EQ(lights.size(), 72u * 128u);
    for (const Sample& light : lights) {
        // A light rounded onto the far edge, 600 or 300, must come back as 599 or 299.
        ASSERT_LE(light.x, 599);
        ASSERT_LE(light.y, 299);
        ASSERT_EQ(light.x, RoundHalfEven(light.x));
    }
}

TEST(MeshWeightTest, FineWhiteMeshStopsAtTheSolutionLimit) {
    AppSettings settings;
    settings.meshSize = 25;
    settings.meshWeighting = 0.5;  // 288 cells x 128 lights = 36864
    RandomGenerator random(3);
    const SolutionResult result = MeshWeight({}, settings, GreyImage(600, 300, 255), random, {});
    ASSERT_TRUE(result.replaced);
    // 36864 lights exceed the limit, so the run stops at kMaxSolutionSamples and says so.
    EXPECT_EQ(result.solution.size(), kMaxSolutionSamples);
    EXPECT_EQ(result.message, SolutionLimitMessage());
}

struct MeshCase {
    int size;
    bool fullDome;
    int cells;
};

class MeshWeightMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshWeightMesh, BlackImageWeighsEveryCellAndPlacesNothing) {
    const MeshCase& c = GetParam();
    AppSettings settings;
    settings.meshSize = static_cast<std::uint8_t>(c.size);
    StatusRecorder recorder;
    RandomGenerator random(1);
    const Solution current{{4, 4, false}};

    const SolutionResult result = MeshWeight(
        current, settings, GreyImage(600, DomeHeight(c.fullDome), 0), random, recorder.Callbacks());
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.solution, current);
    EXPECT_EQ(recorder.Notices(), (std::vector<std::string>{"Analyzing luminance mesh weights...",
                                                            "Placing lights on vertices..."}));
    const std::vector<int> percents = recorder.Progress("Mesh weighting");
    // One progress report per cell: 600 / 75 = 8 columns by 300 / 75 = 4 rows gives 32 for the
    // full dome, and the half dome has half the rows.
    ASSERT_EQ(static_cast<int>(percents.size()), c.cells);
    EXPECT_EQ(percents.back(), 100);
    // The sampler yields once per cell and twice more, e.g. 74 times for the 50-pixel full-dome
    // mesh.
    EXPECT_EQ(recorder.yields, c.cells + 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MeshWeightMesh,
                         ::testing::Values(MeshCase{75, true, 8 * 4}, MeshCase{50, true, 12 * 6},
                                           MeshCase{25, true, 24 * 12}, MeshCase{75, false, 8 * 2},
                                           MeshCase{50, false, 12 * 3},
                                           MeshCase{25, false, 24 * 6}));

TEST(MeshCellWeightTest, MeanBrightnessOfTheCoveredPixelsWithTheFractionDropped) {
    ImageBuffer image = GreyImage(8, 4, 100);
    image.SetPixel(0, 0, 10, 10, 10);
    image.SetPixel(1, 0, 11, 11, 11);
    image.SetPixel(7, 3, 0, 0, 255);  // luminance 29, not the blue byte

    // 29 pixels keep 100, so the sum is 2950, and 2950 / 32 truncates to 92.
    EXPECT_EQ(MeshCellWeight(image, {0, 0}, {8, 4}), (10 + 11 + 29 + 29 * 100) / 32);
    EXPECT_EQ(MeshCellWeight(image, {0, 0}, {2, 1}), 10);  // 21 / 2
    // Corners are rounded halves to even: left 0, top 0, width 2, height 1.
    EXPECT_EQ(MeshCellWeight(image, {0.5, 0.4}, {2.4, 1.4}), 10);
    // Only the part inside the image counts.
    EXPECT_EQ(MeshCellWeight(image, {7, 3}, {57, 53}), 29);
    // The rectangle is clipped to the image, leaving only pixel (0, 0).
    EXPECT_EQ(MeshCellWeight(image, {-5, -5}, {1, 1}), 10);
    // Nothing covered: no usable histogram.
    EXPECT_EQ(MeshCellWeight(image, {8, 0}, {58, 50}), -1);
    // Left and right are both 2, so the width is zero and nothing is covered.
    EXPECT_EQ(MeshCellWeight(image, {2, 2}, {2, 9}), -1);
    // An empty image also gives -1.
    EXPECT_EQ(MeshCellWeight(ImageBuffer(), {0, 0}, {50, 50}), -1);
}

}  // namespace
}  // namespace hv
