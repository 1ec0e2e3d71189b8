#include "imaging/filters/blur_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "test_images.h"

namespace hv::filters {
namespace {

using testing::Bytes;
using testing::Channel;
using testing::MakeImage;
using testing::MakeNoise;
using testing::Mean;
using testing::Roughness;

ImageBuffer BlackWithWhiteDot(int width, int height, int x, int y) {
    ImageBuffer image = ImageBuffer::Filled(width, height, 0, 0, 0);
    image.SetPixel(x, y, 255, 255, 255);
    return image;
}

// Strengths on both sides of the switch from the sampled kernel to box passes, and beyond any
// sensible range (the key ";" asks for 1331).
class GaussianStrengthTest : public ::testing::TestWithParam<int> {};

TEST_P(GaussianStrengthTest, SmoothsNoiseAndKeepsTheMean) {
    ImageBuffer image = MakeNoise(64, 32);
    const double meanBefore = Mean(Channel(image, 1));
    const double roughBefore = Roughness(image, 1);

    ASSERT_TRUE(BlurGaussian(image, GetParam(), "blur"));

    EXPECT_NEAR(Mean(Channel(image, 1)), meanBefore, 1.5);
    EXPECT_LT(Roughness(image, 1), roughBefore / 4);
    EXPECT_EQ(image.Width(), 64);
    EXPECT_EQ(image.Height(), 32);
}

TEST_P(GaussianStrengthTest, LeavesAConstantImageExactlyAsItIs) {
    ImageBuffer image = ImageBuffer::Filled(40, 20, 10, 128, 255);
    const auto before = Bytes(image);
    ASSERT_TRUE(BlurGaussian(image, GetParam(), kNoUndo));
    EXPECT_EQ(Bytes(image), before);
}

INSTANTIATE_TEST_SUITE_P(Strengths, GaussianStrengthTest,
                         ::testing::Values(8, 30, 31, 100, 500, 1331, 32767));

TEST(BlurGaussianTest, WrapsRoundTheSeamSymmetrically) {
    // A white column at x = 0 spreads as far into the last columns as into the first ones.
    ImageBuffer image = MakeImage(60, 10, [](int x, int) {
        return x == 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    ASSERT_TRUE(BlurGaussian(image, 40, kNoUndo));
    for (int d = 1; d <= 5; ++d) {
        EXPECT_NEAR(image.GetPixel(d, 5).red, image.GetPixel(60 - d, 5).red, 1) << d;
    }
    EXPECT_GT(image.GetPixel(59, 5).red, 20);
    EXPECT_EQ(image.GetPixel(30, 5).red, 0);
}

TEST(BlurGaussianTest, KernelAndBoxPassesAgreeWhereTheyMeet) {
    // Strength 30 (sigma 3) uses the sampled Gaussian, 31 the box passes: nearly the same blur
    // (within 4 % of the 210-level steps; the box passes' profile is not exactly Gaussian).
    const ImageBuffer edge = MakeImage(80, 40, [](int x, int y) {
        return (x / 10 + y / 10) % 2 ? Rgb{230, 230, 230} : Rgb{20, 20, 20};
    });
    ImageBuffer kernel = testing::Copy(edge);
    ImageBuffer boxes = testing::Copy(edge);
    BlurGaussian(kernel, 30, kNoUndo);
    BlurGaussian(boxes, 31, kNoUndo);
    const auto a = Channel(kernel, 0);
    const auto b = Channel(boxes, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_LE(std::abs(a[i] - b[i]), 8) << "pixel " << i;
    }
}

TEST(BlurGaussianTest, StrengthZeroChangesNothingButRecordsTheLevel) {
    ImageBuffer image = MakeNoise(16, 8);
    const auto before = Bytes(image);
    ASSERT_TRUE(BlurGaussian(image, 0, "Blur"));
    EXPECT_EQ(Bytes(image), before);
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "Blur");
}

TEST(BlurTest, FullStrengthIsTheMeanOfTheSquare) {
    ImageBuffer image = BlackWithWhiteDot(9, 9, 4, 4);
    ASSERT_TRUE(Blur(image, 100, 3, kNoUndo));
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool inSquare = std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1;
            EXPECT_EQ(image.GetPixel(x, y).red, inSquare ? 28 : 0) << x << "," << y;  // 255/9
        }
    }
}

TEST(BlurTest, ZeroPercentKeepsTheImage) {
    ImageBuffer image = MakeNoise(12, 12);
    const auto before = Bytes(image);
    ASSERT_TRUE(Blur(image, 0, 7, kNoUndo));
    EXPECT_EQ(Bytes(image), before);
}

struct MotionCase {
    double distance;
    double angle;
    int dx;  // direction in which the dot's trail runs, in image pixels
    int dy;
};

class MotionBlurTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(MotionBlurTest, SpreadsADotAlongTheLine) {
    const MotionCase c = GetParam();
    ImageBuffer image = BlackWithWhiteDot(32, 32, 16, 16);
    ASSERT_TRUE(MotionBlur(image, c.distance, 4, c.angle, kNoUndo));
    // Five samples, one of which sees the dot: 255 / 5 on each of five pixels of the trail.
    for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(image.GetPixel(16 + k * c.dx, 16 + k * c.dy).red, 51) << k;
    }
    EXPECT_EQ(image.GetPixel(16 - c.dx, 16 - c.dy).red, 0);
    EXPECT_EQ(image.GetPixel(16 + c.dy, 16 + c.dx).red, 0);  // beside the trail
}

// Every pixel looks `distance` along the angle, so the trail of a dot runs the other way.
INSTANTIATE_TEST_SUITE_P(Directions, MotionBlurTest,
                         ::testing::Values(MotionCase{4, 0, -1, 0}, MotionCase{-4, 0, 1, 0},
                                           MotionCase{4, 90, 0, 1}, MotionCase{4, 180, 1, 0},
                                           MotionCase{4, 270, 0, -1}));

TEST(MotionBlurTest, NoStepsKeepTheImage) {
    ImageBuffer image = MakeNoise(20, 10);
    const auto before = Bytes(image);
    ASSERT_TRUE(MotionBlur(image, 5, 0, 30, kNoUndo));
    EXPECT_EQ(Bytes(image), before);
}

// An edge from 100 to 150 between columns 19 and 20 (and at the seam).
ImageBuffer Edge() {
    return MakeImage(40, 8, [](int x, int) {
        const std::uint8_t v = x < 20 ? 100 : 150;
        return Rgb{v, v, v};
    });
}

TEST(SharpenTest, OvershootsAtAnEdge) {
    ImageBuffer image = Edge();
    ASSERT_TRUE(Sharpen(image, 50, 2, kNoUndo));
    EXPECT_LT(image.GetPixel(19, 4).red, 100);
    EXPECT_GT(image.GetPixel(20, 4).red, 150);
    EXPECT_EQ(image.GetPixel(10, 4).red, 100);  // far from both edges
    EXPECT_EQ(image.GetPixel(30, 4).red, 150);
}

TEST(SharpenTest, RadiusZeroKeepsTheImage) {
    ImageBuffer image = Edge();
    const auto before = Bytes(image);
    ASSERT_TRUE(Sharpen(image, 50, 0, kNoUndo));
    EXPECT_EQ(Bytes(image), before);
}

TEST(UnsharpMaskTest, SharpensEdgesButNotDifferencesBelowTheThreshold) {
    // Gentle ripples of +-3 levels left of the edge, the 100 -> 150 edge in the middle.
    ImageBuffer image = MakeImage(40, 8, [](int x, int y) {
        const std::uint8_t v = x < 20 ? static_cast<std::uint8_t>(100 + ((x + y) % 2) * 3) : 150;
        return Rgb{v, v, v};
    });
    const auto before = Bytes(image);
    ASSERT_TRUE(UnsharpMask(image, 10, 2.0, 1.0, kNoUndo));
    for (int x = 3; x < 16; ++x) {
        EXPECT_EQ(image.GetPixel(x, 4).red, before[(4 * 40 + x) * 4]) << x;
    }
    EXPECT_GT(image.GetPixel(20, 4).red, 160);
}

TEST(BlurFiltersTest, EmptyBufferIsLeftAloneWithoutUndo) {
    ImageBuffer empty;
    EXPECT_FALSE(BlurGaussian(empty, 100, "blur"));
    EXPECT_FALSE(Blur(empty, 100, 7, "blur"));
    EXPECT_FALSE(MotionBlur(empty, 4, 4, 0, "wind"));
    EXPECT_FALSE(Sharpen(empty, 50, 5, "sharpen"));
    EXPECT_FALSE(UnsharpMask(empty, 10, 5, 1, "sharpen"));
    EXPECT_EQ(empty.Undos(), 0);
}

}  // namespace
}  // namespace hv::filters
