// Light sizes: how a light's light is spread inside its cell, measured at the resolution of the
// image the map was reduced from. A compact source keeps its own size, a patch of sky is broad,
// and nothing is wider than a hemisphere.
#include "radiance/light_sizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "radiance/energy_samplers.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_resample.h"
#include "test_maps.h"

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}

Direction FromAngles(double lonDegrees, double polarDegrees) {
    const double lon = lonDegrees * kPi / 180.0, polar = polarDegrees * kPi / 180.0;
    return {std::cos(lon) * std::sin(polar), std::sin(lon) * std::sin(polar), std::cos(polar)};
}

/// A disc of even radiance on an even sky.
struct Scene {
    Direction centre;
    double radiusDegrees;
    float disc;
    float sky;
};

/// The scene drawn on a `width` x width/2 image (a pixel is lit by the disc when its centre is
/// within it) and reduced to the 600 x 300 radiance map a row at a time, as a file is loaded.
RadianceMap ReducedScene(const Scene& scene, int width) {
    const int height = width / 2;
    AreaAverager averager(width, height, kDomeWidth, kFullDomeHeight);
    const double cosRadius = std::cos(scene.radiusDegrees * kPi / 180.0);
    const double step = 2.0 * kPi / width;
    std::vector<double> cosLon(static_cast<std::size_t>(width)), sinLon(cosLon.size());
    for (int x = 0; x < width; ++x) {
        cosLon[static_cast<std::size_t>(x)] = std::cos((x + 0.5) * step - kPi);
        sinLon[static_cast<std::size_t>(x)] = std::sin((x + 0.5) * step - kPi);
    }
    std::vector<float> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const double sinPolar = std::sin((y + 0.5) * step), cosPolar = std::cos((y + 0.5) * step);
        for (int x = 0; x < width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            const double dot =
                sinPolar * (cosLon[ux] * scene.centre.x + sinLon[ux] * scene.centre.y) +
                cosPolar * scene.centre.z;
            std::fill_n(row.begin() + x * 3, 3, dot >= cosRadius ? scene.disc : scene.sky);
        }
        averager.AddRow(y, row);
    }
    return averager.Result();
}

/// The light of `lights` whose direction is nearest to `direction`.
std::size_t NearestLight(const std::vector<Direction>& lights, const Direction& direction) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < lights.size(); ++i) {
        if (test::Dot(lights[i], direction) > test::Dot(lights[best], direction))
            best = i;
    }
    return best;
}

struct SizeCase {
    const char* name;
    int sourceWidth;  ///< the image's width; the radiance map is 600 x 300
    Scene scene;
    int lights;            ///< variance minimisation's lights; 0: one light on the disc's centre
    double lowestDegrees;  ///< the disc's light's diameter
    double highestDegrees;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscLightSize : public ::testing::TestWithParam<SizeCase> {};

// The light that holds the disc gets about the disc's size, whether its cell is a sampler's
// region or a Voronoi cell, wherever the disc lies; the image's resolution, not the map's
// 0.6-degree pixel, sets how small it can be. Every light of the sky keeps a broad size, close
// to its cell's.
TEST_P(DiscLightSize, TheDiscsLightHasTheDiscsSize) {
    const SizeCase c = GetParam();
    const RadianceMap map = ReducedScene(c.scene, c.sourceWidth);
    std::vector<Direction> directions;
    Solution samples;
    std::vector<LightEnergy> regionLights;
    if (c.lights > 0) {
        const EnergySampling sampling =
            SampleByEnergy(map, EnergySampler::VarianceMinimisation, c.lights);
        for (const EnergyLight& light : sampling.lights)
            directions.push_back(light.direction);
        samples = sampling.samples;
        regionLights = RegionLightEnergies(map, sampling.regions);
    } else {
        directions.push_back(c.scene.centre);
        samples.push_back(DirectionToSample(c.scene.centre, true));
    }
    const std::vector<LightEnergy> voronoiLights = VoronoiLightEnergies(map, samples);
    const std::size_t disc = NearestLight(directions, c.scene.centre);

    for (const std::vector<LightEnergy>* lights :
         {static_cast<const std::vector<LightEnergy>*>(&regionLights), &voronoiLights}) {
        if (lights->empty())
            continue;
        const char* cells = lights == &regionLights ? "regions" : "Voronoi cells";
        const double diameter = 2.0 * Degrees((*lights)[disc].angularRadius);
        EXPECT_GE(diameter, c.lowestDegrees) << cells;
        EXPECT_LE(diameter, c.highestDegrees) << cells;
        for (std::size_t i = 0; i < lights->size(); ++i) {
            // Lights next to the disc may hold a sliver of it.
            if (Degrees(test::AngleBetween(directions[i], c.scene.centre)) < 5.0)
                continue;
            const LightEnergy& sky = (*lights)[i];
            const double capDiameter = 2.0 * Degrees(CapAngularRadius(sky.solidAngle));
            EXPECT_GT(2.0 * Degrees(sky.angularRadius), 0.6 * std::min(capDiameter, 180.0))
                << cells << ", sky light " << i << " of a cell of " << capDiameter << " degrees";
        }
    }
}

constexpr double kSun = 0.265;  // degrees: the radius of a 0.53-degree sun

INSTANTIATE_TEST_SUITE_P(
    Shapes, DiscLightSize,
    ::testing::Values(
        SizeCase{"sun on a dim sky, 4096 wide",
                 4096,
                 {FromAngles(40, 50), kSun, 5e4f, 1.0f},
                 64,
                 0.4,
                 1.5},
        SizeCase{"sun near the zenith, 4096 wide",
                 4096,
                 {FromAngles(-70, 2), kSun, 5e4f, 1.0f},
                 64,
                 0.4,
                 1.5},
        SizeCase{"sun across the seam, 4096 wide",
                 4096,
                 {FromAngles(180, 80), kSun, 5e4f, 1.0f},
                 64,
                 0.4,
                 1.5},
        SizeCase{"sun in one Voronoi cell of the whole sphere, 4096 wide",
                 4096,
                 {FromAngles(100, 60), kSun, 5e4f, 0.0f},
                 0,
                 0.45,
                 0.6},
        // At 1024 a pixel is 0.35 degrees: the sun is a few pixels, still far below the map's.
        SizeCase{"sun on a dim sky, 1024 wide",
                 1024,
                 {FromAngles(40, 50), kSun, 5e4f, 1.0f},
                 64,
                 0.3,
                 1.5},
        // The exact rule on the sphere: a disc of 40 degrees is a disc of 40 degrees.
        SizeCase{"a 40-degree disc", 1024, {FromAngles(-120, 70), 20.0, 3.0f, 0.0f}, 0, 39.0, 41.0},
        SizeCase{
            "a 120-degree disc", 1024, {FromAngles(0, 90), 60.0, 3.0f, 0.0f}, 0, 119.0, 121.0}));

// The map's own pixels are the floor where it knows nothing finer: one lit pixel of a map made
// pixel by pixel is as wide as an evenly lit pixel's spread (about 1.15 pixels), and the same
// pixel reduced from a 600-wide image is the same.
TEST(LightSizes, AMapWithoutFinerDetailHasItsPixelAsTheFloor) {
    RadianceMap map(600, 300);
    map.Set(100, 150, {5.0f, 5.0f, 5.0f});
    const Solution one{{100.5, 150.5, true}};
    const double diameter = 2.0 * Degrees(VoronoiLightEnergies(map, one)[0].angularRadius);
    const double pixel = 360.0 / 600.0;
    EXPECT_NEAR(diameter, 2.0 * pixel / std::sqrt(3.0), 0.01 * pixel);
    AreaAverager averager(600, 300, 600, 300);
    std::vector<float> row(600 * 3, 0.0f);
    for (int y = 0; y < 300; ++y) {
        std::fill(row.begin() + 300, row.begin() + 303, y == 150 ? 5.0f : 0.0f);
        averager.AddRow(y, row);
    }
    EXPECT_NEAR(2.0 * Degrees(VoronoiLightEnergies(averager.Result(), one)[0].angularRadius),
                diameter, 1e-6);
}

// The reduction keeps where each pixel's light sits: nothing for an even image, and toward the
// lit corner when one source pixel of the sixteen under a map pixel is lit.
TEST(LightSizes, ReductionKeepsWhereThePixelsLightSits) {
    RadianceMap even = test::UniformMap(2400, 1200, 2.0f);
    const RadianceMap reduced = ResampleRadiance(even, 600, 300);
    ASSERT_EQ(reduced.EnergyCentres().size(), reduced.Values().size());
    const auto [low, high] =
        std::minmax_element(reduced.EnergyCentres().begin(), reduced.EnergyCentres().end());
    EXPECT_LT(std::max(-*low, *high), 1e-6f);

    RadianceMap corner(2400, 1200);
    corner.Set(4 * 200 + 3, 4 * 100, {1.0f, 1.0f, 1.0f});  // top-right source pixel of (200, 100)
    const RadianceMap cornerReduced = ResampleRadiance(corner, 600, 300);
    const std::size_t i = (100 * 600 + 200) * 3;
    const Direction pixel = test::PixelCentreDirection(600, 200, 100);
    const Direction lit = test::PixelCentreDirection(2400, 4 * 200 + 3, 4 * 100);
    const std::span<const float> offset = cornerReduced.EnergyCentres().subspan(i, 3);
    const Direction moved{pixel.x + offset[0], pixel.y + offset[1], pixel.z + offset[2]};
    // The pixel's mean direction moves to the lit source pixel's, to well within that pixel.
    EXPECT_LT(Degrees(test::AngleBetween(moved, lit)), 0.02);
}

struct RigCase {
    const char* name;
    std::function<RadianceMap()> map;
};

void PrintTo(const RigCase& c, std::ostream* os) {
    *os << c.name;
}

class FewLights : public ::testing::TestWithParam<RigCase> {};

// Rigs of one to three lights have cells of a hemisphere or more; no size passes 180 degrees,
// and one light of an even sphere is exactly a hemisphere's.
TEST_P(FewLights, NoLightIsWiderThanAHemisphere) {
    const RadianceMap map = GetParam().map();
    for (const int count : {1, 2, 3}) {
        const EnergySampling sampling =
            SampleByEnergy(map, EnergySampler::VarianceMinimisation, count);
        ASSERT_EQ(sampling.samples.size(), static_cast<std::size_t>(count));
        for (const std::vector<LightEnergy>& lights :
             {RegionLightEnergies(map, sampling.regions),
              VoronoiLightEnergies(map, sampling.samples)}) {
            for (const LightEnergy& light : lights) {
                EXPECT_GT(light.angularRadius, 0.0) << count << " lights";
                EXPECT_LE(light.angularRadius, kMaxSpreadRadius) << count << " lights";
            }
        }
    }
    const Solution one{{300.0, 150.0, true}};
    if (GetParam().name == std::string("even sphere")) {
        EXPECT_DOUBLE_EQ(VoronoiLightEnergies(map, one)[0].angularRadius, kMaxSpreadRadius);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, FewLights,
    ::testing::Values(RigCase{"even sphere", [] { return test::UniformMap(600, 300, 1.0f); }},
                      RigCase{"lit upper hemisphere", [] { return test::UpperHemisphereMap(600); }},
                      RigCase{"random", [] { return test::RandomMap(600, 300, 5); }},
                      RigCase{"sun on a dim sky",
                              [] {
                                  return ReducedScene({FromAngles(40, 50), kSun, 5e4f, 1.0f}, 1200);
                              }},
                      RigCase{"black", [] { return RadianceMap(600, 300); }}));

// The rule on its own: a point has no size, an even disc its own, an even hemisphere is 180
// degrees, anything more spread is held there, and no light has no size.
TEST(SpreadRadius, FollowsTheDiscRuleAndStopsAtAHemisphere) {
    struct Case {
        SpreadSums sums;
        double radius;
    };
    const double r = 0.3;
    const double discConcentration = (1.0 + std::cos(r)) / 2.0;
    const Case cases[] = {
        {{{0.0, 0.0, 2.0}, 2.0}, 0.0},     {{{0.0, discConcentration, 0.0}, 1.0}, r},
        {{{0.5, 0.0, 0.0}, 1.0}, kPi / 2}, {{{0.1, 0.0, 0.0}, 1.0}, kPi / 2},
        {{{0.0, 0.0, 0.0}, 1.0}, kPi / 2}, {{}, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SpreadRadius(c.sums), c.radius, 1e-7)
            << c.sums.moment.x << ", " << c.sums.moment.y << ", " << c.sums.energy;
    }
}

/// Light of `energy` spread as an even disc of radius `radius` (radians) about `direction`.
SpreadSums Disc(const Direction& direction, double radius, double energy) {
    const double length = energy * (1.0 + std::cos(radius)) / 2.0;
    return {{direction.x * length, direction.y * length, direction.z * length}, energy};
}

// The core: a compact source holding most of its cell's light keeps its own size however far
// the rest of the light spreads; one holding less than half leaves the cell's spread.
TEST(CoreSpreadRadius, ACompactSourceHoldingMostOfTheLightKeepsItsSize) {
    const double sun = 0.265 * kPi / 180.0;
    const Direction up{0.0, 0.0, 1.0};
    // A ring of dim sky pieces round the sun, 5 to 15 degrees away.
    const auto cellWithSun = [&](double sunShare) {
        std::vector<SpreadSums> pieces{Disc(up, sun, sunShare)};
        for (int ring = 1; ring <= 3; ++ring) {
            for (int k = 0; k < 24; ++k) {
                const double polar = 5.0 * ring * kPi / 180.0, lon = k * kPi / 12.0;
                pieces.push_back(
                    Disc(FromAngles(Degrees(lon), Degrees(polar)), 0.01, (1.0 - sunShare) / 72.0));
            }
        }
        return pieces;
    };
    struct Case {
        double sunShare;
        double lowest;  ///< degrees of diameter
        double highest;
    };
    for (const Case c : {Case{0.94, 0.5, 0.56}, Case{0.61, 0.5, 0.56}, Case{0.4, 10.0, 30.0}}) {
        const std::vector<SpreadSums> pieces = cellWithSun(c.sunShare);
        const double diameter = 2.0 * Degrees(CoreSpreadRadius(pieces));
        EXPECT_GE(diameter, c.lowest) << c.sunShare;
        EXPECT_LE(diameter, c.highest) << c.sunShare;
        SpreadSums whole;
        for (const SpreadSums& piece : pieces)
            whole += piece;
        EXPECT_LE(CoreSpreadRadius(pieces), SpreadRadius(whole) + 1e-12) << c.sunShare;
    }
    EXPECT_EQ(CoreSpreadRadius({}), 0.0);
}

}  // namespace
}  // namespace hv
