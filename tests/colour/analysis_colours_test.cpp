#include "colour/analysis_colours.h"

#include <gtest/gtest.h>

#include "colour/colour_functions.h"
#include "colour_printers.h"

namespace hv {
namespace {

struct ContraCase {
    const char* name;
    Rgb average;
    Rgb contra;
};

class ContraColourTest : public ::testing::TestWithParam<ContraCase> {};

TEST_P(ContraColourTest, InvertedAndBroughtBackToTheAverageLuminance) {
    const ContraCase& c = GetParam();
    const PackedColour contra = ContraColourAtSameLuminance(RGBToColour(c.average));
    EXPECT_EQ(ColourToRGB(contra), c.contra);
    EXPECT_EQ(ColourLuminance(contra), ColourLuminance(RGBToColour(c.average)));
}

INSTANTIATE_TEST_SUITE_P(
    Averages, ContraColourTest,
    ::testing::Values(
        // Full colours invert to full colours of the same luminance 120.
        ContraCase{"Red", {255, 0, 0}, {0, 255, 255}},
        ContraCase{"Green", {0, 255, 0}, {255, 0, 255}},
        // Plain inversion of a grey would give 127; the luminance brings it back to 128.
        ContraCase{"MidGrey", {128, 128, 128}, {128, 128, 128}},
        // Black inverts to white, and white to black; the luminance undoes both.
        ContraCase{"Black", {0, 0, 0}, {0, 0, 0}},
        ContraCase{"White", {255, 255, 255}, {255, 255, 255}},
        // A dark orange's contra is a blue just as dark, not the light blue of plain inversion.
        ContraCase{"DarkOrange", {100, 50, 0}, {0, 50, 100}}),
    [](const ::testing::TestParamInfo<ContraCase>& info) { return info.param.name; });

TEST(AnalysisColoursTest, ReadOutGivesTheSwatchNumbers) {
    const ColourReadout green = ReadOutColour(RGBToColour({0, 255, 0}));
    EXPECT_EQ(green.colour, 256 * 255);
    EXPECT_EQ(green.rgb, (Rgb{0, 255, 0}));
    EXPECT_EQ(green.hsl, (Hsl{80, 240, 120}));
    const ColourReadout grey = ReadOutColour(RGBToColour({128, 128, 128}));
    EXPECT_EQ(grey.hsl, (Hsl{0, 0, 120}));
}

TEST(AnalysisColoursTest, PeakDotsAreLightTintsOfTheirHue) {
    // Hue 80 at saturation 150, luminance 180: 0.59375 and 0.90625 of full scale.
    EXPECT_EQ(ColourToRGB(PeakDotColour(80)), (Rgb{151, 231, 151}));
    EXPECT_EQ(ColourToHSL(PeakDotColour(160)).hue, 160);
}

}  // namespace
}  // namespace hv
