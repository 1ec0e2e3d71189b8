#include "radiance/key_extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"
#include "temp_folder.h"
#include "test_maps.h"

namespace {

using hv::Direction;
using hv::ExtractKeys;
using hv::KeyExtraction;
using hv::RadianceMap;
using hv::RgbEnergy;
using hv::test::AngleBetween;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

/// A smooth sky: brighter towards the horizon, a little towards one side, bluish.
hv::LinearRgb Sky(double lon, double polar) {
    const double v = 0.4 + 0.3 * std::sin(polar) + 0.1 * std::cos(lon);
    return {static_cast<float>(0.8 * v), static_cast<float>(0.9 * v), static_cast<float>(v)};
}

RadianceMap SkyMap(int width) {
    RadianceMap map(width, width / 2);
    const double step = 2.0 * kPi / width;
    for (int y = 0; y < width / 2; ++y) {
        for (int x = 0; x < width; ++x)
            map.Set(x, y, Sky((x + 0.5) * step - kPi, (y + 0.5) * step));
    }
    return map;
}

Direction DirectionOf(double lon, double polar) {
    return {std::cos(lon) * std::sin(polar), std::sin(lon) * std::sin(polar), std::cos(polar)};
}

/// Adds a disc of `radius` (radians) and radiance `above` over the sky, centred on `centre`,
/// each pixel near it covered by the share of 16 x 16 points inside the disc; returns the
/// disc's energy as the map holds it (per channel).
RgbEnergy AddDisc(RadianceMap& map, const Direction& centre, double radius,
                  const std::array<double, 3>& above) {
    const int width = map.Width();
    const double step = 2.0 * kPi / width;
    const double cosReach = std::cos(radius + 1.5 * step);
    const double cosRadius = std::cos(radius);
    RgbEnergy energy;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const Direction d = DirectionOf((x + 0.5) * step - kPi, (y + 0.5) * step);
            // A pixel reaches at most a pixel's step from its centre in any direction.
            if (hv::test::Dot(d, centre) < cosReach)
                continue;
            int inside = 0;
            for (int sy = 0; sy < 16; ++sy) {
                for (int sx = 0; sx < 16; ++sx) {
                    const Direction p = DirectionOf((x + (sx + 0.5) / 16) * step - kPi,
                                                    (y + (sy + 0.5) / 16) * step);
                    inside += hv::test::Dot(p, centre) >= cosRadius ? 1 : 0;
                }
            }
            if (inside == 0)
                continue;
            const double share = inside / 256.0;
            hv::LinearRgb v = map.At(x, y);
            v.r += static_cast<float>(share * above[0]);
            v.g += static_cast<float>(share * above[1]);
            v.b += static_cast<float>(share * above[2]);
            map.Set(x, y, v);
            const double w = map.PixelSolidAngle(y);
            energy.r += share * above[0] * w;
            energy.g += share * above[1] * w;
            energy.b += share * above[2] * w;
        }
    }
    return energy;
}

/// Checks residual + keys = map in every channel to 1e-6 and that the residual is not negative.
void ExpectExact(const RgbEnergy& map, const KeyExtraction& extraction, const RadianceMap& residual,
                 const std::string& what) {
    RgbEnergy sum = hv::MapEnergy(residual);
    for (const hv::KeyLight& key : extraction.keys)
        sum += key.energy;
    EXPECT_NEAR(sum.r, map.r, 1e-6 * map.r) << what;
    EXPECT_NEAR(sum.g, map.g, 1e-6 * map.g) << what;
    EXPECT_NEAR(sum.b, map.b, 1e-6 * map.b) << what;
    const auto values = residual.Values();
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) {
        return std::isfinite(v) && v >= 0.0f;
    })) << what;
}

TEST(KeyExtraction, SunOnALargeSkyIsOneKeyOfItsOwnSizeAndEnergy) {
    RadianceMap map = SkyMap(4096);
    float skyBrightest = 0.0f;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x)
            skyBrightest = std::max(skyBrightest, static_cast<float>(hv::Luminance(map.At(x, y))));
    }
    // Off the pixel grid, 35 degrees above the horizon.
    const Direction sun = DirectionOf(0.731, (90.0 - 35.0) * kDegree);
    const double radius = 0.265 * kDegree;
    const std::array<double, 3> above{60000.0, 55000.0, 50000.0};
    const RgbEnergy disc = AddDisc(map, sun, radius, above);
    const double discSolidAngle = 2.0 * kPi * (1.0 - std::cos(radius));
    ASSERT_NEAR(disc.r, above[0] * discSolidAngle, 0.005 * disc.r);
    const RgbEnergy total = hv::MapEnergy(map);

    const KeyExtraction extraction = ExtractKeys(map, std::nullopt);
    ASSERT_EQ(extraction.keys.size(), 1u);
    const hv::KeyLight& key = extraction.keys.front();
    EXPECT_LT(AngleBetween(key.direction, sun), 0.1 * kDegree);
    const double diameter = 2.0 * key.angularRadius / kDegree;
    EXPECT_GE(diameter, 0.4);
    EXPECT_LE(diameter, 0.8);
    EXPECT_NEAR(key.energy.r, disc.r, 0.01 * disc.r);
    EXPECT_NEAR(key.energy.g, disc.g, 0.01 * disc.g);
    EXPECT_NEAR(key.energy.b, disc.b, 0.01 * disc.b);
    ExpectExact(total, extraction, map, "sun");
    float residualBrightest = 0.0f;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            residualBrightest =
                std::max(residualBrightest, static_cast<float>(hv::Luminance(map.At(x, y))));
        }
    }
    EXPECT_LE(residualBrightest, 2.0f * skyBrightest);
}

// A source across the seam of longitude and one over a pole: one key each, and the residual
// runs on across the seam and round the pole without a step.
struct PlaceCase {
    const char* name;
    double lon;
    double polar;
};

class KeyPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(KeyPlaces, FillWithoutSeam) {
    const PlaceCase& c = GetParam();
    constexpr int kWidth = 1024;
    RadianceMap map = SkyMap(kWidth);
    const RadianceMap sky = map;
    const Direction centre = DirectionOf(c.lon, c.polar);
    (void)AddDisc(map, centre, 2.0 * kDegree, {500.0, 500.0, 500.0});
    const RgbEnergy total = hv::MapEnergy(map);
    const KeyExtraction extraction = ExtractKeys(map, 1);
    ASSERT_EQ(extraction.keys.size(), 1u);
    EXPECT_LT(AngleBetween(extraction.keys.front().direction, centre), 0.2 * kDegree);
    ExpectExact(total, extraction, map, c.name);
    // The fill stays within the sky around it, and neighbours across the seam or the pole
    // differ no more than neighbours of the sky itself do, give or take.
    float skyLeast = 1e30f, skyMost = 0.0f;
    for (float v : sky.Values()) {
        skyLeast = std::min(skyLeast, v);
        skyMost = std::max(skyMost, v);
    }
    for (float v : map.Values()) {
        EXPECT_GE(v, 0.999f * skyLeast);
        EXPECT_LE(v, 1.001f * skyMost);
    }
    double largestStep = 0.0;
    for (int y = 0; y < map.Height(); ++y) {
        largestStep = std::max(largestStep, std::abs(hv::Luminance(map.At(kWidth - 1, y)) -
                                                     hv::Luminance(map.At(0, y))));
    }
    for (const int row : {0, map.Height() - 1}) {
        for (int x = 0; x < kWidth / 2; ++x) {
            largestStep =
                std::max(largestStep, std::abs(hv::Luminance(map.At(x, row)) -
                                               hv::Luminance(map.At(x + kWidth / 2, row))));
        }
    }
    // The sky changes by up to 0.2 between opposite sides of a pole and 0.1 * step across the
    // seam; a seam in the fill would show as a step of the source's size.
    EXPECT_LT(largestStep, 0.25);
    double seamStep = 0.0;
    for (int y = 0; y < map.Height(); ++y) {
        seamStep = std::max(
            seamStep, std::abs(hv::Luminance(map.At(kWidth - 1, y)) - hv::Luminance(map.At(0, y))));
    }
    EXPECT_LT(seamStep, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Places, KeyPlaces,
                         ::testing::Values(PlaceCase{"seam", kPi - 0.3 * kDegree, 60.0 * kDegree},
                                           PlaceCase{"zenith", 0.4, 0.5 * kDegree},
                                           PlaceCase{"nadir", -2.0, kPi - 1.0 * kDegree}),
                         [](const auto& info) { return std::string(info.param.name); });

// The identity on the test maps, at their own resolution, for every count.
class KeyEnergyOnMaps : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyEnergyOnMaps, KeysAndResidualAddUpToTheMap) {
    const auto path = hv::testing::TestDataDir() / "envs" / GetParam();
    const hv::RadianceLoadResult loaded = hv::LoadRadianceMapAtOwnSize(path);
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
    const RgbEnergy total = hv::MapEnergy(loaded.map);
    for (const std::optional<int> count : {std::optional<int>(), std::optional<int>(1),
                                           std::optional<int>(4), std::optional<int>(16)}) {
        RadianceMap map = loaded.map;
        const KeyExtraction extraction = ExtractKeys(map, count);
        ExpectExact(total, extraction, map,
                    std::string(GetParam()) + " count " + std::to_string(count.value_or(0)));
        for (const hv::KeyLight& key : extraction.keys) {
            EXPECT_GE(key.energy.r, 0.0);
            EXPECT_NEAR(std::hypot(key.direction.x, key.direction.y, key.direction.z), 1.0, 1e-9);
            EXPECT_GT(key.solidAngle, 0.0);
        }
        EXPECT_LE(extraction.keys.size(), static_cast<std::size_t>(count.value_or(8)));
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, KeyEnergyOnMaps,
                         ::testing::Values("courtyard.jpg", "interior.jpg", "studio.exr",
                                           "studio.png", "sunset.exr", "sunset.jpg"));

TEST(KeyExtraction, HalfDomesAndBlackMapsGiveNoKeysAndStayAsTheyWere) {
    RadianceMap half = hv::test::UniformMap(64, 16, 1.0f);
    const RadianceMap halfBefore = half;
    EXPECT_TRUE(ExtractKeys(half, 2).keys.empty());
    EXPECT_EQ(half, halfBefore);
    RadianceMap black(64, 32);
    EXPECT_TRUE(ExtractKeys(black, std::nullopt).keys.empty());
    EXPECT_EQ(black, RadianceMap(64, 32));
}

}  // namespace
