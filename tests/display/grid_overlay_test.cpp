/*
 * Checks the grid overlay and the heat legend by drawing them onto plain or patterned pictures and
 * reading single pixels back with At. On a 600 x 300 picture the tests expect meridians and
 * parallels every 50 pixels, one per 30 degrees. Lines are inverted when the second argument of
 * DrawGrid is true and drawn black when it is false. LabelAreas rebuilds where the labels should
 * sit from the display font's metrics, so the undo test can exempt those rectangles. Text checks
 * count pixels instead of comparing glyph shapes, because the shapes depend on the font the
 * platform supplies.
 */
#include "display/grid_overlay.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRect>
#include <algorithm>
#include <vector>

#include "display/display_palette.h"
#include "display/render_primitives.h"
#include "display_test_support.h"

namespace hv {
namespace {

using testing::At;
using testing::Rgb24;

// Each channel v inverts to 255 - v, so mid grey and its inverse differ by one step only. At drops
// alpha, which is why kMidInverted is written without it.
constexpr QRgb kMid = 0xFF808080u;  // (128, 128, 128): inverts to (127, 127, 127)
constexpr QRgb kMidInverted = 0x7F7F7Fu;

// Where the grid writes its labels: elevations at the left edge, longitudes along the top.
std::vector<QRect> LabelAreas() {
    // The metrics come from the same font the overlay draws with, so the rectangles follow that
    // font's sizes.
    const QFontMetrics metrics(DisplayFont());
    std::vector<QRect> areas;
    const QStringList elevations{"+60°", "+30°", "0°", "-30°", "-60°"};
    for (int i = 0; i < 5; ++i) {
        // Elevation label i starts at y = 50 * (i + 1) - 6. For "0°" at i = 2 this gives 144, six
        // pixels above the horizon at 150. The width is the advance plus 2, and adjusted adds a
        // pixel on every side, so a rectangle may start at -1.
        areas.push_back(QRect(0, 50 * (i + 1) - 6, metrics.horizontalAdvance(elevations[i]) + 2,
                              metrics.height())
                            .adjusted(-1, -1, 1, 1));  // the outline around the glyphs
    }
    const QStringList longitudes{"-150°", "-120°", "-90°", "-60°",  "-30°", "0°",
                                 "+30°",  "+60°",  "+90°", "+120°", "+150°"};
    for (int i = 0; i < 11; ++i) {
        // The longitude labels mirror this along the top edge: "0°" at i = 5 starts at x = 294,
        // six pixels before the meridian at 300.
        areas.push_back(QRect(50 * (i + 1) - 6, 0, metrics.horizontalAdvance(longitudes[i]) + 2,
                              metrics.height())
                            .adjusted(-1, -1, 1, 1));
    }
    return areas;
}

// This is a plain scan over the 16 rectangles, and the undo test calls it for every one of the
// 180000 pixels.
bool InLabel(const std::vector<QRect>& areas, int x, int y) {
    for (const QRect& area : areas) {
        if (area.contains(x, y)) {
            return true;
        }
    }
    return false;
}

TEST(GridOverlayTest, DottedLinesLieOnTheThirtyDegreeMeridiansAndParallels) {
    QImage picture = testing::FilledPicture(600, 300, kMid);
    DrawGrid(picture, true);
    // The horizon from x = 20, every other pixel.
    EXPECT_EQ(At(picture, 19, 150) == kMidInverted, false);
    // The dots alternate from x = 20: 20 is flipped and 21 is not. Since 598 - 20 is even, 598 is
    // still a dot.
    EXPECT_EQ(At(picture, 20, 150), kMidInverted);
    EXPECT_EQ(At(picture, 21, 150), 0x808080u);
    EXPECT_EQ(At(picture, 598, 150), kMidInverted);
    // Longitude 0 from y = 15 to the bottom.
    EXPECT_EQ(At(picture, 300, 15), kMidInverted);
    // The meridian dots fall on odd rows from 15, so 16 is a gap and 299 is the last dot.
    EXPECT_EQ(At(picture, 300, 16), 0x808080u);
    EXPECT_EQ(At(picture, 300, 299), kMidInverted);
    // Where the lines cross, only the horizontal line has a dot.
    EXPECT_EQ(At(picture, 250, 150), kMidInverted);
    EXPECT_EQ(At(picture, 250, 148), 0x808080u);
    EXPECT_EQ(At(picture, 250, 151), kMidInverted);
    // x = 40 is an even distance from 20, so each parallel shows a dot there.
    for (const int y : {50, 100, 200, 250}) {
        EXPECT_EQ(At(picture, 40, y), kMidInverted) << y;
    }
    // Row 41 is odd, like row 15 where the meridians start, so each meridian shows a dot there.
    for (const int x : {50, 100, 150, 200, 350, 400, 450, 500, 550}) {
        EXPECT_EQ(At(picture, x, 41), kMidInverted) << x;
    }
}

TEST(GridOverlayTest, ZeroLabelsStandAboveLongitudeZeroAndLeftOfTheHorizon) {
    QImage picture = testing::FilledPicture(600, 300, kMid);
    DrawGrid(picture, true);
    const QFontMetrics metrics(DisplayFont());
    // Pure black can only come from the labels here, because the inverted lines turn grey into 127
    // grey.
    const auto blackIn = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                count += At(picture, x, y) == 0u ? 1 : 0;
            }
        }
        return count;
    };
    const int zeroWidth = metrics.horizontalAdvance(QStringLiteral("0°"));
    // The first box is the top-strip label over longitude 0, and the second is the left-strip
    // label at the horizon, whose box starts at y = 144.
    EXPECT_GT(blackIn(294, 0, 294 + zeroWidth, metrics.height()), 5);
    EXPECT_GT(blackIn(0, 144, zeroWidth, 144 + metrics.height()), 5);
    // No label below the top strip between the meridians or right of the left strip.
    EXPECT_EQ(blackIn(60, 60, 590, 290), 0);
}

TEST(GridOverlayTest, DrawingTheInvertedGridTwiceRestoresEverythingButTheLabels) {
    const ImageBuffer image = testing::PatternImage(600, 300, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256), 77};
    });
    // The pattern is copied into the RGB32 picture format the overlay draws on, reading each pixel
    // back through GetPixel.
    QImage picture(600, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            const PixelColour p = image.GetPixel(x, y);
            picture.setPixel(x, y, qRgb(p.red, p.green, p.blue));
        }
    }
    const QImage before = picture;
    DrawGrid(picture, true);
    // More than 2500 changed pixels shows that lines were actually drawn before the undo is
    // checked.
    EXPECT_GT(testing::CountDifferences(before, picture, 0, 0, 599, 299), 2500);
    DrawGrid(picture, true);
    // A second inverted pass restores every line pixel but does not take the labels away again, so
    // only the label rectangles are exempt from the comparison.
    const std::vector<QRect> labels = LabelAreas();
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            if (!InLabel(labels, x, y)) {
                ASSERT_EQ(At(picture, x, y), At(before, x, y)) << x << "," << y;
            }
        }
    }
}

TEST(GridOverlayTest, LabelsShowOnADarkImage) {
    // Black lines on a black picture vanish: whatever light shows is the labels' outline.
    QImage picture = testing::FilledPicture(600, 300, 0xFF000000u);
    DrawGrid(picture, false);
    for (const QRect& area : LabelAreas()) {
        int light = 0;
        // Rectangles widened by adjusted can start at -1, so left and top are clamped to 0 before
        // reading pixels.
        for (int y = std::max(area.top(), 0); y <= area.bottom(); ++y) {
            for (int x = std::max(area.left(), 0); x <= area.right(); ++x) {
                light += At(picture, x, y) == 0xFFFFFFu ? 1 : 0;
            }
        }
        EXPECT_GT(light, 10) << area.x() << "," << area.y();
    }
}

TEST(GridOverlayTest, HalfDomeKeepsTheLinesThatFit) {
    QImage picture = testing::FilledPicture(600, 150, kMid);
    DrawGrid(picture, false);
    // With half the height, row 100 is still the +30° parallel. The meridian at x = 300 reaches
    // the last row, 149, and row 148 is a gap.
    EXPECT_EQ(At(picture, 40, 100), 0u);  // right of the outlined "+30°" label
    EXPECT_EQ(At(picture, 300, 149), 0u);
    EXPECT_EQ(At(picture, 300, 148), 0x808080u);
}

// The boxes sit 32 pixels apart, with shared outline columns at 44 + 32 * i and colour sampled 16
// pixels in, at 60 + 32 * i.
TEST(HeatLegendTest, SixteenBoxesFromCoolToWarmAlongTheTop) {
    QImage picture = testing::FilledPicture(600, 300, kMid);
    DrawHeatLegend(picture);
    for (int i = 0; i < 16; ++i) {
        const Rgb heat = kHeatColours[static_cast<std::size_t>(i)];
        // Row 14 lies below the lower-case "cool" and "warm".
        EXPECT_EQ(At(picture, 60 + 32 * i, 14), Rgb24(heat.red, heat.green, heat.blue)) << i;
        EXPECT_EQ(At(picture, 44 + 32 * i, 10), 0u) << i;  // shared outline column
    }
    EXPECT_EQ(At(picture, 44, 5), 0u);
    // The right outline is column 556 = 44 + 32 * 16. The boxes span rows 5 to 15, so rows 4 and
    // 16 stay grey.
    EXPECT_EQ(At(picture, 556, 15), 0u);
    EXPECT_EQ(At(picture, 557, 10), 0x808080u);
    EXPECT_EQ(At(picture, 60, 16), 0x808080u);
    EXPECT_EQ(At(picture, 60, 4), 0x808080u);

    // The words are found by colour: white text over the first boxes and black text over the last
    // ones.
    int white = 0;
    int black = 0;
    for (int y = 4; y < 15; ++y) {
        for (int x = 47; x < 70; ++x) {
            white += At(picture, x, y) == 0xFFFFFFu ? 1 : 0;
        }
        for (int x = 528; x < 555; ++x) {
            black += At(picture, x, y) == 0u ? 1 : 0;
        }
    }
    EXPECT_GT(white, 10);  // "cool"
    EXPECT_GT(black, 10);  // "warm", besides the outlines
}

}  // namespace
}  // namespace hv
