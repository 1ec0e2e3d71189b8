#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "radiance/radiance_resample.h"

namespace hv {
namespace {

// A source with a broad sky, a dark band and one very bright pixel (a sun thousands of times the
// sky), so that a lost or doubled share of any pixel shows in the total.
std::vector<float> SkyWithSun(int width, int height, int sunX, int sunY) {
    std::vector<float> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = 0.2f + 0.1f * std::sin(x * 0.37f) * std::cos(y * 0.11f) + 0.1f;
            p[1] = 0.5f * (y % 7) / 7.0f;
            p[2] = y * 3 < height ? 0.9f : 0.05f;
        }
    }
    float* sun = &rgb[(static_cast<std::size_t>(sunY) * width + sunX) * 3];
    sun[0] = 50000.0f;
    sun[1] = 40000.0f;
    sun[2] = 30000.0f;
    return rgb;
}

struct Totals {
    double r = 0.0, g = 0.0, b = 0.0;
};

Totals SourceTotals(const AreaAverager& averager, int width, int height,
                    const std::vector<float>& rgb) {
    Totals t;
    for (int y = 0; y < height; ++y) {
        const double omega = averager.SourcePixelSolidAngle(y);
        for (int x = 0; x < width; ++x) {
            const float* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            t.r += p[0] * omega;
            t.g += p[1] * omega;
            t.b += p[2] * omega;
        }
    }
    return t;
}

RadianceMap Average(int sw, int sh, const std::vector<float>& rgb, int w, int h,
                    AreaAverager* averagerOut = nullptr) {
    AreaAverager averager(sw, sh, w, h);
    for (int y = 0; y < sh; ++y) {
        averager.AddRow(y, std::span<const float>(rgb).subspan(static_cast<std::size_t>(y) * sw * 3,
                                                               static_cast<std::size_t>(sw) * 3));
    }
    if (averagerOut)
        *averagerOut = averager;
    return averager.Result();
}

struct SizeCase {
    int sourceWidth, sourceHeight, width, height;
};

// Down, up and odd ratios, full and half dome: the map's total energy is the source's.
TEST(AreaAveragingTest, KeepsTheTotalEnergyOfEverySource) {
    const SizeCase cases[] = {
        {1200, 600, 600, 300}, {1024, 512, 600, 300}, {1000, 777, 600, 150},
        {37, 19, 600, 300},    {600, 300, 600, 300},  {2048, 1024, 600, 150},
        {601, 299, 600, 300},  {2, 1, 600, 300},      {600, 300, 2, 1},
    };
    for (const SizeCase& c : cases) {
        const std::vector<float> rgb =
            SkyWithSun(c.sourceWidth, c.sourceHeight, c.sourceWidth / 3, c.sourceHeight / 5);
        AreaAverager averager(1, 1, 1, 1);
        const RadianceMap map =
            Average(c.sourceWidth, c.sourceHeight, rgb, c.width, c.height, &averager);
        ASSERT_EQ(map.Width(), c.width);
        ASSERT_EQ(map.Height(), c.height);
        const Totals source = SourceTotals(averager, c.sourceWidth, c.sourceHeight, rgb);
        const LinearRgb total = map.TotalEnergy();
        const auto where = ::testing::Message() << c.sourceWidth << " x " << c.sourceHeight
                                                << " -> " << c.width << " x " << c.height;
        EXPECT_NEAR(total.r / source.r, 1.0, 1e-4) << where;
        EXPECT_NEAR(total.g / source.g, 1.0, 1e-4) << where;
        EXPECT_NEAR(total.b / source.b, 1.0, 1e-4) << where;
    }
}

// A source laid over the whole dome covers 4 pi steradians, over the half dome 2 pi.
TEST(AreaAveragingTest, PlacesTheSourceOverTheMapsPartOfTheSphere) {
    for (const auto& [height, sphere] : {std::pair{300, 4.0}, std::pair{150, 2.0}}) {
        AreaAverager averager(100, 77, 600, height);
        double total = 0.0;
        for (int y = 0; y < 77; ++y)
            total += 100 * averager.SourcePixelSolidAngle(y);
        EXPECT_NEAR(total, sphere * std::numbers::pi, 1e-9) << height;
    }
}

// A uniform source gives the same radiance everywhere, whatever the ratio of the sizes: the map
// holds mean radiance, not energy.
TEST(AreaAveragingTest, UniformSourceGivesUniformMap) {
    for (const SizeCase& c : {SizeCase{1000, 777, 600, 150}, SizeCase{37, 19, 600, 300}}) {
        const std::vector<float> rgb(static_cast<std::size_t>(c.sourceWidth) * c.sourceHeight * 3,
                                     0.75f);
        const RadianceMap map = Average(c.sourceWidth, c.sourceHeight, rgb, c.width, c.height);
        for (float v : map.Values())
            ASSERT_NEAR(v, 0.75f, 1e-5f);
    }
}

// A sun pixel that lies inside one map pixel puts all its energy there and nowhere else; one on a
// map pixel's corner splits over four by the areas of the overlaps.
TEST(AreaAveragingTest, SunLandsWhereThePictureShowsIt) {
    std::vector<float> rgb(1200 * 600 * 3, 0.0f);
    rgb[(101 * 1200 + 601) * 3] = 1000.0f;
    const RadianceMap inside = Average(1200, 600, rgb, 600, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            ASSERT_EQ(inside.At(x, y).r > 0.0f, x == 300 && y == 50) << x << ", " << y;
        }
    }
    std::vector<float> odd(3 * 3 * 3, 0.0f);
    odd[(1 * 3 + 1) * 3 + 1] = 1.0f;  // the middle of a 3 x 3 source covers parts of 4 x 2 pixels
    const RadianceMap spread = Average(3, 3, odd, 4, 2);
    int lit = 0;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            lit += spread.At(x, y).g > 0.0f ? 1 : 0;
    }
    EXPECT_EQ(lit, 4);
    EXPECT_FLOAT_EQ(spread.At(1, 0).g, spread.At(2, 0).g);  // symmetric about the middle
}

TEST(AreaAveragingTest, ResampleAndCropFollowThePicture) {
    const std::vector<float> rgb = SkyWithSun(600, 300, 123, 45);
    const RadianceMap map = Average(600, 300, rgb, 600, 300);
    EXPECT_EQ(map, ResampleRadiance(map, 600, 300));
    const RadianceMap half = ResampleRadiance(map, 600, 150);
    ASSERT_EQ(half.Height(), 150);
    // Stretched onto the upper hemisphere: the sun's row 45 of 300 lands on row 22 of 150.
    EXPECT_GT(half.At(123, 22).r, 1000.0f);

    const RadianceMap cropped = CropRadiance(map, 100, 20, 50, 60);
    ASSERT_EQ(cropped.Width(), 50);
    EXPECT_EQ(cropped.At(23, 25), map.At(123, 45));
    EXPECT_TRUE(CropRadiance(map, 700, 0, 10, 10).Empty());
    EXPECT_EQ(CropRadiance(map, 590, 290, 50, 50).Width(), 10);
}

TEST(AreaAveragingTest, DecodesSrgbBytes) {
    EXPECT_EQ(SrgbToLinear(0), 0.0f);
    EXPECT_EQ(SrgbToLinear(255), 1.0f);
    EXPECT_NEAR(SrgbToLinear(128), 0.2158605f, 1e-6f);
    EXPECT_NEAR(SrgbToLinear(10), 10 / 255.0f / 12.92f, 1e-7f);
    const std::vector<std::uint8_t> grey(8 * 4 * 4, 128);
    const RadianceMap map = RadianceFromRgba(8, 4, grey, 6, 3);
    for (float v : map.Values())
        ASSERT_NEAR(v, 0.2158605f, 1e-5f);
    EXPECT_TRUE(RadianceFromRgba(8, 4, std::vector<std::uint8_t>(10), 6, 3).Empty());
}

}  // namespace
}  // namespace hv
