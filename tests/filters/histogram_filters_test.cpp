/*
 * Checks HistogramEqualize and HistogramStretch on images mostly built as greys crowded towards
 * black, so the spread of the result is easy to count. Equalize takes a target low and high and a
 * channel mask, and must spread values evenly over that range in the masked channels only. Stretch
 * takes a cut percentage for each end and must map the kept range to full scale, leaving a channel
 * as it is when its limits meet or cross. Both refuse an empty buffer without an undo level.
 */
#include "imaging/filters/histogram_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "base/random.h"
#include "test_images.h"

namespace hv::filters {
namespace {

using testing::Bytes;
using testing::Channel;
using testing::MakeImage;

// Greys crowded towards black: three quarters of the pixels spread evenly over 0 ... 63, one
// quarter over 64 ... 255.
ImageBuffer DarkSkewed(int width, int height) {
    RandomGenerator random(5);
    return MakeImage(width, height, [&](int, int) {
        const float u = random.Next();
        // u below 0.75 scales to 0 ... 63; the rest maps to 64 + (u - 0.75) x 768, so u = 0.875
        // gives 160.
        const auto v = static_cast<std::uint8_t>(u < 0.75f ? u / 0.75f * 64.0f
                                                           : 64.0f + (u - 0.75f) * 4.0f * 192.0f);
        return Rgb{v, v, v};
    });
}

std::array<int, 4> QuarterCounts(const std::vector<int>& values) {
    std::array<int, 4> counts{};
    for (const int v : values) {
        // v / 64 picks the quarter 0 ... 63, 64 ... 127, 128 ... 191 or 192 ... 255, so 130 counts
        // in index 2.
        ++counts[static_cast<std::size_t>(v / 64)];
    }
    return counts;
}

TEST(HistogramEqualizeTest, FlattensTheHistogram) {
    ImageBuffer image = DarkSkewed(100, 80);
    // Of the 8000 pixels about 6000 start in the darkest quarter; more than 5500 confirms the skew
    // before equalizing.
    ASSERT_GT(QuarterCounts(Channel(image, 0))[0], 5500);

    ASSERT_TRUE(HistogramEqualize(image, 0, 255, 7, kNoUndo));

    const auto values = Channel(image, 0);
    for (const int count : QuarterCounts(values)) {
        // Flat means each quarter holds about 8000 / 4 = 2000, within 200.
        EXPECT_NEAR(count, 2000, 200);
    }
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 0);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 255);
}

TEST(HistogramEqualizeTest, OnlyTouchesTheMaskedChannels) {
    ImageBuffer image = DarkSkewed(40, 40);
    const auto green = Channel(image, 1);
    const auto blue = Channel(image, 2);
    // Mask 1 equalizes red alone, so green and blue must be unchanged.
    ASSERT_TRUE(HistogramEqualize(image, 0, 255, 1, kNoUndo));
    EXPECT_NE(Channel(image, 0), green);
    EXPECT_EQ(Channel(image, 1), green);
    EXPECT_EQ(Channel(image, 2), blue);
}

TEST(HistogramEqualizeTest, SpreadsOverTheGivenRange) {
    ImageBuffer image = DarkSkewed(40, 40);
    ASSERT_TRUE(HistogramEqualize(image, 50, 100, 7, kNoUndo));
    const auto values = Channel(image, 2);
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 50);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 100);
}

TEST(HistogramStretchTest, WidensTheRangeToFullScale) {
    // Greys 50 ... 150 become 0 ... 255.
    ImageBuffer image = MakeImage(101, 3, [](int x, int) {
        const auto v = static_cast<std::uint8_t>(50 + x);
        return Rgb{v, v, v};
    });
    // Percentages of 0 cut nothing, so the limits are the full 50 ... 150.
    ASSERT_TRUE(HistogramStretch(image, 0, 0, 7, kNoUndo));
    EXPECT_EQ(image.GetPixel(0, 1).red, 0);
    EXPECT_EQ(image.GetPixel(100, 1).red, 255);
    EXPECT_EQ(image.GetPixel(20, 1).red, 51);  // (70 - 50) / 100 of the range
}

TEST(HistogramStretchTest, PercentagesCutOffTheOutliers) {
    // 1 % of the pixels at 0 and 1 % at 255; the rest lies in 100 ... 150.
    ImageBuffer image = MakeImage(100, 100, [](int x, int y) {
        // Row 0 is 0 and row 99 is 255, each exactly 100 of the 10000 pixels, so a 1 % cut at each
        // end removes them and leaves 100 ... 149 as limits.
        const std::uint8_t v = y == 0 ? 0 : y == 99 ? 255 : static_cast<std::uint8_t>(100 + x / 2);
        return Rgb{v, v, v};
    });
    ASSERT_TRUE(HistogramStretch(image, 1, 1, 7, kNoUndo));
    EXPECT_EQ(image.GetPixel(0, 50).red, 0);     // 100 was the lowest after the cut
    EXPECT_EQ(image.GetPixel(99, 50).red, 255);  // 149, the highest
    EXPECT_EQ(image.GetPixel(0, 0).red, 0);
    EXPECT_EQ(image.GetPixel(0, 99).red, 255);
}

TEST(HistogramStretchTest, LimitsThatMeetOrCrossKeepTheChannel) {
    ImageBuffer twoLevels = MakeImage(10, 10, [](int x, int) {
        return x < 5 ? Rgb{40, 40, 40} : Rgb{200, 200, 200};
    });
    ImageBuffer flat = ImageBuffer::Filled(10, 10, 90, 90, 90);
    const auto twoBefore = Bytes(twoLevels);
    const auto flatBefore = Bytes(flat);
    // Cutting 100 % from each end makes the limits cross, and a flat channel's limits meet; both
    // images must keep every byte.
    ASSERT_TRUE(HistogramStretch(twoLevels, 100, 100, 7, kNoUndo));
    ASSERT_TRUE(HistogramStretch(flat, 3, 3, 7, kNoUndo));
    EXPECT_EQ(Bytes(twoLevels), twoBefore);
    EXPECT_EQ(Bytes(flat), flatBefore);
}

TEST(HistogramFiltersTest, FlatImageStaysAndEmptyBufferIsLeftAlone) {
    ImageBuffer flat = ImageBuffer::Filled(7, 7, 33, 66, 99);
    const auto before = Bytes(flat);
    // A flat image still records one level under "equalize" even though no byte changes.
    ASSERT_TRUE(HistogramEqualize(flat, 0, 255, 7, "equalize"));
    EXPECT_EQ(Bytes(flat), before);
    EXPECT_EQ(flat.Undos(), 1);

    ImageBuffer empty;
    EXPECT_FALSE(HistogramEqualize(empty, 0, 255, 7, "x"));
    EXPECT_FALSE(HistogramStretch(empty, 1, 1, 7, "x"));
    EXPECT_EQ(empty.Undos(), 0);
}

}  // namespace
}  // namespace hv::filters
