/*
 * Checks the saturation bar's arithmetic. SaturationBarColour maps positions 0 to 300 onto the
 * base colour's grey, the base itself at 150 and its over-saturated form at 300, and it clamps
 * positions beyond either end. The label helpers turn a position into a value from -100 to 100, a
 * text column and a black or white ink, and a pointer column into a position.
 */
#include "colour/saturation_bar.h"

#include <gtest/gtest.h>

#include "colour/colour_functions.h"

namespace hv {
namespace {

// Red sits in the low byte and blue in the third, so Packed(255, 0, 0) is 255 and Packed(0, 0,
// 255) is 16711680.
constexpr PackedColour Packed(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

struct BarCase {
    PackedColour base;
    int position;
    PackedColour expected;
};

class SaturationBarColourTest : public ::testing::TestWithParam<BarCase> {};

// At position 75, halfway from grey to base, pure red gives 192 in red (halfway from 128 to 255)
// and 64 in green and blue (halfway from 128 to 0).
TEST_P(SaturationBarColourTest, MovesFromGreyOverTheBaseToOverSaturated) {
    const BarCase& c = GetParam();
    EXPECT_EQ(SaturationBarColour(c.base, c.position), c.expected)
        << "base " << c.base << " at " << c.position;
}

INSTANTIATE_TEST_SUITE_P(
    RedAndGreys, SaturationBarColourTest,
    ::testing::Values(
        // Pure red: grey of luminance 120 (127.5 rounds to 128), itself, and the cut and
        // mirrored channels of saturation 255 at the far end.
        BarCase{Packed(255, 0, 0), 0, Packed(128, 128, 128)},
        BarCase{Packed(255, 0, 0), 75, Packed(192, 64, 64)},
        BarCase{Packed(255, 0, 0), 150, Packed(255, 0, 0)},
        BarCase{Packed(255, 0, 0), 225, Packed(255, 4, 4)},
        BarCase{Packed(255, 0, 0), 300, Packed(255, 8, 8)},
        // Beyond either end the bar stops.
        BarCase{Packed(255, 0, 0), -40, Packed(128, 128, 128)},
        BarCase{Packed(255, 0, 0), 999, Packed(255, 8, 8)},
        // A grey keeps itself up to the base position. Beyond it the grey's hue, 0, shows:
        // a mid grey ends in the same over-saturated red as pure red; white stays white.
        BarCase{kWhite, 0, kWhite}, BarCase{kWhite, 300, kWhite},
        BarCase{Packed(128, 128, 128), 0, Packed(128, 128, 128)},
        BarCase{Packed(128, 128, 128), 150, Packed(128, 128, 128)},
        BarCase{Packed(128, 128, 128), 300, Packed(255, 8, 8)}));

// For each base, position 0 equals saturation 0 and is a grey, and position 300 equals saturation
// kOverSaturation. A base that IsPackedColour rejects, such as kNoColour, reads 0 at the middle.
TEST(SaturationBarTest, EndsAreTheGreyAndTheOverSaturatedColourOfAnyBase) {
    for (const PackedColour base :
         {Packed(200, 100, 50), Packed(20, 40, 90), Packed(250, 240, 120), kNoColour}) {
        SCOPED_TRACE(base);
        const PackedColour grey = SaturationBarColour(base, 0);
        const Rgb rgb = ColourToRGB(grey);
        EXPECT_EQ(rgb.red, rgb.green);
        EXPECT_EQ(rgb.green, rgb.blue);
        EXPECT_EQ(grey, SetColourSaturation(base, 0));
        EXPECT_EQ(SaturationBarColour(base, 150), IsPackedColour(base) ? base : 0);
        EXPECT_EQ(SaturationBarColour(base, 300), SetColourSaturation(base, kOverSaturation));
    }
}

// One position is two-thirds of a point, so position 1 gives -99.33 and position 2 gives -98.67,
// and both round to -99.
TEST(SaturationBarTest, LabelReadsMinusHundredToHundred) {
    const struct {
        int position;
        int value;
    } cases[] = {{0, -100}, {1, -99}, {2, -99}, {75, -50}, {150, 0}, {299, 99}, {300, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(SaturationLabelValue(c.position), c.value) << "position " << c.position;
    }
}

// The text column is the position plus 13, held between 20 and 300, so 150 gives 163, 8 gives 21
// and 7 stays at 20.
TEST(SaturationBarTest, LabelStaysInsideTheBar) {
    const struct {
        int position;
        int x;
    } cases[] = {{0, 20}, {7, 20}, {8, 21}, {150, 163}, {287, 300}, {299, 300}, {300, 300}};
    for (const auto& c : cases) {
        EXPECT_EQ(SaturationLabelX(c.position), c.x) << "position " << c.position;
    }
}

// A rounded channel mean of 128 or more takes black ink, and anything lower takes white.
TEST(SaturationBarTest, LabelIsBlackOnLightBasesAndWhiteOnDarkOnes) {
    const struct {
        PackedColour base;
        PackedColour label;
    } cases[] = {
        {kWhite, 0},
        {0, kWhite},
        {Packed(255, 0, 0), kWhite},      // mean 85
        {Packed(128, 128, 127), 0},       // mean 127.67 rounds to 128
        {Packed(127, 127, 128), kWhite},  // mean 127.33 rounds to 127
        {Packed(255, 255, 0), 0},         // mean 170
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturationLabelColour(c.base), c.label) << "base " << c.base;
    }
}

// The column minus 16, held between 0 and 299, gives the position, so column 166 reaches the
// middle position 150 and no column reaches 300.
TEST(SaturationBarTest, PointerColumnChoosesAPositionInsideTheBar) {
    const struct {
        int column;
        int position;
    } cases[] = {{-5, 0}, {0, 0}, {16, 0}, {17, 1}, {166, 150}, {315, 299}, {400, 299}};
    for (const auto& c : cases) {
        EXPECT_EQ(SaturationPositionAtColumn(c.column), c.position) << "column " << c.column;
    }
}

// Unlike a pointer column, a limited position may still be 300.
TEST(SaturationBarTest, LimitKeepsPositionsOnTheBar) {
    EXPECT_EQ(LimitSaturationPosition(-1), 0);
    EXPECT_EQ(LimitSaturationPosition(150), 150);
    EXPECT_EQ(LimitSaturationPosition(300), 300);
    EXPECT_EQ(LimitSaturationPosition(301), 300);
}

}  // namespace
}  // namespace hv
