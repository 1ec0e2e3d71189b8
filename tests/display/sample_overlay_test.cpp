/*
 * Tests DrawSamples, which marks each sample of a solution on the picture and returns the caption
 * to show. A fixture pairs a 60 x 40 wrapper image, whose pixel (x, y) has colour (4x, 6y, 100),
 * with a dark grey picture of the same size, so a marker's fill names the pixel it was read from.
 * Full draws filled circles with a black outline and a cross, Preview draws white squares, and
 * Ultrafast draws crosses only. A sample whose third field is false gets a dotted outline. The
 * caption carries the sample count, and an empty image yields no result at all.
 */
#include "display/sample_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "display_test_support.h"

namespace hv {
namespace {

using testing::At;
using testing::Rgb24;

constexpr QRgb kGround = 0xFF404040u;  // the picture under the samples: dark grey

// A wrapper image whose every pixel has its own colour, so a marker's fill tells which pixel
// it was read from.
class SampleOverlayTest : public ::testing::Test {
  protected:
    // 4 * 59 = 236 and 6 * 39 = 234 stay below 256, so no two pixels of the image share a colour.
    static Rgb ColourAt(int x, int y) {
        return {static_cast<std::uint8_t>(4 * x), static_cast<std::uint8_t>(6 * y), 100};
    }
    static QRgb ImageRgb(int x, int y) {
        const Rgb c = ColourAt(x, y);
        return Rgb24(c.red, c.green, c.blue);
    }

    ImageBuffer image_ = testing::PatternImage(60, 40, ColourAt);
    QImage picture_ = testing::FilledPicture(60, 40, kGround);
};

TEST_F(SampleOverlayTest, CirclesAreFilledWithTheImageColourAtTheRoundedPosition) {
    // 20.5 and 10.5 round to the even 20 and 10.
    const auto info = DrawSamples(picture_, image_, {{20.5, 10.5, true}}, SampleDrawing::Full(), 5);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (SolutionInfo{true, "1"}));
    EXPECT_EQ(At(picture_, 22, 12), ImageRgb(20, 10));  // inside the circle
    EXPECT_EQ(At(picture_, 20, 15), 0u);                // outline, radius 5 below the centre
    EXPECT_EQ(At(picture_, 25, 10), 0u);                // outline, radius 5 to the right
    EXPECT_EQ(At(picture_, 26, 10), kGround & 0xFFFFFFu);
    // The cross: five pixels each way, its far ends left out.
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(At(picture_, 20 + d, 10), 0u) << d;
        EXPECT_EQ(At(picture_, 20, 10 + d), 0u) << d;
    }
    // (23, 10) and (20, 13) lie just past the ends of the cross, so they show the fill.
    EXPECT_EQ(At(picture_, 23, 10), ImageRgb(20, 10));
    EXPECT_EQ(At(picture_, 20, 13), ImageRgb(20, 10));
}

TEST_F(SampleOverlayTest, AnExplicitRadiusOverridesTheSettingsRadius) {
    SampleDrawing drawing = SampleDrawing::Full();
    // drawing.radius 8 wins over the argument 3: the outline lies at 30 + 8 = 38, while 33, which
    // a radius of 3 would outline, is fill.
    drawing.radius = 8;
    ASSERT_TRUE(DrawSamples(picture_, image_, {{30, 20, true}}, drawing, 3));
    EXPECT_EQ(At(picture_, 38, 20), 0u);
    EXPECT_EQ(At(picture_, 33, 20), ImageRgb(30, 20));
}

TEST_F(SampleOverlayTest, LockedCirclesHaveADottedOutlineOverTheFill) {
    QImage locked = picture_;
    ASSERT_TRUE(DrawSamples(picture_, image_, {{30, 20, true}}, SampleDrawing::Full(), 10));
    ASSERT_TRUE(DrawSamples(locked, image_, {{30, 20, false}}, SampleDrawing::Full(), 10));
    int outline = 0;
    int gaps = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Pixels more than 2 from the centre by Manhattan distance leave out the cross, so any
            // black ones there form the outline.
            if (At(picture_, x, y) == 0u && std::abs(x - 30) + std::abs(y - 20) > 2) {
                ++outline;
                if (At(locked, x, y) != 0u) {
                    ++gaps;
                    EXPECT_EQ(At(locked, x, y), ImageRgb(30, 20)) << x << "," << y;
                }
            } else {
                EXPECT_EQ(At(locked, x, y), At(picture_, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(outline, 40);
    // Alternating dots and gaps leave about half the outline as fill, so the gap count must lie
    // between a third and two thirds.
    EXPECT_GT(gaps, outline / 3);
    EXPECT_LT(gaps, 2 * outline / 3);
}

TEST_F(SampleOverlayTest, PreviewDrawsWhiteSquaresDottedWhenLocked) {
    // The squares have side 15, from centre - 7 to centre + 7, although the radius argument is 10.
    ASSERT_TRUE(DrawSamples(picture_, image_, {{15, 15, true}, {45, 25, false}},
                            SampleDrawing::Preview(), 10));
    constexpr QRgb kWhiteRgb = 0xFFFFFFu;
    // Unlocked: a solid 15 x 15 outline with a white inside.
    for (int d = -7; d <= 7; ++d) {
        EXPECT_EQ(At(picture_, 15 + d, 8), 0u) << d;
        EXPECT_EQ(At(picture_, 15 + d, 22), 0u) << d;
        EXPECT_EQ(At(picture_, 8, 15 + d), 0u) << d;
        EXPECT_EQ(At(picture_, 22, 15 + d), 0u) << d;
    }
    EXPECT_EQ(At(picture_, 9, 9), kWhiteRgb);
    EXPECT_EQ(At(picture_, 21, 21), kWhiteRgb);
    EXPECT_EQ(At(picture_, 23, 15), kGround & 0xFFFFFFu);
    EXPECT_EQ(At(picture_, 15, 13), 0u);  // the cross
    // Locked: the outline alternates black and white.
    int black = 0;
    int white = 0;
    for (int d = -7; d <= 7; ++d) {
        (At(picture_, 45 + d, 18) == 0u ? black : white) += 1;
    }
    EXPECT_GE(black, 6);
    EXPECT_GE(white, 6);
}

TEST_F(SampleOverlayTest, UltrafastDrawsOnlyCrossesForLockedAndUnlockedAlike) {
    const QImage before = picture_;
    QImage locked = picture_;
    ASSERT_TRUE(DrawSamples(picture_, image_, {{30, 20, true}}, SampleDrawing::Ultrafast(), 10));
    ASSERT_TRUE(DrawSamples(locked, image_, {{30, 20, false}}, SampleDrawing::Ultrafast(), 10));
    EXPECT_EQ(picture_, locked);
    // Ultrafast ignores the lock flag: both pictures match, and only the cross changes, 5 pixels
    // across plus 4 more down.
    EXPECT_EQ(testing::CountDifferences(before, picture_, 0, 0, 59, 39), 9);
    for (int d = -2; d <= 2; ++d) {
        EXPECT_EQ(At(picture_, 30 + d, 20), 0u);
        EXPECT_EQ(At(picture_, 30, 20 + d), 0u);
    }
}

TEST_F(SampleOverlayTest, SamplesOutsideTheImageAreMarkedAtTheNearestBorderPixel) {
    // Each out-of-range coordinate is moved to the nearest border: x -50 to 0, y 1000 to 39, and
    // infinity to 59. The NaN sample only has to leave the call succeeding.
    const Solution outside{{-50.0, 1000.0, true},
                           {std::numeric_limits<double>::infinity(), 3.0, true},
                           {std::numeric_limits<double>::quiet_NaN(), 20.0, true}};
    ASSERT_TRUE(DrawSamples(picture_, image_, outside, SampleDrawing::Ultrafast(), 10));
    EXPECT_EQ(At(picture_, 0, 39), 0u);
    EXPECT_EQ(At(picture_, 0, 37), 0u);
    EXPECT_EQ(At(picture_, 2, 39), 0u);
    EXPECT_EQ(At(picture_, 59, 3), 0u);
    EXPECT_EQ(At(picture_, 57, 3), 0u);
}

TEST_F(SampleOverlayTest, LaterSamplesCoverEarlierOnes) {
    ASSERT_TRUE(
        DrawSamples(picture_, image_, {{20, 20, true}, {26, 20, true}}, SampleDrawing::Full(), 10));
    // (23, 24) lies inside both circles of radius 10 but takes the second one's colour, because
    // samples are drawn in order.
    EXPECT_EQ(At(picture_, 23, 24), ImageRgb(26, 20));
}

TEST_F(SampleOverlayTest, CaptionCountsTheSamples) {
    Solution solution;
    for (int i = 0; i < 25; ++i) {
        // The lock flags alternate, and the caption counts all 25 samples regardless.
        solution.push_back({static_cast<double>(2 * i), 5.0, i % 2 == 0});
    }
    EXPECT_EQ(DrawSamples(picture_, image_, solution, SampleDrawing::Preview(), 10),
              (SolutionInfo{true, "25"}));
}

TEST_F(SampleOverlayTest, NoSolutionDrawsNothingAndHidesTheCaption) {
    const QImage before = picture_;
    EXPECT_EQ(DrawSamples(picture_, image_, {}, SampleDrawing::Full(), 10),
              (SolutionInfo{false, "no solution"}));
    EXPECT_EQ(picture_, before);
}

TEST_F(SampleOverlayTest, AnEmptyImageDrawsNothingAndLeavesTheCaption) {
    const QImage before = picture_;
    // A default ImageBuffer gives nullopt instead of a caption and leaves the picture unchanged.
    EXPECT_EQ(DrawSamples(picture_, ImageBuffer(), {{5, 5, true}}, SampleDrawing::Full(), 10),
              std::nullopt);
    EXPECT_EQ(picture_, before);
}

}  // namespace
}  // namespace hv
