/*
 * Tests ImageBuffer's ellipse and rectangle drawing on filled images: coverage at hard and
 * antialiased edges, blending by pen alpha, outlines of a given thickness, clipping at the
 * borders, and one undo level per draw unless kNoUndo is passed. Pixels are read back through
 * GetPixel and Pixels(), which hold four bytes per pixel with red first. A white pen on black
 * makes the red channel a direct measure of coverage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "imaging/image_buffer.h"
#include "imaging_test_support.h"

namespace hv {
namespace {

using testing::BufferState;

// Colours pack red in the low byte, then green, then blue, so this is red, green and blue all 255.
constexpr std::int32_t kWhite = 255 + 256 * 255 + 65536 * 255;

// Only the fields a test varies are set; the rest keep DrawStyle's defaults.
DrawStyle Pen(std::int32_t colour, int alpha, int antialias, FillStyle fill = FillStyle::Solid,
              int thickness = 1) {
    DrawStyle style;
    style.foreColour = colour;
    style.alpha = static_cast<std::uint8_t>(alpha);
    style.antialias = antialias;
    style.fill = fill;
    style.thickness = thickness;
    return style;
}

int Red(const ImageBuffer& image, int x, int y) {
    return image.GetPixel(x, y).red;
}

// Red summed over the image, in units of fully covered pixels.
double CoveredArea(const ImageBuffer& image) {
    // Summing red over every fourth byte and dividing by 255 turns partial coverage into pixel
    // units: two half-covered pixels count as one.
    double sum = 0;
    for (std::size_t i = 0; i < image.Pixels().size(); i += 4) {
        sum += image.Pixels()[i];
    }
    return sum / 255.0;
}

class EllipseTest : public ::testing::Test {
  protected:
    ImageBuffer black_ = ImageBuffer::Filled(100, 80, 0, 0, 0);
};

TEST_F(EllipseTest, FillsTheCentreAndRampsTheEdgeByAntialias) {
    // Antialias 200 gives a ramp 2 pixels wide around radius 10; at (60, 40), exactly on the
    // outline, coverage is half, 128.
    black_.DrawEllipse(50, 40, 10, 10, Pen(kWhite, 255, 200), kNoUndo);
    EXPECT_EQ(Red(black_, 50, 40), 255);
    EXPECT_EQ(Red(black_, 58, 40), 255);
    // The ramp is 2 pixels wide, centred on the outline: 9 .. 11 pixels from the centre.
    EXPECT_EQ(Red(black_, 59, 40), 255);
    EXPECT_EQ(Red(black_, 60, 40), 128);
    EXPECT_EQ(Red(black_, 61, 40), 0);
    EXPECT_EQ(black_.GetPixel(60, 40).green, 128);
    int previous = 255;
    // Walks outward from radius 8.5 to 11.5 along the unit direction (0.6, 0.8), and checks that
    // the brightness never rises.
    for (int step = 0; step <= 30; ++step) {
        const double r = 8.5 + step * 0.1;
        const int value = Red(black_, 50 + static_cast<int>(std::lround(r * 0.6)),
                              40 + static_cast<int>(std::lround(r * 0.8)));
        EXPECT_LE(value, previous) << r;
        previous = value;
    }
    // The covered area must be within 1 percent of pi * 10 * 10.
    EXPECT_NEAR(CoveredArea(black_), std::numbers::pi * 100, 0.01 * std::numbers::pi * 100);
}

TEST_F(EllipseTest, AHardEdgeCoversExactlyThePixelsWithinTheRadius) {
    black_.DrawEllipse(50, 40, 10, 10, Pen(kWhite, 255, 0), kNoUndo);
    std::set<int> values;
    int covered = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            values.insert(Red(black_, x, y));
            // A pixel is inside when the squared distance of its centre is at most 100, the radius
            // squared; 317 whole-number points meet this.
            const bool inside = (x - 50) * (x - 50) + (y - 40) * (y - 40) <= 100;
            ASSERT_EQ(Red(black_, x, y), inside ? 255 : 0) << x << "," << y;
            covered += inside;
        }
    }
    EXPECT_EQ(values, (std::set<int>{0, 255}));
    EXPECT_EQ(covered, 317);
}

TEST_F(EllipseTest, BlendsByAlphaAndKeepsOpaquePixelsOpaque) {
    ImageBuffer grey = ImageBuffer::Filled(20, 20, 100, 100, 100);
    // The centre pixel is made fully transparent to see what the pen does to alpha.
    grey.SetPixel(10, 10, 100, 100, 100, 0);
    grey.DrawEllipse(10, 10, 4, 4, Pen(kWhite, 128, 100), kNoUndo);
    EXPECT_EQ(Red(grey, 9, 10), 178);  // 100 + (255 - 100) * 128 / 255 = 177.8
    EXPECT_EQ(grey.GetPixel(9, 10).alpha, 255);
    EXPECT_EQ(grey.GetPixel(10, 10).alpha, 128);  // transparent under a half-opaque pen

    // Large discs take another path for their inside; it must blend the same.
    ImageBuffer large = ImageBuffer::Filled(100, 100, 100, 100, 100);
    large.DrawEllipse(50, 50, 40, 40, Pen(kWhite, 128, 100), kNoUndo);
    EXPECT_EQ(Red(large, 50, 50), 178);
    // (50, 85) lies 35 from the centre, well inside radius 40 and its ramp.
    EXPECT_EQ(Red(large, 50, 85), 178);

    ImageBuffer untouched = ImageBuffer::Filled(20, 20, 100, 100, 100);
    const BufferState before = BufferState::Of(untouched);
    // A pen with alpha 0 must leave the buffer state unchanged.
    untouched.DrawEllipse(10, 10, 6, 6, Pen(kWhite, 0, 100), kNoUndo);
    EXPECT_TRUE(BufferState::Of(untouched) == before);
}

TEST_F(EllipseTest, EllipsesFollowTheirTwoRadii) {
    // With radii 30 and 6 the edge lies 30 pixels to the side and 6 down: column 79 and row 46 are
    // inside, column 81 and row 47 outside.
    black_.DrawEllipse(50, 40, 30, 6, Pen(kWhite, 255, 0), kNoUndo);
    EXPECT_EQ(Red(black_, 79, 40), 255);
    EXPECT_EQ(Red(black_, 81, 40), 0);
    EXPECT_EQ(Red(black_, 50, 46), 255);
    EXPECT_EQ(Red(black_, 50, 47), 0);
}

TEST_F(EllipseTest, AnOutlineDrawsARingOfItsThickness) {
    // The 3-pixel ring is centred on radius 20 and covers distances 19 to 21: columns 69 to 71 on
    // the centre row, and row 19 above the centre.
    black_.DrawEllipse(50, 40, 20, 20, Pen(kWhite, 255, 0, FillStyle::Outline, 3), kNoUndo);
    EXPECT_EQ(Red(black_, 50, 40), 0);
    EXPECT_EQ(Red(black_, 68, 40), 0);
    EXPECT_EQ(Red(black_, 69, 40), 255);
    EXPECT_EQ(Red(black_, 71, 40), 255);
    EXPECT_EQ(Red(black_, 72, 40), 0);
    EXPECT_EQ(Red(black_, 50, 19), 255);
}

// Discs hanging over each border, the corners, or wholly outside: inside pixels are drawn,
// nothing wraps into the neighbouring row, and (under AddressSanitizer) nothing is written
// outside the buffer.
TEST_F(EllipseTest, ClipsAtEveryBorder) {
    struct Case {
        double x, y, r;
    };
    // The cases include discs wholly outside the image, one far larger than the image, and
    // coordinates near the limits of double.
    const Case cases[] = {{0, 40, 10},   {99, 40, 10},        {50, 0, 10},   {50, 79, 10},
                          {-5, -5, 12},  {104, 84, 12},       {50, 40, 1e6}, {-100, -100, 40},
                          {1e9, 40, 40}, {50, -1e300, 1e299}, {120, 40, 20}, {50, 100, 20}};
    for (const Case& c : cases) {
        for (const int antialias : {0, 100, 200}) {
            ImageBuffer image = ImageBuffer::Filled(100, 80, 0, 0, 0);
            image.DrawEllipse(c.x, c.y, c.r, c.r, Pen(kWhite, 255, antialias), "draw");
            // Each draw records one undo level, even one that leaves every pixel unchanged, such
            // as the disc at -100, -100, whose nearest pixel lies about 141 away.
            EXPECT_EQ(image.Undos(), 1);
            for (int y = 0; y < 80; ++y) {
                for (int x = 0; x < 100; ++x) {
                    const double d = std::hypot(x - c.x, y - c.y);
                    // Pixels within 1.5 of the outline are not checked, which leaves room for any
                    // ramp up to antialias 200.
                    if (d < c.r - 1.5) {
                        ASSERT_EQ(Red(image, x, y), 255) << c.x << "," << c.y << " at " << x;
                    } else if (d > c.r + 1.5) {
                        ASSERT_EQ(Red(image, x, y), 0)
                            << c.x << "," << c.y << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(EllipseTest, RecordsOneUndoLevelOrNoneForNoUndo) {
    const BufferState before = BufferState::Of(black_);
    black_.DrawEllipse(50, 40, 10, 10, Pen(kWhite, 255, 100), "Paint");
    EXPECT_EQ(black_.Undos(), 1);
    EXPECT_EQ(black_.UndoText(), "Paint");
    ASSERT_TRUE(black_.Undo());
    // Undo brings back the pixels from before the draw.
    EXPECT_EQ(BufferState::Of(black_).pixels, before.pixels);

    ImageBuffer quiet = ImageBuffer::Filled(10, 10, 0, 0, 0);
    quiet.DrawEllipse(5, 5, 3, 3, Pen(kWhite, 255, 100), kNoUndo);
    EXPECT_EQ(quiet.Undos(), 0);
    EXPECT_EQ(Red(quiet, 5, 5), 255);
}

TEST_F(EllipseTest, NonsenseDrawsNothingAndRecordsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const BufferState before = BufferState::Of(black_);
    // A NaN centre, an infinite or zero radius and a colour of -1 each leave the state as it was.
    black_.DrawEllipse(nan, 40, 10, 10, Pen(kWhite, 255, 100), "x");
    black_.DrawEllipse(50, 40, inf, 10, Pen(kWhite, 255, 100), "x");
    black_.DrawEllipse(50, 40, 0, 10, Pen(kWhite, 255, 100), "x");
    black_.DrawEllipse(50, 40, 10, 10, Pen(-1, 255, 100), "x");
    EXPECT_TRUE(BufferState::Of(black_) == before);
    ImageBuffer empty;
    empty.DrawEllipse(0, 0, 5, 5, Pen(kWhite, 255, 100), "x");
    EXPECT_EQ(empty.Undos(), 0);
}

TEST(RectangleTest, BandsCoverTheTopRowsButNotTheBottomCorner) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 200, 200, 200);
    // Rows 10 and 11 are darkened and rows 9 and 12 are not, so the band covers y from 10 up to
    // but not including 12 across all 600 columns.
    image.DrawRectangle(0, 12, 600, 10, 0, 0, Pen(0, 127, 0), kNoUndo);
    const int darkened = 100;  // 200 x (255 - 127) / 255 = 100.4
    for (const int x : {0, 300, 599}) {
        EXPECT_EQ(Red(image, x, 9), 200) << x;
        EXPECT_EQ(Red(image, x, 10), darkened) << x;
        EXPECT_EQ(Red(image, x, 11), darkened) << x;
        EXPECT_EQ(Red(image, x, 12), 200) << x;
    }
    // The last band lies partly below the image.
    image.DrawRectangle(0, 302, 600, 298, 0, 0, Pen(0, 127, 0), kNoUndo);
    EXPECT_EQ(Red(image, 5, 299), darkened);
    EXPECT_EQ(Red(image, 5, 297), 200);
}

TEST(RectangleTest, AntialiasingAtWholeCornersStaysCrispAtOnePixel) {
    ImageBuffer image = ImageBuffer::Filled(20, 20, 0, 0, 0);
    // The edges fall on whole pixel boundaries, columns 5 to 14 and rows 5 to 9, so antialias 100
    // leaves exactly 10 * 5 = 50 fully covered pixels and no partial ones.
    image.DrawRectangle(5, 5, 15, 10, 0, 0, Pen(kWhite, 255, 100), kNoUndo);
    EXPECT_EQ(Red(image, 4, 7), 0);
    EXPECT_EQ(Red(image, 5, 7), 255);
    EXPECT_EQ(Red(image, 14, 9), 255);
    EXPECT_EQ(Red(image, 15, 9), 0);
    EXPECT_NEAR(CoveredArea(image), 50, 1e-9);

    ImageBuffer soft = ImageBuffer::Filled(20, 20, 0, 0, 0);
    // Antialias 200 softens even whole-pixel edges: the column just outside gets partial coverage.
    soft.DrawRectangle(5, 5, 15, 10, 0, 0, Pen(kWhite, 255, 200), kNoUndo);
    EXPECT_GT(Red(soft, 4, 7), 0);
    EXPECT_LT(Red(soft, 4, 7), 255);
}

TEST(RectangleTest, RoundedCornersOutlinesAndClipping) {
    ImageBuffer rounded = ImageBuffer::Filled(40, 40, 0, 0, 0);
    // Corner radii of 10 leave the corner pixel black while the middle of each edge is covered.
    rounded.DrawRectangle(0, 0, 40, 40, 10, 10, Pen(kWhite, 255, 0), kNoUndo);
    EXPECT_EQ(Red(rounded, 0, 0), 0);
    EXPECT_EQ(Red(rounded, 20, 0), 255);
    EXPECT_EQ(Red(rounded, 20, 20), 255);

    ImageBuffer frame = ImageBuffer::Filled(40, 40, 0, 0, 0);
    // A 2-pixel outline here covers row 9 just outside the top edge as well as column 10, and
    // leaves the inside black.
    frame.DrawRectangle(10, 10, 30, 30, 0, 0, Pen(kWhite, 255, 0, FillStyle::Outline, 2), "frame");
    EXPECT_EQ(Red(frame, 20, 20), 0);
    EXPECT_EQ(Red(frame, 20, 9), 255);
    EXPECT_EQ(Red(frame, 10, 20), 255);
    EXPECT_EQ(frame.Undos(), 1);

    ImageBuffer clipped = ImageBuffer::Filled(40, 40, 0, 0, 0);
    // A rectangle from -1e12 to 1e12 across and from y -5 to 3 covers the top rows over the whole
    // width and leaves the bottom row untouched.
    clipped.DrawRectangle(-1e12, -5, 1e12, 3, 0, 0, Pen(kWhite, 255, 150), kNoUndo);
    EXPECT_EQ(Red(clipped, 0, 0), 255);
    EXPECT_EQ(Red(clipped, 39, 1), 255);
    EXPECT_EQ(Red(clipped, 39, 39), 0);
}

}  // namespace
}  // namespace hv
