/*
 * Tests the paint-splatter sampler, which draws random pixel positions and accepts those brighter
 * than the threshold. After each acceptance it paints a splatter over a working copy, so nearby
 * bright pixels are used up. With geometric correction on, the splatter widens towards the poles.
 * Tests replay the generator from the same seed to check the exact draws and count draws through
 * NextAfter. They also check the stopping rules: the goal count, the solution limit and 10000
 * rejections in a row.
 */
#include "core/sampling/paint_splatter.h"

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
using testing::SameImage;
using testing::StatusRecorder;

// The generator's next draw after `draws` draws from `seed`: tells how many draws a run took.
float NextAfter(std::uint32_t seed, int draws) {
    // A replica with the same seed repeats the sampler's sequence, so matching its draw after n
    // others shows the run took exactly n draws.
    RandomGenerator replica(seed);
    for (int i = 0; i < draws; ++i) {
        replica.Next();
    }
    return replica.Next();
}

// A horizontal ramp with a few bright bands: something for splatters to work on.
ImageBuffer Landscape() {
    // Grey ramps from 0 at the left edge to 255 at the right. Rows 120 to 149 are then overwritten
    // with 250, giving a bright band across the whole width.
    ImageBuffer image = GreyImage(600, 300, 0);
    for (int x = 0; x < 600; ++x) {
        FillGrey(image, x, 0, 1, 300, static_cast<std::uint8_t>(x * 255 / 599));
    }
    FillGrey(image, 0, 120, 600, 30, 250);
    return image;
}

struct RadiusCase {
    int row;
    bool corrected;
    int radiusX;
};

class SplatterRadius : public ::testing::TestWithParam<RadiusCase> {};

TEST_P(SplatterRadius, WidensTowardsThePolesWithCorrection) {
    const RadiusCase& c = GetParam();
    // Row 150 is the horizon of the 300-row map and keeps radius 30. Rows 0 and 299 sit at the
    // poles, widened by factors of 16 and 15.6.
    EXPECT_EQ(SplatterRadiusX(c.row, 30, c.corrected), c.radiusX);
}

INSTANTIATE_TEST_SUITE_P(SpotSize30, SplatterRadius,
                         ::testing::Values(RadiusCase{150, true, 30},  // horizon
                                           RadiusCase{75, true, 58},   // 30 x 1.9375 = 58.125
                                           RadiusCase{225, true, 58},  // symmetric below
                                           RadiusCase{0, true, 480},   // 30 x 16
                                           RadiusCase{299, true, 468}, RadiusCase{0, false, 30},
                                           RadiusCase{75, false, 30}));

// Every draw on black is rejected, and each attempt draws an x and a y. The run therefore stops
// after 2 × 10000 draws, with the notice, no yields and the solution unchanged.
TEST(PaintSplatterTest, BlackImageGivesUpAfterExactly10000DrawsOfXAndY) {
    StatusRecorder recorder;
    RandomGenerator random(17);
    const Solution current{{3, 3, false}};
    const SolutionResult result =
        PaintSplatter(current, AppSettings{}, GreyImage(600, 300, 0), random, recorder.Callbacks());
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.solution, current);
    EXPECT_EQ(result.message, "10000 samples in a row turned out invalid...");
    EXPECT_EQ(recorder.Notices(), (std::vector<std::string>{result.message}));
    EXPECT_EQ(recorder.yields, 0);
    EXPECT_EQ(random.Next(), NextAfter(17, 2 * kMaxRejectionsInARow));
}

// Acceptance needs luminance strictly above the threshold, so 255 shuts out even pure white and
// the run ends on the rejection limit.
TEST(PaintSplatterTest, ThresholdOf255AcceptsNothingEvenOnWhite) {
    AppSettings settings;
    settings.paintThreshold = 255;
    RandomGenerator random(2);
    const SolutionResult result = PaintSplatter({}, settings, GreyImage(600, 300, 255), random, {});
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.message, kRejectionLimitMessage);
}

// Grey 200 passes the default threshold, and no splatter darkens it, so every draw is accepted: x
// = round(r × 599), y = round(r × 299), four times.
TEST(PaintSplatterTest, AcceptsRoundedDrawsXFirstUntilTheGoalCount) {
    AppSettings settings;
    settings.paintTransparancy = 0;  // the splatters change nothing
    settings.solutionCount = 4;
    StatusRecorder recorder;
    RandomGenerator random(23);
    const Solution current{{1, 1, false}};
    const SolutionResult result =
        PaintSplatter(current, settings, GreyImage(600, 300, 200), random, recorder.Callbacks());
    ASSERT_TRUE(result.replaced);
    EXPECT_TRUE(result.message.empty());

    RandomGenerator replica(23);
    Solution expected;
    for (int i = 0; i < 4; ++i) {
        const double x = RoundHalfEven(replica.Next() * 599.0);
        const double y = RoundHalfEven(replica.Next() * 299.0);
        expected.push_back({x, y, true});
    }
    EXPECT_EQ(result.solution, expected);
    EXPECT_EQ(random.Next(), replica.Next());  // no draw after the goal was met
    // Each accepted sample shows the working image once and yields once.
    EXPECT_EQ(recorder.shownImages, 4);
    EXPECT_EQ(recorder.yields, 4);
}

TEST(PaintSplatterTest, SameSeedGivesTheSameSolution) {
    const ImageBuffer image = Landscape();
    RandomGenerator first(31);
    RandomGenerator second(31);
    const Solution a = PaintSplatter({}, AppSettings{}, image, first, {}).solution;
    EXPECT_EQ(a, PaintSplatter({}, AppSettings{}, image, second, {}).solution);
    EXPECT_GT(a.size(), 20u);
}

TEST(PaintSplatterTest, TheWrapperImageAndItsUndoLevelsStayAsTheyWere) {
    ImageBuffer image = Landscape();
    image.UndoAddLevel("Landscape");
    // The copy holds the pixels and the single undo level to compare against after the run.
    const ImageBuffer before = image;
    AppSettings settings;
    settings.paintTransparancy = 255;
    RandomGenerator random(5);
    int shown = 0;
    OperationCallbacks callbacks;
    callbacks.showWorkingImage = [&](const ImageBuffer& working) {
        // The viewport sees the splattered copy, never the wrapper image.
        EXPECT_NE(&working, &image);
        ++shown;
    };
    ASSERT_TRUE(PaintSplatter({}, settings, image, random, callbacks).replaced);
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(SameImage(before, image));
    // The wrapper keeps exactly its one undo level and label, so the splatters add no undo entry
    // to it.
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "Landscape");
}

TEST(PaintSplatterTest, OneBrightSpotTakesOneSampleAndItsSplatterHidesIt) {
    ImageBuffer image = GreyImage(600, 300, 0);
    FillGrey(image, 290, 140, 20, 20, 255);  // within a 30-pixel splatter of any of its pixels
    AppSettings settings;
    settings.paintTransparancy = 255;
    RandomGenerator random(12);
    const SolutionResult result = PaintSplatter({}, settings, image, random, {});
    ASSERT_TRUE(result.replaced);
    // A solid splatter from any pixel of the 20 by 20 square covers the rest of it, so nothing
    // bright remains after the first acceptance. The run then ends on the rejection limit with one
    // sample, still counted as a replacement.
    ASSERT_EQ(result.solution.size(), 1u);
    const Sample sample = result.solution.front();
    EXPECT_GE(sample.x, 290);
    EXPECT_LT(sample.x, 310);
    EXPECT_GE(sample.y, 140);
    EXPECT_LT(sample.y, 160);
    EXPECT_EQ(result.message, kRejectionLimitMessage);
}

TEST(PaintSplatterTest, CorrectedSplattersLeaveFewerSamplesNearThePoles) {
    // A white image splattered solid until nothing is left: the samples show the spot shapes.
    const auto polarSamples = [](bool corrected) {
        AppSettings settings;
        settings.paintTransparancy = 255;
        settings.solutionCount = 5000;
        settings.geometricSplatter = corrected;
        RandomGenerator random(44);
        const Solution solution =
            PaintSplatter({}, settings, GreyImage(600, 300, 255), random, {}).solution;
        int polar = 0;
        for (const Sample& sample : solution) {
            // The polar bands are the top and bottom 45 rows of the 300-row map.
            polar += sample.y < 45 || sample.y > 255;
        }
        return polar;
    };
    const int corrected = polarSamples(true);
    const int uncorrected = polarSamples(false);
    // Wider corrected splatters use up the polar white with fewer samples, so fewer than half as
    // many are expected there.
    EXPECT_LT(corrected * 2, uncorrected) << corrected << " vs " << uncorrected;
}

TEST(PaintSplatterTest, GoalCountAboveTheSolutionLimitStopsAtTheLimit) {
    AppSettings settings;
    settings.paintTransparancy = 0;
    settings.paintSpotSize = 3;
    settings.geometricSplatter = false;
    settings.solutionCount = 40000;
    RandomGenerator random(6);
    // Transparency 0 keeps the whole 600 by 150 white image bright, so only the 40000 goal or the
    // limit can end the run, and the limit comes first.
    const SolutionResult result = PaintSplatter({}, settings, GreyImage(600, 150, 255), random, {});
    ASSERT_TRUE(result.replaced);
    EXPECT_EQ(result.solution.size(), kMaxSolutionSamples);
    EXPECT_EQ(result.message, SolutionLimitMessage());
}

}  // namespace
}  // namespace hv
