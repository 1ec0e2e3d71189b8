#include "core/solution_analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace hv {
namespace {

std::vector<std::size_t> NonZeroHues(const HueHistogram& histogram) {
    std::vector<std::size_t> hues;
    for (std::size_t hue = 0; hue < histogram.size(); ++hue) {
        if (histogram[hue] != 0.0) {
            hues.push_back(hue);
        }
    }
    return hues;
}

TEST(SolutionAnalysisTest, SamplePixelsReadTheImageAtRoundedPositions) {
    ImageBuffer image = ImageBuffer::Filled(6, 3, 0, 0, 0);
    image.SetPixel(2, 1, 10, 20, 30);
    image.SetPixel(4, 2, 200, 100, 50);
    // 2.5 rounds to the even 2; 3.5 to 4; a position past the edge reads the edge pixel.
    const std::vector<PixelColour> pixels =
        SamplePixels({{2.5, 1.0, true}, {3.5, 1.6, false}, {9.0, 5.0, true}}, image);
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[0].Color(), 10 + 256 * 20 + 65536 * 30);
    EXPECT_EQ(pixels[1].Color(), 200 + 256 * 100 + 65536 * 50);
    EXPECT_EQ(pixels[2].Color(), 0);
    EXPECT_TRUE(SamplePixels({}, image).empty());
}

TEST(SolutionAnalysisTest, OneGreenSampleGivesOneBumpScaledToTheFullSpan) {
    const std::vector<std::uint8_t> hues{80};
    const HueHistogram histogram = BuildHueHistogram(hues);
    EXPECT_DOUBLE_EQ(histogram[80], 10.0);
    EXPECT_NEAR(histogram[70], 5.0, 1e-12);
    EXPECT_EQ(histogram[59], 0.0);
    EXPECT_EQ(histogram[101], 0.0);

    const std::optional<HueHistogramPlot> plot = PlotHueHistogram(histogram);
    ASSERT_TRUE(plot.has_value());
    EXPECT_EQ(plot->top, 10);
    EXPECT_EQ(plot->barTops[80], kHueBaseline - 140);  // the highest bar fills the span
    EXPECT_EQ(plot->barTops[70], kHueBaseline - 70);
    EXPECT_EQ(plot->barTops[59], kHueBaseline);  // no bar
    EXPECT_EQ(plot->peaks, (std::vector<HuePeak>{{80, 163 - 140}}));
}

TEST(SolutionAnalysisTest, NearbyHuesAddUpToOnePeak) {
    const std::vector<std::uint8_t> hues{10, 14};
    const HueHistogram histogram = BuildHueHistogram(hues);
    const std::optional<HueHistogramPlot> plot = PlotHueHistogram(histogram);
    ASSERT_TRUE(plot.has_value());
    ASSERT_EQ(plot->peaks.size(), 1u);
    EXPECT_EQ(plot->peaks[0].hue, 12);
    // The two bumps overlap to 19.51, nearly twice the height of one. The scale is the rounded
    // top, 20, so the highest bar stops short of the full span: 167 - 19.51 / 20 x 140.
    EXPECT_EQ(plot->top, 20);
    EXPECT_EQ(plot->barTops[12], 30);
    EXPECT_EQ(plot->peaks[0].dotY, 26);
}

TEST(SolutionAnalysisTest, HuelessSamplesLeaveNothingToPlot) {
    // Hue 0 is what greys and pure red get: none of them counts.
    const std::vector<std::uint8_t> greysAndRed{0, 0, 0};
    const HueHistogram histogram = BuildHueHistogram(greysAndRed);
    EXPECT_TRUE(NonZeroHues(histogram).empty());
    EXPECT_FALSE(PlotHueHistogram(histogram).has_value());
    EXPECT_FALSE(PlotHueHistogram(BuildHueHistogram({})).has_value());
}

// The hue scale is a circle, but the histogram is a row of bars from red to magenta: a bump near
// either end is cut there and does not come back in at the other end.
struct HueEndCase {
    const char* name;
    std::uint8_t hue;
    std::size_t first;  // the bump's extent
    std::size_t last;
};

class HueHistogramEndTest : public ::testing::TestWithParam<HueEndCase> {};

TEST_P(HueHistogramEndTest, BumpsAreCutAtTheEndsWithoutWrapping) {
    const HueEndCase& c = GetParam();
    const std::vector<std::uint8_t> hues{c.hue};
    const HueHistogram histogram = BuildHueHistogram(hues);
    const std::vector<std::size_t> covered = NonZeroHues(histogram);
    ASSERT_FALSE(covered.empty());
    EXPECT_EQ(covered.front(), c.first);
    EXPECT_EQ(covered.back(), c.last);
    EXPECT_EQ(covered.size(), c.last - c.first + 1);  // one unbroken stretch
    const std::optional<HueHistogramPlot> plot = PlotHueHistogram(histogram);
    ASSERT_TRUE(plot.has_value());
    ASSERT_EQ(plot->peaks.size(), 1u);
    EXPECT_EQ(plot->peaks[0].hue, c.hue);
    EXPECT_EQ(plot->top, 10);
}

INSTANTIATE_TEST_SUITE_P(Ends, HueHistogramEndTest,
                         ::testing::Values(HueEndCase{"RedOrange", 5, 0, 24},
                                           HueEndCase{"NextToRed", 1, 0, 20},
                                           HueEndCase{"Crimson", 235, 216, 254},
                                           HueEndCase{"RedFromAbove", 240, 221, 255}),
                         [](const ::testing::TestParamInfo<HueEndCase>& info) {
                             return info.param.name;
                         });

TEST(SolutionAnalysisTest, HuesOnBothSidesOfRedStayTwoPeaks) {
    const std::vector<std::uint8_t> hues{3, 237};
    const std::optional<HueHistogramPlot> plot = PlotHueHistogram(BuildHueHistogram(hues));
    ASSERT_TRUE(plot.has_value());
    ASSERT_EQ(plot->peaks.size(), 2u);
    EXPECT_EQ(plot->peaks[0].hue, 3);
    EXPECT_EQ(plot->peaks[1].hue, 237);
}

struct MarkerCase {
    const char* name;
    double lumSum;
    std::size_t samples;
    int x;
};

class LuminanceMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(LuminanceMarkerTest, MarkerColumn) {
    const MarkerCase& c = GetParam();
    EXPECT_EQ(LuminanceMarkerX(c.lumSum, c.samples), c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, LuminanceMarkerTest,
    ::testing::Values(MarkerCase{"AllBlack", 0.0, 7, 26}, MarkerCase{"AllWhite", 7 * 255.0, 7, 258},
                      MarkerCase{"OneWhiteOneBlack", 255.0, 2, 26 + 116},
                      MarkerCase{"QuarterOfOne", 63.75, 1, 26 + 58},
                      MarkerCase{"ManySamplesAllWhite", 32767 * 255.0, 32767, 258},
                      MarkerCase{"NoSamples", 0.0, 0, 26}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace hv
