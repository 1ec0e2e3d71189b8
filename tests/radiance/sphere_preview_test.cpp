#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/dome_map.h"
#include "radiance/fidelity_meter.h"
#include "radiance/radiance_loader.h"
#include "radiance/sphere_preview.h"
#include "temp_folder.h"
#include "test_maps.h"

namespace hv {
namespace {

/// A dim sky with one bright lamp, small enough to preview quickly.
RadianceMap LampSky() {
    RadianceMap map = test::UniformMap(120, 60, 0.2f);
    map.Set(50, 20, {4000.0f, 3000.0f, 2000.0f});
    return map;
}

double LightsIrradiance(const std::vector<MeterLight>& lights, const Direction& n, int power) {
    double sum = 0.0;
    for (const MeterLight& light : lights) {
        const double c = test::Dot(n, light.direction);
        if (c > (power == 1 ? 0.0 : 0.5))
            sum += light.energy * std::pow(c, power);
    }
    return sum;
}

class SpherePreviewTest : public ::testing::Test {
  protected:
    RadianceMap map_ = LampSky();
    SpherePreview preview_{map_, 32};
    std::vector<MeterLight> lights_ = {{test::PixelCentreDirection(120, 50, 20), 3.0},
                                       {{0.0, 0.6, 0.8}, 1.5},
                                       {{1.0, 0.0, 0.0}, 0.7}};

    double LargestMatte() const { return Largest(&SpherePreview::MatteMap); }
    double LargestGlossy() const { return Largest(&SpherePreview::GlossyMap); }
    double Largest(double (SpherePreview::*side)(int, int) const) const {
        double most = 0.0;
        for (int y = 0; y < preview_.Size(); ++y)
            for (int x = 0; x < preview_.Size(); ++x)
                most = std::max(most, (preview_.*side)(x, y));
        return most;
    }
};

TEST_F(SpherePreviewTest, ASpherePixelFacingNShowsTheMetersResponse) {
    const SpherePreview::LightResponse lights = preview_.LightsResponse(lights_);
    int checked = 0;
    for (const auto& [x, y] : {std::pair{16, 16}, std::pair{3, 16}, std::pair{16, 2},
                               std::pair{25, 9}, std::pair{10, 27}}) {
        ASSERT_TRUE(preview_.OnSphere(x, y)) << x << ", " << y;
        const Direction n = preview_.Normal(x, y);
        const Direction r = preview_.Mirror(x, y);
        const MapResponse matte = ComputeMapResponse(map_, std::vector<Direction>{n});
        const MapResponse glossy = ComputeMapResponse(map_, std::vector<Direction>{r});
        // Within the map side's bounds: 0.5 % and 2 % of the sphere's largest value.
        EXPECT_NEAR(preview_.MatteMap(x, y), matte.diffuse[0], 0.005 * LargestMatte());
        EXPECT_NEAR(preview_.GlossyMap(x, y), glossy.glossy[0], 0.02 * LargestGlossy());
        const double e = LightsIrradiance(lights_, n, 1);
        const double g = LightsIrradiance(lights_, r, 32);
        EXPECT_NEAR(preview_.At(lights.matte, x, y), e, 1e-5 * e + 1e-6);
        EXPECT_NEAR(preview_.At(lights.glossy, x, y), g, 1e-5 * g + 1e-6);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    // The sphere is seen from +X: its centre faces the camera, its top the zenith.
    EXPECT_NEAR(preview_.Normal(16, 16).x, 1.0, 0.01);
    EXPECT_GT(preview_.Normal(16, 0).z, 0.9);
    EXPECT_GT(preview_.Normal(31, 16).y, 0.9);
    EXPECT_FALSE(preview_.OnSphere(0, 0));
}

/// A map the preview's map side is checked on.
struct MapCase {
    const char* name;
    RadianceMap (*make)();
};

RadianceMap LoadedMap(const char* file, int height) {
    return LoadRadianceMap(testing::TestDataDir() / "envs" / file, kDomeWidth, height).map;
}

class SpherePreviewMapSideTest : public ::testing::TestWithParam<MapCase> {};

// The map's side is computed from the map gathered into cells, tile by tile: at every pixel it
// must stay within 0.5 % (matte) and 2 % (glossy) of the sphere's largest value of what the
// meter measures pixel by pixel, for a lamp on a dim sky (a sun in one pixel), real maps with a
// sun and without, and a half dome.
TEST_P(SpherePreviewMapSideTest, MatchesTheMeterWithinItsBounds) {
    const RadianceMap map = GetParam().make();
    ASSERT_FALSE(map.Empty());
    const SpherePreview preview(map, 64);
    std::vector<Direction> normals, mirrors;
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < preview.Size(); ++y)
        for (int x = 0; x < preview.Size(); ++x)
            if (preview.OnSphere(x, y)) {
                normals.push_back(preview.Normal(x, y));
                mirrors.push_back(preview.Mirror(x, y));
                pixels.emplace_back(x, y);
            }
    const std::vector<double> matte = ComputeMapResponse(map, normals).diffuse;
    const std::vector<double> glossy = ComputeMapResponse(map, mirrors).glossy;
    ASSERT_GT(pixels.size(), 3000u);
    const double matteMost = *std::max_element(matte.begin(), matte.end());
    const double glossyMost = *std::max_element(glossy.begin(), glossy.end());
    ASSERT_GT(matteMost, 0.0);
    ASSERT_GT(glossyMost, 0.0);
    double matteError = 0.0, glossyError = 0.0;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const auto [x, y] = pixels[k];
        matteError = std::max(matteError, std::abs(preview.MatteMap(x, y) - matte[k]));
        glossyError = std::max(glossyError, std::abs(preview.GlossyMap(x, y) - glossy[k]));
    }
    EXPECT_LE(matteError / matteMost, 0.005);
    EXPECT_LE(glossyError / glossyMost, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, SpherePreviewMapSideTest,
    ::testing::Values(MapCase{"lamp_sky", [] { return LampSky(); }},
                      MapCase{"sunset", [] { return LoadedMap("sunset.exr", kFullDomeHeight); }},
                      MapCase{"studio", [] { return LoadedMap("studio.exr", kFullDomeHeight); }},
                      MapCase{"interior",
                              [] { return LoadedMap("interior.jpg", kFullDomeHeight); }},
                      MapCase{"half_dome", [] { return LoadedMap("sunset.exr", kDomeWidth / 4); }}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST_F(SpherePreviewTest, ManyLightsAddUpAsFewDo) {
    // Enough lights that the work is shared between threads.
    std::vector<MeterLight> many;
    for (int i = 0; i < 300; ++i) {
        const double a = i * 2.399963;  // the golden angle
        const double z = 1.0 - (2.0 * i + 1.0) / 300.0;
        const double r = std::sqrt(1.0 - z * z);
        many.push_back({{r * std::cos(a), r * std::sin(a), z}, 0.01 * (i % 7 + 1)});
    }
    const SpherePreview::LightResponse response = preview_.LightsResponse(many);
    for (const auto& [x, y] : {std::pair{16, 16}, std::pair{4, 20}, std::pair{28, 12}}) {
        const double e = LightsIrradiance(many, preview_.Normal(x, y), 1);
        const double g = LightsIrradiance(many, preview_.Mirror(x, y), 32);
        EXPECT_NEAR(preview_.At(response.matte, x, y), e, 1e-5 * e);
        EXPECT_NEAR(preview_.At(response.glossy, x, y), g, 1e-5 * g + 1e-6);
    }
}

TEST_F(SpherePreviewTest, PictureShowsNoDifferenceWhereTheLightsMatchTheMap) {
    // A single light that is exactly the map: the lamp alone on a black sky.
    RadianceMap lamp(120, 60);
    lamp.Set(50, 20, {4000.0f, 3000.0f, 2000.0f});
    const double energy =
        Luminance(LinearRgb{4000.0f, 3000.0f, 2000.0f}) * lamp.PixelSolidAngle(20);
    const SpherePreview preview(lamp, 32);
    const std::vector<MeterLight> exact = {{test::PixelCentreDirection(120, 50, 20), energy}};
    const PreviewPicture picture = preview.Render(exact);
    ASSERT_EQ(picture.width, 4 * 32 + 5 * 8);
    ASSERT_EQ(picture.height, 2 * 32 + 3 * 8);
    // The matte difference disc starts half a panel in, on the second row: all white.
    const int left = 8 + (32 + 8) / 2;
    const int top = 2 * 8 + 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!preview.OnSphere(x, y))
                continue;
            const std::size_t i =
                (static_cast<std::size_t>(top + y) * picture.width + left + x) * 4;
            EXPECT_GE(picture.rgba[i + 1], 250) << x << ", " << y;
            EXPECT_GE(picture.rgba[i + 2], 250) << x << ", " << y;
        }

    // Twice the light shows red wherever the lamp reaches.
    const std::vector<MeterLight> twice = {{exact[0].direction, 2.0 * energy}};
    const PreviewPicture red = preview.Render(twice);
    int reddish = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const std::size_t i = (static_cast<std::size_t>(top + y) * red.width + left + x) * 4;
            if (preview.OnSphere(x, y) && red.rgba[i] == 255 && red.rgba[i + 2] < 128)
                ++reddish;
        }
    EXPECT_GT(reddish, 100);
}

// A map red on the +Y side and blue on the -Y side, lit back by a red and a blue light where
// those halves are: every sphere, map's side and lights' side, matte and glossy, shows red on
// its right (+Y) half and blue on its left, so a rig's colour balance can be judged by eye.
TEST(SpherePreviewColour, EachSideShowsTheHueOfItsLight) {
    constexpr int kWidth = 120, kHeight = 60, kSize = 32, kMargin = 8;
    RadianceMap map(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool red = test::PixelCentreDirection(kWidth, x, y).y > 0.0;
            map.Set(x, y, red ? LinearRgb{1.0f, 0.05f, 0.05f} : LinearRgb{0.05f, 0.05f, 1.0f});
        }
    const SpherePreview preview(map, kSize);
    const double total = Luminance(MapEnergy(map));
    const double redShare = Luminance(RgbEnergy{1.0, 0.05, 0.05});
    const double blueShare = Luminance(RgbEnergy{0.05, 0.05, 1.0});
    const std::vector<MeterLight> lights = {
        {{0.0, 1.0, 0.0}, total * redShare / (redShare + blueShare)},
        {{0.0, -1.0, 0.0}, total * blueShare / (redShare + blueShare)}};
    const std::vector<RgbEnergy> colours = {{1.0, 0.05, 0.05}, {0.05, 0.05, 1.0}};
    const PreviewPicture picture = preview.Render(lights, colours);

    struct Sphere {
        const char* what;
        int left;
    };
    const Sphere spheres[] = {{"matte, map", kMargin},
                              {"matte, lights", 2 * kMargin + kSize},
                              {"glossy, map", 3 * kMargin + 2 * kSize},
                              {"glossy, lights", 4 * kMargin + 3 * kSize}};
    for (const Sphere& sphere : spheres) {
        // Red minus blue over each half of the disc.
        long long right = 0, left = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (!preview.OnSphere(x, y) || x == kSize / 2)
                    continue;
                const std::size_t i =
                    (static_cast<std::size_t>(kMargin + y) * picture.width + sphere.left + x) * 4;
                const int redMinusBlue = picture.rgba[i] - picture.rgba[i + 2];
                (x > kSize / 2 ? right : left) += redMinusBlue;
            }
        EXPECT_GT(right, 0) << sphere.what;
        EXPECT_LT(left, 0) << sphere.what;
    }

    // The map's colour at a pixel keeps its luminance: only the balance is added.
    for (const auto& [x, y] : {std::pair{4, 16}, std::pair{27, 16}, std::pair{16, 3}}) {
        EXPECT_NEAR(Luminance(preview.MatteMapColour(x, y)), preview.MatteMap(x, y),
                    1e-4 * preview.MatteMap(x, y));
        EXPECT_NEAR(Luminance(preview.GlossyMapColour(x, y)), preview.GlossyMap(x, y),
                    1e-4 * preview.GlossyMap(x, y) + 1e-12);
    }
    // Lights without colours shine white: their side stays grey.
    const PreviewPicture grey = preview.Render(lights);
    const std::size_t i =
        (static_cast<std::size_t>(kMargin + kSize / 2) * grey.width + 2 * kMargin + kSize + 28) * 4;
    EXPECT_EQ(grey.rgba[i], grey.rgba[i + 2]);
    EXPECT_EQ(grey.rgba[i], grey.rgba[i + 1]);
}

}  // namespace
}  // namespace hv
