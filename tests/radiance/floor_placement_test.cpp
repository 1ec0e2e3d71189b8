// A split variance minimisation's lights on a floor: placed within their cells for the
// irradiance with and without a floor, and a compact source near the horizon in a light of its
// own.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/horizon.h"
#include "radiance/light_energies.h"
#include "radiance/light_placement.h"
#include "radiance/radiance_loader.h"
#include "radiance/radiance_resample.h"
#include "radiance/region_sums.h"
#include "temp_folder.h"
#include "test_maps.h"

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}

Direction FromAngles(double lonDegrees, double elevationDegrees) {
    const double lon = lonDegrees * kPi / 180.0, elevation = elevationDegrees * kPi / 180.0;
    return {std::cos(lon) * std::cos(elevation), std::sin(lon) * std::cos(elevation),
            std::sin(elevation)};
}

/// A sunset as the test maps hold it, drawn on a `width` x width/2 image and reduced to the
/// dome's 600 x 300 as a file is loaded: a 0.53-degree sun 3 degrees above the horizon, a glow
/// that rises from the horizon and fades within a few degrees, brightest under the sun, a dim
/// sky and a dim ground.
RadianceMap SunsetScene(int width) {
    const Direction sun = FromAngles(40.0, 3.0);
    const double cosSun = std::cos(0.265 * kPi / 180.0);
    const int height = width / 2;
    AreaAverager averager(width, height, kDomeWidth, kFullDomeHeight);
    std::vector<float> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Direction d = test::PixelCentreDirection(width, x, y);
            float value = 0.3f;  // ground
            if (d.z >= 0.0) {
                const double elevation = Degrees(std::asin(d.z));
                const double towardSun = (1.0 + test::Dot(d, sun)) / 2.0;
                value = static_cast<float>(1.0 + 60.0 * std::pow(towardSun, 8.0) *
                                                     std::exp(-elevation / 4.0));
                if (test::Dot(d, sun) >= cosSun)
                    value = 5e4f;
            }
            std::fill_n(row.begin() + x * 3, 3, value);
        }
        averager.AddRow(y, row);
    }
    return averager.Result();
}

RadianceMap TestDataMap(const char* file) {
    RadianceLoadResult loaded =
        LoadRadianceMap(hv::testing::TestDataDir() / "envs" / file, kDomeWidth, kFullDomeHeight);
    EXPECT_TRUE(loaded.status) << loaded.status.message();
    return std::move(loaded.map);
}

struct MapCase {
    const char* name;
    std::function<RadianceMap()> map;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<MeterLight> LightsAt(const std::vector<Direction>& directions,
                                 const std::vector<LightEnergy>& energies) {
    std::vector<MeterLight> lights;
    for (std::size_t i = 0; i < directions.size(); ++i)
        lights.push_back({directions[i], Luminance(energies[i].energy)});
    return lights;
}

class FloorPlacement : public ::testing::TestWithParam<MapCase> {};

// The placed lights reproduce the map better than the same cells' lights at their energy
// centroids, both on a floor and without one, and each stays inside its cell, on its side of
// the horizon, with its cell's energy. The sunset is the case the placement was made for.
TEST_P(FloorPlacement, PlacedLightsBeatTheCentroidsOnAndOffTheFloor) {
    const RadianceMap map = GetParam().map();
    ASSERT_FALSE(map.Empty());
    const MapResponse response = ComputeMapResponse(map, 2000);
    const EnergySampling sampling =
        SampleByEnergy(map, EnergySampler::VarianceMinimisation, 64, Horizon::Split);
    ASSERT_TRUE(sampling.horizonSplit);
    const std::vector<LightEnergy> energies = RegionLightEnergies(map, sampling.regions);
    const std::vector<RegionSums> sums = SumRegions(map, sampling.regions);

    std::vector<Direction> placed, centroids;
    const double step = 2.0 * kPi / map.Width();
    for (std::size_t i = 0; i < sampling.lights.size(); ++i) {
        const EnergyLight& light = sampling.lights[i];
        EXPECT_EQ(light.energy.energy, energies[i].energy) << "light " << i;
        placed.push_back(PixelToDirection(sampling.samples[i].x, sampling.samples[i].y));
        const Direction& m = sums[i].moment;
        const double length = std::sqrt(test::Dot(m, m));
        centroids.push_back({m.x / length, m.y / length, m.z / length});
        // Inside the cell's pixel centres (a hair's rounding allowed).
        const MapRegion& r = light.region;
        const double lon = std::atan2(light.direction.y, light.direction.x) + kPi;
        const double polar = std::acos(std::clamp(light.direction.z, -1.0, 1.0));
        EXPECT_GE(lon, (r.x0 + 0.5) * step - 1e-9) << "light " << i;
        EXPECT_LE(lon, (r.x1 - 0.5) * step + 1e-9) << "light " << i;
        EXPECT_GE(polar, (r.y0 + 0.5) * step - 1e-9) << "light " << i;
        EXPECT_LE(polar, (r.y1 - 0.5) * step + 1e-9) << "light " << i;
        EXPECT_EQ(BelowHorizon(light.direction), r.y0 >= HorizonRow(map)) << "light " << i;
    }
    const FidelityFigures atCentroids = MeasureFidelity(response, LightsAt(centroids, energies));
    const FidelityFigures atPlaces = MeasureFidelity(response, LightsAt(placed, energies));
    EXPECT_LT(atPlaces.floorDiffuseError, 0.9 * atCentroids.floorDiffuseError)
        << atCentroids.floorDiffuseError << " -> " << atPlaces.floorDiffuseError;
    // Without a floor the two aims share the moves: the figure stays about where it was.
    EXPECT_LT(atPlaces.diffuseError, 1.05 * atCentroids.diffuseError)
        << atCentroids.diffuseError << " -> " << atPlaces.diffuseError;
    EXPECT_LT(atPlaces.floorDiffuseError, 0.005);
    // The glossy lobe, which the placement does not aim at, moves little.
    EXPECT_LT(atPlaces.glossyError, 1.1 * atCentroids.glossyError);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, FloorPlacement,
    ::testing::Values(MapCase{"sunset", [] { return TestDataMap("sunset.exr"); }},
                      MapCase{"studio", [] { return TestDataMap("studio.exr"); }},
                      MapCase{"drawn sunset", [] { return SunsetScene(2048); }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

// The sun 3 degrees above the horizon gets a light of its own with the sun's size, right on the
// sun, on the drawn sunset and on the test data's (whose sun is about 3.3 degrees up), while
// every cell still keeps to its side of the horizon.
TEST(FloorPlacement, TheSunNearTheHorizonKeepsItsOwnSharpLight) {
    struct Case {
        const char* name;
        RadianceMap map;
    };
    Case cases[] = {{"drawn sunset", SunsetScene(4096)}, {"sunset.exr", TestDataMap("sunset.exr")}};
    for (const Case& c : cases) {
        const EnergySampling sampling =
            SampleByEnergy(c.map, EnergySampler::VarianceMinimisation, 64, Horizon::Split);
        const std::vector<LightEnergy> energies = RegionLightEnergies(c.map, sampling.regions);
        // The sun: the light of the highest radiance (energy over its cell's solid angle).
        std::size_t sun = 0;
        for (std::size_t i = 1; i < energies.size(); ++i) {
            if (Luminance(energies[i].energy) / energies[i].solidAngle >
                Luminance(energies[sun].energy) / energies[sun].solidAngle)
                sun = i;
        }
        const double diameter = 2.0 * Degrees(energies[sun].angularRadius);
        EXPECT_GE(diameter, 0.3) << c.name;
        EXPECT_LE(diameter, 1.5) << c.name;
        const double elevation = Degrees(std::asin(sampling.lights[sun].direction.z));
        EXPECT_NEAR(elevation, 3.15, 0.35) << c.name;
    }
}

// The placement on its own: lights already at the map's moments stay where they are, lights of
// no energy never move, and a light is held to its cell whatever the moments ask.
TEST(PlaceLightsForIrradiance, KeepsWhatIsRightAndHoldsLightsToTheirCells) {
    // Two lights of 1 at pixel centres above and below against exactly their own moments.
    const auto moments = [](const Direction& d) {
        return LightMoments{
            1.0, d, {d.x * d.x, d.y * d.y, d.z * d.z, d.x * d.y, d.x * d.z, d.y * d.z}};
    };
    const Direction up = test::PixelCentreDirection(600, 100, 40);
    const Direction down = test::PixelCentreDirection(600, 420, 230);
    std::vector<PlacedLight> lights{{up, 1.0, {90, 30, 110, 50}, true, 1.0},
                                    {down, 1.0, {410, 220, 430, 240}, false, 1.0},
                                    {{1.0, 0.0, 0.0}, 0.0, {0, 0, 600, 150}, true, 1.0}};
    PlaceLightsForIrradiance(lights, moments(up), moments(down), 600);
    EXPECT_LT(test::AngleBetween(lights[0].direction, up), 1e-9);
    EXPECT_LT(test::AngleBetween(lights[1].direction, down), 1e-9);
    EXPECT_EQ(lights[2].direction.x, 1.0);

    // The map's light lies on the horizon to the east; a light in a small cell to the north
    // may only go to its cell's edge, and one with no reach stays put.
    LightMoments east{1.0, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}};
    const MapRegion north{440, 100, 460, 120};  // longitude 84-96 degrees, 60-72 from the zenith
    const Direction start = test::PixelCentreDirection(600, 450, 110);
    std::vector<PlacedLight> held{{start, 1.0, north, true, 1.0}};
    PlaceLightsForIrradiance(held, east, {}, 600);
    const double lon = Degrees(std::atan2(held[0].direction.y, held[0].direction.x));
    EXPECT_NEAR(lon, 84.0 + 0.3, 1e-6);
    std::vector<PlacedLight> still{{start, 1.0, north, true, 0.0}};
    PlaceLightsForIrradiance(still, east, {}, 600);
    EXPECT_LT(test::AngleBetween(still[0].direction, start), 1e-12);
}

}  // namespace
}  // namespace hv
