#include "display/brightness_histogram.h"

#include <gtest/gtest.h>

#include <string>

#include "display/display_palette.h"
#include "display_test_support.h"

namespace hv {
namespace {

using testing::At;
using testing::Rgb24;

constexpr QRgb kGround = 0xFF204060u;
constexpr QRgb kRed = Rgb24(205, 15, 35);
constexpr QRgb kLightRed = Rgb24(230, 135, 145);  // halfway from the red to white

TEST(HistogramBinsTest, TenWideBinsShareTheirEdgesAndDropFractions) {
    std::array<std::uint32_t, 256> counts{};
    counts[3] = 19;      // bin 0 only: 1.9 -> 1
    counts[10] = 100;    // the edge of bins 0 and 1
    counts[245] = 30;    // bin 24, repeated as bin 25
    counts[255] = 1000;  // above 250: in no bin
    const std::array<std::int64_t, 26> bins = HistogramBins(counts);
    EXPECT_EQ(bins[0], 11);
    EXPECT_EQ(bins[1], 10);
    EXPECT_EQ(bins[2], 0);
    EXPECT_EQ(bins[24], 3);
    EXPECT_EQ(bins[25], 3);
}

// An image two-thirds grey 55 and one third grey 205: bins 5 and 20 only, 12000 and 6000.
class TwoToneHistogramTest : public ::testing::Test {
  protected:
    ImageBuffer image_ = testing::PatternImage(600, 300, [](int, int y) {
        const std::uint8_t grey = y < 200 ? 55 : 205;
        return Rgb{grey, grey, grey};
    });
    QImage picture_ = testing::FilledPicture(600, 300, kGround);
};

TEST_F(TwoToneHistogramTest, BarsStandOnRow270WithHeightsScaledToTheLargest) {
    ASSERT_TRUE(RenderChannelHistogram(picture_, image_, 0, false));
    const QRgb bin20 = Rgb24(176, 184, 218);  // 20/26 of the way along the bar gradient
    // Bin 5, the largest: 250 pixels high, red; its front face is column 150 ... 160.
    EXPECT_EQ(At(picture_, 155, 269), kRed);
    EXPECT_EQ(At(picture_, 155, 21), kRed);
    EXPECT_EQ(At(picture_, 155, 20), kLightRed);  // top face
    EXPECT_EQ(At(picture_, 155, 270), 0u);        // bottom outline
    // Bin 20: 125 pixels high.
    EXPECT_EQ(At(picture_, 455, 146), bin20);
    EXPECT_NE(At(picture_, 455, 145), bin20);
    // Empty bins are raised to 2 pixels.
    const QRgb bin0 = Rgb24(130, 130, 180);
    EXPECT_EQ(At(picture_, 55, 269), bin0);
    EXPECT_NE(At(picture_, 55, 268), bin0);
    EXPECT_EQ(At(picture_, 55, 262), kGround & 0xFFFFFFu);
    // Left of the first bar and above the tallest the picture is untouched.
    EXPECT_EQ(At(picture_, 30, 100), kGround & 0xFFFFFFu);
    EXPECT_EQ(At(picture_, 300, 10), kGround & 0xFFFFFFu);
}

TEST_F(TwoToneHistogramTest, OnlyTheLargestBarIsMarkedMax) {
    ASSERT_TRUE(RenderChannelHistogram(picture_, image_, 0, false));
    const auto blackIn = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                count += At(picture_, x, y) == 0u ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(blackIn(149, 2, 170, 12), 5);     // "max" over bin 5
    EXPECT_EQ(blackIn(449, 100, 470, 130), 0);  // nothing over bin 20
    EXPECT_GT(blackIn(43, 275, 75, 290), 5);    // "Black"
    EXPECT_GT(blackIn(544, 275, 580, 290), 5);  // "White"
}

TEST_F(TwoToneHistogramTest, FullyTransparentBarsKeepOutlinesHighlightsAndLabels) {
    ASSERT_TRUE(RenderChannelHistogram(picture_, image_, 100, false));
    EXPECT_EQ(At(picture_, 155, 100), kGround & 0xFFFFFFu);  // the face is gone
    EXPECT_EQ(At(picture_, 150, 100), 0u);                   // left outline
    EXPECT_EQ(At(picture_, 155, 270), 0u);                   // bottom outline
    EXPECT_EQ(At(picture_, 161, 20), Rgb24(255, 255, 255));  // highlight
}

TEST(BrightnessHistogramTest, MaxShowsOverADarkImage) {
    // A black image fills bin 0; its "max" stands over the black picture above the bar.
    const ImageBuffer black = ImageBuffer::Filled(600, 300, 0, 0, 0);
    QImage picture = testing::FilledPicture(600, 300, 0xFF000000u);
    ASSERT_TRUE(RenderChannelHistogram(picture, black, 0, false));
    int light = 0;
    for (int y = 0; y <= 14; ++y) {
        for (int x = 47; x <= 72; ++x) {
            light += At(picture, x, y) == Rgb24(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 10);
}

// The end labels stand below the bars, over the picture: on a black image only their white
// outline tells them from it. Case: label, its left edge, the picture's height (both domes).
struct EndLabelCase {
    const char* label;
    int left;
    int height;
};

class HistogramEndLabelTest : public ::testing::TestWithParam<EndLabelCase> {};

TEST_P(HistogramEndLabelTest, ShowsOverABlackImage) {
    const EndLabelCase& c = GetParam();
    const ImageBuffer black = ImageBuffer::Filled(600, c.height, 0, 0, 0);
    QImage picture = testing::FilledPicture(600, c.height, 0xFF000000u);
    ASSERT_TRUE(RenderChannelHistogram(picture, black, 0, false));
    int light = 0;
    int ink = 0;
    // The label's box: from its left edge, about 30 pixels wide, from 2 above its top to its
    // descent; the bars end at row height - 30, above it.
    for (int y = c.height - 27; y <= c.height - 9; ++y) {
        for (int x = c.left - 2; x <= c.left + 34 && x < 600; ++x) {
            light += At(picture, x, y) == Rgb24(255, 255, 255) ? 1 : 0;
            ink += At(picture, x, y) == Rgb24(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 30) << c.label;
    EXPECT_GT(ink, 0) << c.label;  // the black letters inside the outline
}

INSTANTIATE_TEST_SUITE_P(
    Labels, HistogramEndLabelTest,
    ::testing::Values(EndLabelCase{"Black", 43, 300}, EndLabelCase{"White", 544, 300},
                      EndLabelCase{"Black", 43, 150}, EndLabelCase{"White", 544, 150}),
    [](const auto& info) {
        return std::string(info.param.label) + std::to_string(info.param.height);
    });

TEST(BrightnessHistogramTest, AllEmptyBinsGiveTwentySixRedBarsOfHeightTwo) {
    // White counts beyond the last bin, so every bin is 0 and every bar is the largest.
    const ImageBuffer white = ImageBuffer::Filled(600, 300, 255, 255, 255);
    QImage picture = testing::FilledPicture(600, 300, kGround);
    ASSERT_TRUE(RenderChannelHistogram(picture, white, 0, false));
    for (int i = 0; i < 26; ++i) {
        const int x = 20 * i + 55;
        EXPECT_EQ(At(picture, x, 269), kRed) << i;
        EXPECT_EQ(At(picture, x, 268), kLightRed) << i;
        int marks = 0;
        for (int y = 252; y <= 261; ++y) {
            for (int dx = 0; dx <= 16; ++dx) {
                marks += At(picture, 20 * i + 49 + dx, y) == 0u ? 1 : 0;
            }
        }
        EXPECT_GT(marks, 3) << "max over bar " << i;
    }
}

TEST(BrightnessHistogramTest, PanelFormPaintsAWhiteGridPanelFirst) {
    const ImageBuffer image = ImageBuffer::Filled(600, 150, 100, 100, 100);
    QImage picture = testing::FilledPicture(600, 150, kGround);
    ASSERT_TRUE(RenderChannelHistogram(picture, image, 0, true));
    EXPECT_EQ(At(picture, 5, 5), Rgb24(255, 255, 255));
    EXPECT_EQ(At(picture, 10, 5), Rgb24(240, 240, 240));
    EXPECT_EQ(At(picture, 5, 140), Rgb24(240, 240, 240));  // the last line, at most H - 5
    EXPECT_EQ(At(picture, 5, 145), Rgb24(255, 255, 255));
    int hint = 0;
    for (int y = 125; y < 145; ++y) {
        for (int x = 260; x < 340; ++x) {
            hint += At(picture, x, y) == Rgb24(170, 170, 170) ? 1 : 0;
        }
    }
    EXPECT_GT(hint, 20);  // "Click to close"
    // In a half dome the bars stand on row 120 and the tallest is 100 pixels high.
    // Grey 100 lies on the edge of bins 9 and 10, so both are the largest.
    for (const int x : {235, 255}) {
        EXPECT_EQ(At(picture, x, 119), kRed) << x;
        EXPECT_EQ(At(picture, x, 21), kRed) << x;
        EXPECT_EQ(At(picture, x, 20), kLightRed) << x;
    }
}

TEST(BrightnessHistogramTest, EmptyImageDrawsNothing) {
    QImage picture = testing::FilledPicture(600, 300, kGround);
    const QImage before = picture;
    EXPECT_FALSE(RenderChannelHistogram(picture, ImageBuffer(), 0, true));
    EXPECT_EQ(picture, before);
}

}  // namespace
}  // namespace hv
