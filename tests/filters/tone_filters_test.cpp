/*
 * Pushes single grey levels through the tone filters and checks the exact output, then tests the
 * argument order of Contrast, Negative against several colours, per-channel AdjustPercent
 * including alpha, and how undo levels are recorded. Through fills a small image with one level,
 * so the pixel it reads tells the mapped value.
 */
#include "imaging/filters/tone_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "test_images.h"

namespace hv::filters {
namespace {

using testing::Bytes;
using testing::MakeNoise;

/// One grey level through a tone filter: the value a pixel of `input` comes out as.
int Through(const std::function<bool(ImageBuffer&)>& filter, int input) {
    // The level is narrowed to a byte, so cases keep their inputs within 0 ... 255.
    const auto v = static_cast<std::uint8_t>(input);
    ImageBuffer image = ImageBuffer::Filled(3, 2, v, v, v);
    // A filter that refuses the image fails the case here instead of yielding an unnoticed value.
    EXPECT_TRUE(filter(image));
    return image.GetPixel(1, 1).green;
}

struct ToneCase {
    std::string name;
    std::function<bool(ImageBuffer&)> filter;
    int input;
    int expected;
};

class ToneCurveTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneCurveTest, MapsTheLevel) {
    EXPECT_EQ(Through(GetParam().filter, GetParam().input), GetParam().expected);
}

auto GammaOf(double g) {
    return [g](ImageBuffer& image) { return Gamma(image, g, kNoUndo); };
}
auto IntensifyBy(int a) {
    return [a](ImageBuffer& image) { return Intensify(image, a, kNoUndo); };
}
auto BrightnessContrast(int b, int c) {
    return [b, c](ImageBuffer& image) { return Brightness(image, b, c, kNoUndo); };
}

// Worked values: intensify adds the amount and clips, so 200 + 100 gives 255; brightness 20 adds
// 20 % of 255 = 51, giving 151; contrast 50 maps 100 to 86.25, shown as 86; contrast -100 or below
// gives 128 for any level; a NaN gamma leaves the level as it was.
INSTANTIATE_TEST_SUITE_P(
    Levels, ToneCurveTest,
    ::testing::Values(
        // 255 (128/255)^(1/2) = 180.67; 255 (128/255)^2 = 64.25
        ToneCase{"Gamma2MidGrey", GammaOf(2.0), 128, 181},
        ToneCase{"GammaHalfMidGrey", GammaOf(0.5), 128, 64},
        ToneCase{"Gamma1Keeps", GammaOf(1.0), 77, 77},
        ToneCase{"Gamma2KeepsBlack", GammaOf(2.0), 0, 0},
        ToneCase{"Gamma2KeepsWhite", GammaOf(2.0), 255, 255},
        // the dialog allows 0: it acts as 0.01 instead of dividing by zero
        ToneCase{"Gamma0DarkensMidGrey", GammaOf(0.0), 128, 0},
        ToneCase{"Gamma0KeepsWhite", GammaOf(0.0), 255, 255},
        ToneCase{"GammaNaNKeeps", GammaOf(std::numeric_limits<double>::quiet_NaN()), 90, 90},
        ToneCase{"IntensifyUp", IntensifyBy(5), 100, 105},
        ToneCase{"IntensifyDown", IntensifyBy(-5), 100, 95},
        ToneCase{"IntensifyCutsAtWhite", IntensifyBy(100), 200, 255},
        ToneCase{"DetensifyToBlack", IntensifyBy(-100), 200, 0},
        ToneCase{"DetensifyBeyondBlack", IntensifyBy(-300), 200, 0},
        ToneCase{"BrightnessAddsPercentOfRange", BrightnessContrast(20, 0), 100, 151},
        ToneCase{"BrightnessSubtracts", BrightnessContrast(-20, 0), 100, 49},
        ToneCase{"ContrastAboutMidGrey", BrightnessContrast(0, 50), 100, 86},  // 1.5 v - 63.75
        ToneCase{"ContrastFlattens", BrightnessContrast(0, -100), 10, 128},
        ToneCase{"ContrastBelowFlatStaysFlat", BrightnessContrast(0, -500), 250, 128}),
    [](const auto& info) { return info.param.name; });

TEST(ContrastTest, TakesTheArgumentsTheOtherWayRound) {
    ImageBuffer a = MakeNoise(10, 10);
    ImageBuffer b = testing::Copy(a);
    // Brightness takes brightness then contrast; Contrast takes contrast then brightness, so these
    // two calls must match.
    Brightness(a, 10, -30, kNoUndo);
    Contrast(b, -30, 10, kNoUndo);
    EXPECT_EQ(Bytes(a), Bytes(b));
}

TEST(NegativeTest, WhiteNegativeTwiceGivesTheImageBack) {
    ImageBuffer image = MakeNoise(30, 20);
    const auto before = Bytes(image);
    ASSERT_TRUE(Negative(image, 0xFFFFFF, kNoUndo));
    EXPECT_NE(Bytes(image), before);
    // Each pixel is 4 bytes with red first, so (3, 4) of a 30-wide image starts at byte (4 x 30 +
    // 3) x 4 = 492.
    EXPECT_EQ(image.GetPixel(3, 4).red, 255 - before[(4 * 30 + 3) * 4]);
    ASSERT_TRUE(Negative(image, 0xFFFFFF, kNoUndo));
    EXPECT_EQ(Bytes(image), before);
}

TEST(NegativeTest, MirrorsEachChannelAgainstItsColourCutAtZero) {
    ImageBuffer image = ImageBuffer::Filled(2, 2, 100, 50, 200);
    ASSERT_TRUE(Negative(image, 0x0080FF, kNoUndo));  // red 255, green 128, blue 0
    const PixelColour p = image.GetPixel(0, 0);
    // Each channel becomes its colour value minus the old one, cut at 0: 255 - 100 = 155, 128 - 50
    // = 78, 0 - 200 gives 0; alpha stays 255.
    EXPECT_EQ(p.red, 155);
    EXPECT_EQ(p.green, 78);
    EXPECT_EQ(p.blue, 0);
    EXPECT_EQ(p.alpha, 255);
}

TEST(NegativeTest, NoColourMirrorsAgainstBlack) {
    ImageBuffer image = MakeNoise(5, 5);
    // -1 stands for no colour: every channel mirrors against 0 and is cut to 0, leaving one black
    // colour.
    ASSERT_TRUE(Negative(image, -1, kNoUndo));
    EXPECT_EQ(testing::DistinctColours(image), 1u);
    EXPECT_EQ(image.GetPixel(2, 2).Color(), 0);
}

TEST(AdjustPercentTest, ScalesEachChannelByItsOwnPercentage) {
    ImageBuffer image = ImageBuffer::Filled(2, 2, 100, 100, 100);
    image.SetPixel(1, 1, 100, 100, 100, 200);
    // Red +10 % gives 110, green -10 % gives 90, blue 0 % keeps 100, and alpha -10 % turns 200
    // into 180.
    ASSERT_TRUE(AdjustPercent(image, 10, -10, 0, -10, kNoUndo));
    const PixelColour p = image.GetPixel(1, 1);
    EXPECT_EQ(p.red, 110);
    EXPECT_EQ(p.green, 90);
    EXPECT_EQ(p.blue, 100);
    EXPECT_EQ(p.alpha, 180);
}

TEST(ToneFiltersTest, RecordOneUndoLevelUnderTheirTextOrNone) {
    ImageBuffer image = MakeNoise(8, 8);
    const auto original = Bytes(image);
    ASSERT_TRUE(Gamma(image, 1.5, "gamma"));
    ASSERT_TRUE(Intensify(image, 5, kNoUndo));
    // The kNoUndo Intensify adds no level, so one Undo restores the bytes from before Gamma,
    // taking the Intensify change back with it.
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "gamma");
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(Bytes(image), original);
}

TEST(ToneFiltersTest, EmptyBufferIsLeftAloneWithoutUndo) {
    ImageBuffer empty;
    // All six filters return false on an empty buffer, and none records the caption.
    EXPECT_FALSE(Gamma(empty, 2, "x"));
    EXPECT_FALSE(Intensify(empty, 5, "x"));
    EXPECT_FALSE(Brightness(empty, 5, 5, "x"));
    EXPECT_FALSE(Contrast(empty, 5, 5, "x"));
    EXPECT_FALSE(Negative(empty, 0xFFFFFF, "x"));
    EXPECT_FALSE(AdjustPercent(empty, 10, 0, 0, 0, "x"));
    EXPECT_EQ(empty.Undos(), 0);
}

}  // namespace
}  // namespace hv::filters
