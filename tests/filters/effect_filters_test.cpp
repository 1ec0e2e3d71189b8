/*
 * Checks the three effect filters on small synthetic images, each run with kNoUndo so only pixels
 * are compared. Mosaic must paint every tile, clipped edge tiles included, with its mean and leave
 * unmasked channels alone. Scribble, run for each of its four filter kinds, must draw grey lines
 * only where colour changes, wrapping round at x = 0, and white elsewhere. Shift must move one
 * masked channel with wrap-round, and all three must refuse an empty buffer without an undo level.
 */
#include "imaging/filters/effect_filters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/rounding.h"
#include "test_images.h"

namespace hv::filters {
namespace {

using testing::Bytes;
using testing::Channel;
using testing::MakeImage;
using testing::MakeNoise;

TEST(MosaicTest, EveryTileTakesItsMean) {
    // 22 x 10 with tiles of 4 x 4: the last tile column is 2 wide, the last tile row 2 high.
    ImageBuffer image = MakeNoise(22, 10);
    // Mosaic works in place, so the tile means are taken from this untouched copy.
    const ImageBuffer original = testing::Copy(image);
    ASSERT_TRUE(Mosaic(image, 4, 4, 7, kNoUndo));
    ASSERT_EQ(image.Width(), 22);
    ASSERT_EQ(image.Height(), 10);
    // Tile origins run 0, 4, 8 down and 0 ... 20 across; std::min clips the last ones, so the tile
    // at left 20, top 8 covers x 20 ... 21, y 8 ... 9 and its count is 4.
    for (int top = 0; top < 10; top += 4) {
        for (int left = 0; left < 22; left += 4) {
            double sum = 0.0;
            int count = 0;
            for (int y = top; y < std::min(top + 4, 10); ++y) {
                for (int x = left; x < std::min(left + 4, 22); ++x) {
                    sum += original.GetPixel(x, y).blue;
                    ++count;
                    // Every pixel must match the tile's top-left one, so the whole tile is a
                    // single colour.
                    ASSERT_EQ(image.GetPixel(x, y).Color(), image.GetPixel(left, top).Color());
                }
            }
            // Only blue is checked against the mean, rounded with RoundToInt.
            EXPECT_EQ(image.GetPixel(left, top).blue, RoundToInt(sum / count));
        }
    }
}

TEST(MosaicTest, MaskKeepsTheOtherChannels) {
    ImageBuffer image = MakeNoise(12, 12);
    const auto green = Channel(image, 1);
    // Mask 1 averages red alone: green must match its saved copy, and (0, 0) and (2, 2) share the
    // first 3 x 3 tile, so their red agrees.
    ASSERT_TRUE(Mosaic(image, 3, 3, 1, kNoUndo));
    EXPECT_EQ(Channel(image, 1), green);
    EXPECT_EQ(image.GetPixel(0, 0).red, image.GetPixel(2, 2).red);
}

TEST(MosaicTest, TilesOfOnePixelKeepTheImage) {
    ImageBuffer image = MakeNoise(9, 9);
    const auto before = Bytes(image);
    // A width of 1 with a height of 0 must leave every byte as it was.
    ASSERT_TRUE(Mosaic(image, 1, 0, 7, kNoUndo));
    EXPECT_EQ(Bytes(image), before);
}

// Black left half, white right half: edges in the middle and, round the seam, at x = 0.
ImageBuffer HalfAndHalf() {
    return MakeImage(40, 10, [](int x, int) { return x < 20 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; });
}

class ScribbleTest : public ::testing::TestWithParam<ScribbleFilter> {};

TEST_P(ScribbleTest, DrawsDarkLinesOnlyAtEdges) {
    ImageBuffer image = HalfAndHalf();
    // Darkness 100; pixels 10 and 30 lie far from any change and must stay pure white.
    ASSERT_TRUE(Scribble(image, 100, GetParam(), kNoUndo));
    EXPECT_LT(image.GetPixel(19, 5).red, 64);
    EXPECT_LT(image.GetPixel(20, 5).red, 64);
    EXPECT_LT(image.GetPixel(0, 5).red, 64);  // the seam is an edge too
    EXPECT_EQ(image.GetPixel(10, 5).red, 255);
    EXPECT_EQ(image.GetPixel(30, 5).red, 255);
    const PixelColour line = image.GetPixel(19, 5);
    EXPECT_EQ(line.red, line.green);
    EXPECT_EQ(line.green, line.blue);
}

TEST_P(ScribbleTest, ConstantImageGivesAWhitePage) {
    // A single colour has no edges anywhere, so every pixel becomes white, 0xFFFFFF.
    ImageBuffer image = ImageBuffer::Filled(20, 10, 70, 140, 210);
    ASSERT_TRUE(Scribble(image, 100, GetParam(), kNoUndo));
    EXPECT_EQ(testing::DistinctColours(image), 1u);
    EXPECT_EQ(image.GetPixel(5, 5).Color(), 0xFFFFFF);
}

INSTANTIATE_TEST_SUITE_P(Filters, ScribbleTest,
                         ::testing::Values(ScribbleFilter::Blurred, ScribbleFilter::Filtered,
                                           ScribbleFilter::Posterized, ScribbleFilter::Despeckled));

TEST(ScribbleTest, DarknessSetsHowDarkAFullLineIs) {
    ImageBuffer none = HalfAndHalf();
    ImageBuffer half = HalfAndHalf();
    // Darkness 0 draws nothing, so the page is one colour; 50 puts a full line at the middle
    // value.
    ASSERT_TRUE(Scribble(none, 0, ScribbleFilter::Filtered, kNoUndo));
    ASSERT_TRUE(Scribble(half, 50, ScribbleFilter::Filtered, kNoUndo));
    EXPECT_EQ(testing::DistinctColours(none), 1u);
    EXPECT_EQ(none.GetPixel(19, 5).red, 255);
    EXPECT_EQ(half.GetPixel(19, 5).red, 128);  // 127.5, halves to even
}

TEST(ScribbleTest, DespecklingIgnoresALonePixel) {
    ImageBuffer speck = ImageBuffer::Filled(20, 20, 0, 0, 0);
    speck.SetPixel(10, 10, 255, 255, 255);
    ImageBuffer plain = testing::Copy(speck);
    // The lone white pixel must vanish when despeckled, leaving one colour, while the plain filter
    // draws a line darker than 128 beside it at (11, 10).
    ASSERT_TRUE(Scribble(speck, 100, ScribbleFilter::Despeckled, kNoUndo));
    ASSERT_TRUE(Scribble(plain, 100, ScribbleFilter::Filtered, kNoUndo));
    EXPECT_EQ(testing::DistinctColours(speck), 1u);
    EXPECT_LT(plain.GetPixel(11, 10).red, 128);
}

TEST(ScribbleFilterTest, SettingNumbersMapToFiltersAndUnknownOnesToTheRecommended) {
    EXPECT_EQ(ScribbleFilterFromSetting(0), ScribbleFilter::Blurred);
    EXPECT_EQ(ScribbleFilterFromSetting(1), ScribbleFilter::Filtered);
    EXPECT_EQ(ScribbleFilterFromSetting(2), ScribbleFilter::Posterized);
    EXPECT_EQ(ScribbleFilterFromSetting(3), ScribbleFilter::Despeckled);
    // 200 is no known setting and falls back to Blurred, the same as 0.
    EXPECT_EQ(ScribbleFilterFromSetting(200), ScribbleFilter::Blurred);
}

TEST(ShiftTest, MovesOnlyTheMaskedChannelRoundTheSeam) {
    ImageBuffer image = MakeNoise(30, 6);
    const ImageBuffer original = testing::Copy(image);
    ASSERT_TRUE(Shift(image, 1, -3, 0, kNoUndo));  // red 3 pixels to the left
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 30; ++x) {
            const PixelColour now = image.GetPixel(x, y);
            const PixelColour was = original.GetPixel(x, y);
            // Moving red 3 left means x reads the old red at x + 3, wrapping: x = 28 takes x = 1.
            ASSERT_EQ(now.red, original.GetPixel((x + 3) % 30, y).red) << x << "," << y;
            ASSERT_EQ(now.green, was.green);
            ASSERT_EQ(now.blue, was.blue);
        }
    }
}

TEST(ShiftTest, LargeOffsetsWrapAsWell) {
    ImageBuffer image = MakeNoise(10, 4);
    ImageBuffer reference = testing::Copy(image);
    // 23 wraps to 3 over the width of 10, and -5 to 3 over the height of 4 (-5 + 8), so both
    // shifts must give the same bytes.
    ASSERT_TRUE(Shift(image, 2, 23, -5, kNoUndo));
    ASSERT_TRUE(Shift(reference, 2, 3, 3, kNoUndo));
    EXPECT_EQ(Bytes(image), Bytes(reference));
    EXPECT_EQ(image.GetPixel(3, 0).green, reference.GetPixel(3, 0).green);
}

TEST(EffectFiltersTest, EmptyBufferIsLeftAloneWithoutUndo) {
    ImageBuffer empty;
    // Each filter returns false on an empty buffer, and the caption "x" must not become an undo
    // level.
    EXPECT_FALSE(Mosaic(empty, 5, 5, 7, "x"));
    EXPECT_FALSE(Scribble(empty, 100, ScribbleFilter::Blurred, "x"));
    EXPECT_FALSE(Shift(empty, 1, 3, 0, "x"));
    EXPECT_EQ(empty.Undos(), 0);
}

}  // namespace
}  // namespace hv::filters
