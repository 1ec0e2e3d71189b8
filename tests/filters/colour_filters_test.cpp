/*
 * Checks the colour filters on tiny images whose results can be worked out exactly. The filters
 * covered are saturation scaling, colorizing with chosen HSL parts, duotone ramps, literal HSL
 * shifts, nearest-colour palette mapping and the grey palette builder. Two helpers make a
 * one-pixel image and read a pixel back as Rgb. Packed colours keep red in the lowest byte, as the
 * "pure blue" 0xFF0000 and the palette results show. Every filter returns false and records no
 * undo on an empty buffer.
 */
#include "imaging/filters/colour_filters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "base/random.h"
#include "colour/colour_functions.h"
#include "colour/hsl_conversion.h"
#include "test_images.h"

namespace hv::filters {
namespace {

using testing::Bytes;
using testing::MakeNoise;

Rgb PixelRgb(const ImageBuffer& image, int x, int y) {
    const PixelColour p = image.GetPixel(x, y);
    return {p.red, p.green, p.blue};
}

ImageBuffer OnePixel(Rgb colour) {
    return ImageBuffer::Filled(1, 1, colour.red, colour.green, colour.blue);
}

TEST(SaturationTest, ZeroGivesGreyAndOneKeepsTheImage) {
    ImageBuffer grey = MakeNoise(20, 10);
    ImageBuffer same = testing::Copy(grey);
    const auto before = Bytes(same);
    // Factor 0 must leave every pixel grey (all three channels equal), while factor 1 must leave
    // the bytes exactly as they were.
    ASSERT_TRUE(Saturation(grey, 0.0, kNoUndo));
    ASSERT_TRUE(Saturation(same, 1.0, kNoUndo));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const PixelColour p = grey.GetPixel(x, y);
            ASSERT_EQ(p.red, p.green);
            ASSERT_EQ(p.green, p.blue);
        }
    }
    EXPECT_EQ(Bytes(same), before);
}

TEST(SaturationTest, AboveOneWidensTheChannelSpread) {
    ImageBuffer image = OnePixel({160, 120, 100});
    // The input's red-to-blue spread is 60; factor 2 must widen it.
    ASSERT_TRUE(Saturation(image, 2.0, kNoUndo));
    const Rgb p = PixelRgb(image, 0, 0);
    EXPECT_GT(p.red - p.blue, 60);
}

TEST(ColorizeTest, HueTakesTheColoursHueAndKeepsSaturationAndLuminance) {
    ImageBuffer image = OnePixel({200, 60, 60});
    const HslReal before = RGBBytesToHSL({200, 60, 60});
    // Only hue is taken from the colour, so saturation and luminance must match the original
    // within 0.01.
    ASSERT_TRUE(Colorize(image, 0xFF0000, {true, false, false}, kNoUndo));  // pure blue
    const HslReal after = RGBBytesToHSL(PixelRgb(image, 0, 0));
    // Pure blue comes out with hue 4 on RGBBytesToHSL's scale.
    EXPECT_NEAR(after.h, 4.0f, 0.02f);
    EXPECT_NEAR(after.s, before.s, 0.01f);
    EXPECT_NEAR(after.l, before.l, 0.01f);
}

TEST(ColorizeTest, LuminanceOnlyTakesTheColoursLuminance) {
    ImageBuffer image = OnePixel({200, 60, 60});
    // Only luminance is taken: 0x202020 has luminance 32/255, while the hue stays red's 0.
    ASSERT_TRUE(Colorize(image, 0x202020, {false, false, true}, kNoUndo));
    const HslReal after = RGBBytesToHSL(PixelRgb(image, 0, 0));
    EXPECT_NEAR(after.l, 32.0f / 255.0f, 0.01f);
    EXPECT_NEAR(after.h, 0.0f, 0.02f);
}

TEST(ColorizeTest, GreysHaveNoHueToChange) {
    ImageBuffer image = OnePixel({90, 90, 90});
    // A grey has zero saturation, so taking green's hue leaves the pixel unchanged.
    ASSERT_TRUE(Colorize(image, 0x00FF00, {true, false, false}, kNoUndo));
    EXPECT_EQ(PixelRgb(image, 0, 0), (Rgb{90, 90, 90}));
}

TEST(DuotoneTest, RampsFromBlackOverTheColourToWhite) {
    ImageBuffer image = ImageBuffer::Filled(3, 1, 0, 0, 0);
    image.SetPixel(1, 0, 128, 128, 128);
    image.SetPixel(2, 0, 255, 255, 255);
    // 39935 is 0x009BFF, which with red in the low byte gives 255, 155, 0. Black stays black,
    // mid-grey 128 becomes the colour itself, and white stays white.
    ASSERT_TRUE(Duotone(image, 39935, kNoUndo));  // orange: 255, 155, 0
    EXPECT_EQ(PixelRgb(image, 0, 0), (Rgb{0, 0, 0}));
    const Rgb middle = PixelRgb(image, 1, 0);
    EXPECT_NEAR(middle.red, 255, 1);
    EXPECT_NEAR(middle.green, 155, 1);
    EXPECT_NEAR(middle.blue, 0, 1);
    EXPECT_EQ(PixelRgb(image, 2, 0), (Rgb{255, 255, 255}));
}

// Hue, saturation and luminance are offsets added on the program's scale, where a whole hue turn
// is 240.
struct HslCase {
    std::string name;
    Rgb input;
    int hue;
    int saturation;
    int luminance;
    Rgb expected;
};

class AdjustHslTest : public ::testing::TestWithParam<HslCase> {};

TEST_P(AdjustHslTest, AddsOnTheProgramsScale) {
    const HslCase c = GetParam();
    ImageBuffer image = OnePixel(c.input);
    ASSERT_TRUE(AdjustHSLLiteral(image, c.hue, c.saturation, c.luminance, kNoUndo));
    EXPECT_EQ(PixelRgb(image, 0, 0), c.expected);
}

// Worked cases: +40 moves red a sixth of the turn, to yellow; 240 is a full turn back to red.
// Saturation -240 turns (200, 60, 60) into grey 130, its luminance (200 + 60) / 2. Luminance +240
// reaches white.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustHslTest,
    ::testing::Values(HslCase{"RedToYellow", {255, 0, 0}, 40, 0, 0, {255, 255, 0}},
                      HslCase{"RedBackToMagenta", {255, 0, 0}, -40, 0, 0, {255, 0, 255}},
                      HslCase{"WholeTurn", {255, 0, 0}, 240, 0, 0, {255, 0, 0}},
                      HslCase{"MagentaOnToRed", {255, 0, 255}, 40, 0, 0, {255, 0, 0}},
                      HslCase{"GreyGainsNoColour", {128, 128, 128}, 10, 10, 0, {128, 128, 128}},
                      HslCase{"SaturationToGrey", {200, 60, 60}, 0, -240, 0, {130, 130, 130}},
                      HslCase{"LuminanceToWhite", {200, 60, 60}, 0, 0, 240, {255, 255, 255}},
                      HslCase{"NothingKeeps", {17, 99, 201}, 0, 0, 0, {17, 99, 201}}),
    [](const auto& info) { return info.param.name; });

// Squared distances for (100, 100, 100): 30000 to black, 72075 to white and 44025 to red
// (0x0000FF), so black is nearest; (200, 30, 30) is nearest to red.
TEST(ApplyPaletteTest, TakesTheNearestColour) {
    ImageBuffer image = ImageBuffer::Filled(2, 1, 0, 0, 0);
    image.SetPixel(0, 0, 200, 30, 30);
    image.SetPixel(1, 0, 100, 100, 100);
    const std::vector<PackedColour> palette{0x000000, 0xFFFFFF, 0x0000FF};
    ASSERT_TRUE(ApplyPalette(image, palette, kNoUndo));
    EXPECT_EQ(PixelRgb(image, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelRgb(image, 1, 0), (Rgb{0, 0, 0}));
}

TEST(ApplyPaletteTest, TiesGoToTheEarlierEntry) {
    ImageBuffer first = OnePixel({1, 1, 1});
    ImageBuffer second = OnePixel({1, 1, 1});
    // (1, 1, 1) lies at squared distance 3 from both entries, so whichever comes first wins.
    ApplyPalette(first, std::vector<PackedColour>{0x000000, 0x020202}, kNoUndo);
    ApplyPalette(second, std::vector<PackedColour>{0x020202, 0x000000}, kNoUndo);
    EXPECT_EQ(PixelRgb(first, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelRgb(second, 0, 0), (Rgb{2, 2, 2}));
}

TEST(ApplyPaletteTest, AgreesWithAnExhaustiveSearch) {
    RandomGenerator random(3);
    std::vector<PackedColour> palette;
    for (int i = 0; i < 40; ++i) {
        // Scaling by 16777216 spreads the entries over the 24-bit colour range.
        palette.push_back(static_cast<PackedColour>(random.Next() * 16777216.0f));
    }
    palette.push_back(-1);  // counts as black
    ImageBuffer image = MakeNoise(50, 40);
    const ImageBuffer original = testing::Copy(image);
    ASSERT_TRUE(ApplyPalette(image, palette, kNoUndo));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 50; ++x) {
            const Rgb p = PixelRgb(original, x, y);
            // The reference search replaces its best only on a strictly smaller distance, so ties
            // keep the earlier entry, the same rule the filter must follow.
            long best = std::numeric_limits<long>::max();
            Rgb nearest;
            for (const PackedColour entry : palette) {
                const Rgb c = ColourToRGB(entry);
                const long d = (c.red - p.red) * (c.red - p.red) +
                               (c.green - p.green) * (c.green - p.green) +
                               (c.blue - p.blue) * (c.blue - p.blue);
                if (d < best) {
                    best = d;
                    nearest = c;
                }
            }
            ASSERT_EQ(PixelRgb(image, x, y), nearest) << x << "," << y;
        }
    }
}

TEST(ApplyPaletteTest, EmptyPaletteKeepsTheImage) {
    ImageBuffer image = MakeNoise(6, 6);
    const auto before = Bytes(image);
    // An empty palette still returns true and records an undo level, but changes no pixel.
    ASSERT_TRUE(ApplyPalette(image, {}, "palette"));
    EXPECT_EQ(Bytes(image), before);
    EXPECT_EQ(image.Undos(), 1);
}

TEST(GreyPaletteTest, RunsFromBlackToWhite) {
    const auto full = GreyPalette();
    ASSERT_EQ(full.size(), 256u);
    // 128 * 0x010101 is grey 128 in all three bytes.
    EXPECT_EQ(full[0], 0);
    EXPECT_EQ(full[128], 128 * 0x010101);
    EXPECT_EQ(full[255], 0xFFFFFF);
    // n evenly spaced greys from 0 to 255: three gives 0, 128 and 255. A count beyond 256 is
    // capped at 256, and 0 gives an empty palette.
    EXPECT_EQ(GreyPalette(3), (std::vector<PackedColour>{0, 128 * 0x010101, 0xFFFFFF}));
    EXPECT_EQ(GreyPalette(100000).size(), 256u);
    EXPECT_TRUE(GreyPalette(0).empty());
}

TEST(ColourFiltersTest, EmptyBufferIsLeftAloneWithoutUndo) {
    ImageBuffer empty;
    EXPECT_FALSE(Saturation(empty, 0.2, "x"));
    EXPECT_FALSE(Colorize(empty, 0, {}, "x"));
    EXPECT_FALSE(Duotone(empty, 0, "x"));
    EXPECT_FALSE(AdjustHSLLiteral(empty, 10, 0, 0, "x"));
    EXPECT_FALSE(ApplyPalette(empty, GreyPalette(), "x"));
    EXPECT_EQ(empty.Undos(), 0);
}

}  // namespace
}  // namespace hv::filters
