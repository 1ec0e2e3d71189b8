/*
 * Tests packed colours, which hold red in the lowest byte, green in the next and blue in the
 * third. The tests cover conversion to RGB and to HSL bytes, the inverted contra colour, setting
 * the saturation or luminance of a colour, and MixColours blending. Values outside the 24-bit
 * range are read as black throughout. HSL bytes put saturation and luminance on a 0 to 240 scale
 * and step the hue by 40 from one primary to the next.
 */
#include "colour/colour_functions.h"

#include <gtest/gtest.h>

#include <limits>

#include "colour/mix_colours.h"
#include "colour_printers.h"

namespace hv {

namespace {

// Packs the channels for expected values, e.g. Packed(1, 2, 3) is 0x030201.
constexpr PackedColour Packed(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

TEST(PackedColourTest, RedIsTheLowestByte) {
    EXPECT_EQ(RGBToColour({1, 2, 3}), 0x030201);
    EXPECT_EQ(ColourToRGB(0x030201), (Rgb{1, 2, 3}));
    EXPECT_EQ(ColourToRGB(kWhite), (Rgb{255, 255, 255}));
}

// kNoColour, negative values and anything above 0xFFFFFF all behave as black, so their contra
// colour is white.
TEST(PackedColourTest, NoColourAndOtherNonColoursReadAsBlack) {
    for (const PackedColour notAColour :
         {kNoColour, -2, 0x1000000, std::numeric_limits<PackedColour>::min()}) {
        SCOPED_TRACE(notAColour);
        EXPECT_EQ(ColourToRGB(notAColour), (Rgb{0, 0, 0}));
        EXPECT_EQ(ColourToHSL(notAColour), (Hsl{0, 0, 0}));
        EXPECT_EQ(ContraColour(notAColour), kWhite);
    }
}

TEST(PackedColourTest, ContraColourInvertsEachChannel) {
    // Each channel becomes 255 minus itself: 10, 200 and 255 give 245, 55 and 0.
    EXPECT_EQ(ContraColour(Packed(10, 200, 255)), Packed(245, 55, 0));
    EXPECT_EQ(ContraColour(kWhite), 0);
    EXPECT_EQ(ContraColour(0), kWhite);
}

struct HslCase {
    PackedColour colour;
    Hsl hsl;
};

class PrimaryColourTest : public ::testing::TestWithParam<HslCase> {};

// Each colour must convert to its HSL bytes and back unchanged, and the per-channel RGB functions
// must agree with the packed-colour conversion.
TEST_P(PrimaryColourTest, ConvertsToItsHslBytesAndBack) {
    const HslCase& c = GetParam();
    EXPECT_EQ(ColourToHSL(c.colour), c.hsl);
    EXPECT_EQ(HSLToColour(c.hsl), c.colour);
    EXPECT_EQ(RGBHue(ColourToRGB(c.colour)), c.hsl.hue);
    EXPECT_EQ(RGBSaturation(ColourToRGB(c.colour)), c.hsl.saturation);
    EXPECT_EQ(RGBLuminance(ColourToRGB(c.colour)), c.hsl.luminance);
    EXPECT_EQ(ColourLuminance(c.colour), c.hsl.luminance);
}

INSTANTIATE_TEST_SUITE_P(SixHues, PrimaryColourTest,
                         ::testing::Values(HslCase{Packed(255, 0, 0), {0, 240, 120}},
                                           HslCase{Packed(255, 255, 0), {40, 240, 120}},
                                           HslCase{Packed(0, 255, 0), {80, 240, 120}},
                                           HslCase{Packed(0, 255, 255), {120, 240, 120}},
                                           HslCase{Packed(0, 0, 255), {160, 240, 120}},
                                           HslCase{Packed(255, 0, 255), {200, 240, 120}},
                                           HslCase{Packed(0, 0, 0), {0, 0, 0}},
                                           HslCase{Packed(255, 255, 255), {0, 0, 240}}));

// All 256 grey levels are checked, since hue and saturation must be exactly zero when no channel
// differs.
TEST(HslBytesTest, EveryGreyHasHueAndSaturationZero) {
    for (int level = 0; level <= 255; ++level) {
        SCOPED_TRACE(level);
        const Hsl hsl = ColourToHSL(Packed(level, level, level));
        EXPECT_EQ(hsl.hue, 0);
        EXPECT_EQ(hsl.saturation, 0);
    }
    EXPECT_EQ(ColourToHSL(Packed(128, 128, 128)), (Hsl{0, 0, 120}));
}

TEST(HslBytesTest, MiddleLuminanceRoundsHalfToEven) {
    // 120 / 240 x 255 = 127.5 exactly, which rounds to 128.
    EXPECT_EQ(HSLToColour({0, 0, 120}), Packed(128, 128, 128));
}

// The colours include a saturated red, dull mixes and a grey that is already unsaturated.
TEST(SetColourTest, SaturationZeroGivesTheGreyOfTheSameLuminance) {
    for (const PackedColour colour : {Packed(255, 0, 0), Packed(12, 200, 90), Packed(250, 240, 10),
                                      Packed(30, 20, 60), Packed(128, 128, 128)}) {
        SCOPED_TRACE(colour);
        const Rgb grey = ColourToRGB(SetColourSaturation(colour, 0));
        EXPECT_EQ(grey.red, grey.green);
        EXPECT_EQ(grey.green, grey.blue);
        EXPECT_EQ(RGBLuminance(grey), ColourLuminance(colour));
    }
}

TEST(SetColourTest, LuminanceKeepsHueAndSaturation) {
    // Full luminance gives white and zero gives black whatever the hue.
    EXPECT_EQ(SetColourLuminance(Packed(255, 0, 0), 60), Packed(128, 0, 0));
    EXPECT_EQ(SetColourLuminance(Packed(0, 0, 255), 240), kWhite);
    EXPECT_EQ(SetColourLuminance(Packed(0, 255, 0), 0), 0);
}

struct MixCase {
    PackedColour colour1;
    PackedColour colour2;
    // Blend fraction: 0 gives colour1, 1 gives colour2, values in between are linear per channel.
    double t;
    PackedColour expected;
};

class MixColoursTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixColoursTest, BlendsEachChannel) {
    const MixCase& c = GetParam();
    EXPECT_EQ(MixColours(c.colour1, c.colour2, c.t), c.expected);
}

// Fractions beyond 0 to 1 extrapolate and then clamp: 100 + 2 x (200 - 100) = 300 becomes 255, and
// 100 - 1 x (255 - 100) = -55 becomes 0. A NaN fraction returns colour1. kNoColour mixes as black,
// so 0.2 towards white gives 51.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixColoursTest,
    ::testing::Values(MixCase{0, kWhite, 0.5, Packed(128, 128, 128)},  // 127.5 rounds to even
                      MixCase{Packed(10, 20, 30), Packed(200, 100, 0), 0.0, Packed(10, 20, 30)},
                      MixCase{Packed(10, 20, 30), Packed(200, 100, 0), 1.0, Packed(200, 100, 0)},
                      MixCase{Packed(0, 0, 1), Packed(0, 0, 4), 0.5, Packed(0, 0, 2)},  // 2.5 -> 2
                      MixCase{Packed(100, 100, 100), Packed(200, 0, 100), 2.0, Packed(255, 0, 100)},
                      MixCase{Packed(100, 100, 100), kWhite, -1.0, Packed(0, 0, 0)},
                      MixCase{Packed(1, 2, 3), kWhite, std::numeric_limits<double>::quiet_NaN(),
                              Packed(1, 2, 3)},
                      MixCase{kNoColour, kWhite, 0.2, Packed(51, 51, 51)}));

}  // namespace
}  // namespace hv
