/*
 * Checks the path from floating-point maps to 8-bit RGBA: ExposureFactor derives a scale from a
 * mean weighted by row, and RenderFloatImage applies it, a tone curve and sRGB, writing four bytes
 * per pixel whatever the input channel count.
 */
#include "imaging/float_rendering.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace hv {
namespace {

std::vector<float> Constant(int width, int height, int channels, float value) {
    return std::vector<float>(static_cast<std::size_t>(width) * height * channels, value);
}

TEST(FloatRenderingTest, AnyFlatLevelBecomesTheSameMidGrey) {
    for (const float level : {0.001f, 0.5f, 1000.0f}) {
        // 4 x 2 pixels give 8 * 4 = 32 bytes; exposure scales every flat level to the same 0.18,
        // so the level drops out.
        const std::vector<std::uint8_t> rgba = RenderFloatImage(4, 2, 3, Constant(4, 2, 3, level));
        ASSERT_EQ(rgba.size(), 32u);
        // 0.18 after exposure, 0.1526 after the tone curve, 0.4271 in sRGB.
        EXPECT_EQ(rgba[0], 109) << level;
        EXPECT_EQ(rgba[1], 109) << level;
        EXPECT_EQ(rgba[3], 255) << level;
    }
}

TEST(FloatRenderingTest, RowsWeighByTheirSolidAngle) {
    // Three rows at polar angles 30, 90 and 150 degrees weigh 0.5, 1 and 0.5.
    std::vector<float> topLit(3, 0.0f);
    topLit[0] = 1.0f;
    std::vector<float> horizonLit(3, 0.0f);
    horizonLit[1] = 1.0f;
    // With weights 0.5, 1 and 0.5 summing to 2, lighting only the top row gives a weighted mean of
    // 0.5 / 2 = 0.25, and lighting the horizon row gives 1 / 2 = 0.5.
    EXPECT_NEAR(ExposureFactor(1, 3, 1, topLit), 0.18 / 0.25, 1e-9);
    EXPECT_NEAR(ExposureFactor(1, 3, 1, horizonLit), 0.18 / 0.5, 1e-9);
}

TEST(FloatRenderingTest, UnusableValuesAreCleaned) {
    std::vector<float> values = Constant(4, 1, 3, 0.5f);
    values[0] = std::numeric_limits<float>::quiet_NaN();
    values[1] = -3.0f;
    values[3] = std::numeric_limits<float>::infinity();
    values[4] = std::numeric_limits<float>::infinity();
    values[5] = std::numeric_limits<float>::infinity();
    // NaN and negative inputs come out as 0, infinite ones as 255.
    const std::vector<std::uint8_t> rgba = RenderFloatImage(4, 1, 3, values);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[4], 255);
    EXPECT_EQ(rgba[6], 255);

    // An infinite pixel does not darken the rest by raising the mean.
    std::vector<float> finite = values;
    finite[3] = finite[4] = finite[5] = 0.0f;
    // Zeroing the infinite pixel leaves the factor unchanged, so infinite values count in the mean
    // as zero would.
    EXPECT_DOUBLE_EQ(ExposureFactor(4, 1, 3, values), ExposureFactor(4, 1, 3, finite));
}

TEST(FloatRenderingTest, GreyAlphaAndBlackImages) {
    const std::vector<float> greyAlpha{0.5f, 0.5f, 0.5f, 2.0f};
    // Two channels are read as grey and alpha; the output still has four bytes a pixel.
    const std::vector<std::uint8_t> rgba = RenderFloatImage(2, 1, 2, greyAlpha);
    ASSERT_EQ(rgba.size(), 8u);
    EXPECT_EQ(rgba[0], rgba[1]);
    EXPECT_EQ(rgba[1], rgba[2]);
    EXPECT_EQ(rgba[3], 128);  // 127.5, halves to even
    EXPECT_EQ(rgba[7], 255);  // alpha is clamped, not tone-mapped

    // An all-black image has no mean to scale by, and the factor falls back to 1.
    EXPECT_EQ(ExposureFactor(3, 3, 4, Constant(3, 3, 4, 0.0f)), 1.0);
    EXPECT_EQ(RenderFloatImage(3, 3, 4, Constant(3, 3, 4, 0.0f))[0], 0);
    // Five channels, or fewer values than width * height * channels, give an empty result.
    EXPECT_TRUE(RenderFloatImage(3, 3, 5, Constant(3, 3, 5, 1.0f)).empty());
    EXPECT_TRUE(RenderFloatImage(3, 3, 3, Constant(3, 2, 3, 1.0f)).empty());
}

}  // namespace
}  // namespace hv
