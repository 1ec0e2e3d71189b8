/*
 * Checks the mapping between a 600-by-300 dome picture and directions. Column 300 faces +x, 450
 * faces +y, 150 faces -y and column 0 is the seam facing -x, while row 0 is straight up, 150 the
 * horizon and 300 straight down. PixelToDirection yields unit vectors, and DirectionToPixel
 * reverses it away from the poles and ignores the vector's length, even at scales where squaring a
 * component would overflow or underflow.
 */
#include "core/dome_map.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/rounding.h"

namespace hv {
namespace {

// One pixel is 0.6 degrees, so (375, 100) is 45 degrees round from +x and 30 degrees up, which
// gives z = sin 30 = 0.5 and x = y = cos 30 × cos 45 = 0.6124.
TEST(DomeMapTest, KnownPixelsMapToKnownDirections) {
    struct Case {
        double x, y;
        double dx, dy, dz;
    };
    const Case cases[] = {
        {300, 150, 1, 0, 0}, {450, 150, 0, 1, 0},
        {0, 150, -1, 0, 0},  {375, 100, 0.6124, 0.6124, 0.5},
        {123, 0, 0, 0, 1},   {150, 150, 0, -1, 0},
    };
    for (const Case& c : cases) {
        const Direction d = PixelToDirection(c.x, c.y);
        // Adding 0.0 turns a -0.0 from rounding into 0.0.
        EXPECT_EQ(RoundToDecimals(d.x, 4) + 0.0, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(RoundToDecimals(d.y, 4) + 0.0, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(RoundToDecimals(d.z, 4) + 0.0, c.dz) << c.x << "," << c.y;
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0, 1e-12);
    }
}

// Rows 0 and 300 are left out because every column there is the same pole, so the column cannot
// come back.
TEST(DomeMapTest, DirectionToPixelInvertsEveryPixelAwayFromThePoles) {
    for (int y = 1; y < 300; y += 7) {
        for (int x = 0; x < 600; x += 13) {
            const PixelPosition back = DirectionToPixel(PixelToDirection(x, y));
            ASSERT_NEAR(back.x, x, 1e-9) << x << "," << y;
            ASSERT_NEAR(back.y, y, 1e-9) << x << "," << y;
        }
    }
}

TEST(DomeMapTest, SeamAndPolesReadBackAsTheMapDefines) {
    // The seam is column 0, never 600.
    EXPECT_DOUBLE_EQ(DirectionToPixel({-1, 0, 0}).x, 0.0);
    // A y of -0.0 still reads back as column 0.
    EXPECT_DOUBLE_EQ(DirectionToPixel({-1, -0.0, 0}).x, 0.0);
    // Straight up and down: column 450, rows 0 and 300.
    const PixelPosition up = DirectionToPixel({0, 0, 1});
    EXPECT_DOUBLE_EQ(up.x, 450.0);
    EXPECT_DOUBLE_EQ(up.y, 0.0);
    // A direction of length 2 reaches the same bottom row as a unit one.
    const PixelPosition down = DirectionToPixel({0, 0, -2});
    EXPECT_DOUBLE_EQ(down.y, 300.0);
    // The length of the direction does not matter.
    const PixelPosition scaled = DirectionToPixel({0, 5, 0});
    EXPECT_DOUBLE_EQ(scaled.x, 450.0);
    EXPECT_DOUBLE_EQ(scaled.y, 150.0);
    EXPECT_DOUBLE_EQ(DirectionToPixel({0, -1, 0}).x, 150.0);
}

TEST(DomeMapTest, AnyFiniteLengthGivesTheSamePixelWithoutOverflow) {
    // Directions of every size, from the smallest doubles to the largest: only the direction
    // counts. Squaring 1e200 overflows, squaring 1e-200 underflows.
    const struct {
        double x, y, z;
        double px, py;
    } cases[] = {
        {1, 0, 1, 300, 75}, {1, 1, 0, 375, 150},  {0, 1, -1, 450, 225},
        {-1, 0, 0, 0, 150}, {1, 0, -1, 300, 225}, {-1, -1, std::sqrt(2.0), 75, 75},
    };
    for (const auto& c : cases) {
        // The largest scale, 8e307, keeps every component finite, and 1e-300 leaves them far above
        // zero yet their squares underflow.
        for (const double scale : {1.0, 1e-300, 1e-200, 1e-160, 1e160, 1e200, 1e300, 8e307}) {
            const PixelPosition p = DirectionToPixel({c.x * scale, c.y * scale, c.z * scale});
            EXPECT_NEAR(p.x, c.px, 1e-9) << c.x << "," << c.y << "," << c.z << " x " << scale;
            EXPECT_NEAR(p.y, c.py, 1e-9) << c.x << "," << c.y << "," << c.z << " x " << scale;
        }
    }
    // The largest and smallest values a file can hold, mixed.
    EXPECT_NEAR(DirectionToPixel({1.7e308, 0, 1.7e308}).y, 75, 1e-9);
    // 4.9e-324 is the smallest positive double: beside z = 1 it leaves the point straight up, and
    // as the only z it leaves it on the horizon.
    EXPECT_NEAR(DirectionToPixel({4.9e-324, 0, 1}).y, 0, 1e-9);
    EXPECT_NEAR(DirectionToPixel({1, 0, 4.9e-324}).y, 150, 1e-9);
}

}  // namespace
}  // namespace hv
