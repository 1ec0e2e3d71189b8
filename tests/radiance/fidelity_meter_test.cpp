#include "radiance/fidelity_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "radiance/energy_samplers.h"
#include "test_maps.h"

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(FibonacciNormals, UnitVectorsSpreadEvenly) {
    const std::vector<Direction> normals = FibonacciNormals(4000);
    ASSERT_EQ(normals.size(), 4000u);
    Direction sum;
    for (const Direction& n : normals) {
        EXPECT_NEAR(std::hypot(n.x, n.y, n.z), 1.0, 1e-12);
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
    }
    EXPECT_LT(std::hypot(sum.x, sum.y, sum.z) / 4000, 1e-3);
    EXPECT_TRUE(FibonacciNormals(0).empty());
}

/// The map's responses summed pixel by pixel, the plain way.
void PlainResponse(const RadianceMap& map, const Direction& n, double& diffuse, double& glossy) {
    diffuse = glossy = 0.0;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = 0; x < map.Width(); ++x) {
            const double e = Luminance(map.At(x, y)) * map.PixelSolidAngle(y);
            const double c = test::Dot(n, test::PixelCentreDirection(map.Width(), x, y));
            if (c > 0) {
                diffuse += e * c;
                glossy += e * std::pow(c, 32);
            }
        }
    }
}

// The row-wise shortcuts (prefix sums over the lit run of each row, the glossy lobe's run) give
// the plain pixel-by-pixel sums, on full and half domes, for normals at the poles, on the
// horizon and anywhere.
TEST(MapResponse, AgreesWithThePlainPixelSum) {
    RadianceMap full = test::RandomMap(96, 48, 4);
    full.Set(10, 5, {400.0f, 300.0f, 200.0f});
    const RadianceMap half = test::RandomMap(96, 24, 8);
    for (const RadianceMap* map : std::vector<const RadianceMap*>{&full, &half}) {
        const MapResponse response = ComputeMapResponse(*map, 300);
        // The glossy lobe leaves out n.w <= 1/2, where it is below 2^-32 of its peak.
        const double glossyCutoffBound = std::pow(0.5, 32) * response.energy;
        for (std::size_t k = 0; k < response.normals.size(); ++k) {
            double diffuse = 0.0, glossy = 0.0;
            PlainResponse(*map, response.normals[k], diffuse, glossy);
            ASSERT_NEAR(response.diffuse[k], diffuse, 1e-9 * diffuse + 1e-12)
                << map->Height() << " rows, normal " << k;
            ASSERT_NEAR(response.glossy[k], glossy, 1e-9 * glossy + glossyCutoffBound)
                << map->Height() << " rows, normal " << k;
        }
    }
}

struct ClosedFormCase {
    const char* name;
    std::function<RadianceMap()> map;
    std::function<double(const Direction&)> diffuse;  ///< E(n)
    std::function<double(const Direction&)> glossy;   ///< G(n), or empty to skip
    double tolerance;                                 ///< relative to pi, for the map's pixels
    double glossyTolerance;  ///< relative to 2 pi / 33: the narrow lobe sees the pixels more
};

void PrintTo(const ClosedFormCase& c, std::ostream* os) {
    *os << c.name;
}

class MapResponseClosedForm : public ::testing::TestWithParam<ClosedFormCase> {};

TEST_P(MapResponseClosedForm, MatchesTheIntegral) {
    const ClosedFormCase& c = GetParam();
    const MapResponse response = ComputeMapResponse(c.map(), 500);
    double worstDiffuse = 0.0, worstGlossy = 0.0;
    for (std::size_t k = 0; k < response.normals.size(); ++k) {
        const Direction& n = response.normals[k];
        const double expected = c.diffuse(n);
        worstDiffuse = std::max(worstDiffuse, std::abs(response.diffuse[k] - expected) / kPi);
        if (c.glossy) {
            worstGlossy =
                std::max(worstGlossy, std::abs(response.glossy[k] - c.glossy(n)) / (2 * kPi / 33));
        }
    }
    EXPECT_LT(worstDiffuse, c.tolerance) << c.name;
    if (c.glossy) {
        EXPECT_LT(worstGlossy, c.glossyTolerance) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapResponseClosedForm,
    ::testing::Values(
        // A uniform white sphere: E = pi and G = 2 pi / 33 for every normal.
        ClosedFormCase{"uniform", [] { return test::UniformMap(600, 300, 1.0f); },
                       [](const Direction&) { return kPi; },
                       [](const Direction&) { return 2 * kPi / 33; }, 1e-4, 5e-4},
        // White above the horizon: E = pi (1 + n_z) / 2.
        ClosedFormCase{"upper hemisphere",
                       [] { return test::UpperHemisphereMap(600); },
                       [](const Direction& n) { return kPi * (1 + n.z) / 2; },
                       {},
                       1e-4,
                       0},
        // A half-dome map is the same light: white above the horizon, nothing below.
        ClosedFormCase{"half dome",
                       [] { return test::UniformMap(600, 150, 1.0f); },
                       [](const Direction& n) { return kPi * (1 + n.z) / 2; },
                       {},
                       1e-4,
                       0}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ')
                ch = '_';
        }
        return name;
    });

TEST(MapResponse, MeanDirectionOfTheUpperHemisphere) {
    const MapResponse response = ComputeMapResponse(test::UpperHemisphereMap(600), 10);
    // The integral of w over the upper hemisphere is (0, 0, pi).
    EXPECT_NEAR(response.meanDirection.x, 0.0, 1e-9);
    EXPECT_NEAR(response.meanDirection.y, 0.0, 1e-9);
    EXPECT_NEAR(response.meanDirection.z, kPi, 1e-4);
}

// One light of the sphere's whole energy 4 pi on a uniform white sphere, anywhere: with
// c = n.d uniform in [-1, 1], E_L = 4 pi max(0, c) against E = pi gives the relative RMS error
// sqrt(5/3) as it is, the best scale 3/8 and sqrt(5/8) after it.
TEST(MeasureFidelity, OneLightOnAUniformSphere) {
    const MapResponse response = ComputeMapResponse(test::UniformMap(600, 300, 1.0f));
    for (const Direction d : {Direction{0, 0, 1}, Direction{0.6, 0.0, 0.8}}) {
        const MeterLight light{d, 4 * kPi};
        const FidelityFigures figures = MeasureFidelity(response, {&light, 1});
        EXPECT_NEAR(figures.diffuseError, std::sqrt(5.0 / 3.0), 2e-3);
        EXPECT_NEAR(figures.diffuseScale, 3.0 / 8.0, 2e-3);
        EXPECT_NEAR(figures.diffuseScaledError, std::sqrt(5.0 / 8.0), 2e-3);
        EXPECT_FALSE(figures.meanDirectionError.has_value());  // the sphere has no mean
    }
}

// A single lit pixel and one light on it with its energy: the lights give the map's response.
TEST(MeasureFidelity, ASunWithItsOwnLightHasNoError) {
    RadianceMap map(600, 300);
    map.Set(200, 80, {5000.0f, 4000.0f, 3000.0f});
    const MapResponse response = ComputeMapResponse(map);
    const double energy = Luminance(map.At(200, 80)) * map.PixelSolidAngle(80);
    const MeterLight light{test::PixelCentreDirection(600, 200, 80), energy};
    const FidelityFigures figures = MeasureFidelity(response, {&light, 1});
    EXPECT_LT(figures.diffuseError, 1e-5);
    EXPECT_LT(figures.diffuseScaledError, 1e-5);
    EXPECT_NEAR(figures.diffuseScale, 1.0, 1e-5);
    EXPECT_LT(figures.glossyError, 1e-4);
    ASSERT_TRUE(figures.meanDirectionError.has_value());
    EXPECT_LT(*figures.meanDirectionError, 1e-6);

    // The same through the samplers and the solution's samples.
    for (const EnergySampler sampler :
         {EnergySampler::MedianCut, EnergySampler::VarianceMinimisation}) {
        const EnergySampling sampling = SampleByEnergy(map, sampler, 1);
        const std::vector<LightEnergy> energies = RegionLightEnergies(map, sampling.regions);
        const std::vector<MeterLight> lights = MeterLightsOf(sampling.samples, energies);
        EXPECT_LT(MeasureFidelity(response, lights).diffuseError, 1e-5) << SamplerName(sampler);
    }
}

// The scaled errors do not care about the lights' absolute intensity; the scale takes it.
TEST(MeasureFidelity, ScaledErrorsIgnoreTheLightsIntensity) {
    const RadianceMap map = test::RandomMap(120, 60, 12);
    const MapResponse response = ComputeMapResponse(map, 1000);
    const EnergySampling sampling = SampleByEnergy(map, EnergySampler::MedianCut, 16);
    std::vector<MeterLight> lights =
        MeterLightsOf(sampling.samples, RegionLightEnergies(map, sampling.regions));
    const FidelityFigures plain = MeasureFidelity(response, lights);
    for (MeterLight& light : lights)
        light.energy *= 7.0;
    const FidelityFigures brighter = MeasureFidelity(response, lights);
    EXPECT_NEAR(brighter.diffuseScaledError, plain.diffuseScaledError, 1e-6);
    EXPECT_NEAR(brighter.glossyScaledError, plain.glossyScaledError, 1e-6);
    EXPECT_NEAR(brighter.diffuseScale * 7.0, plain.diffuseScale, 1e-6 * plain.diffuseScale);
    EXPECT_GT(brighter.diffuseError, plain.diffuseError);
}

// The figures are ratios, so a map and the same map scaled by a power of two give the same
// figures; that holds up to radiance near the float maximum, where sums in floats would
// overflow to infinity and the errors become NaN.
TEST(MeasureFidelity, RadianceNearTheFloatMaximumGivesTheFiguresOfTheMapScaledDown) {
    RadianceMap huge = test::RandomMap(120, 60, 5);
    RadianceMap plain(120, 60);
    const float top = std::numeric_limits<float>::max();
    for (int y = 0; y < huge.Height(); ++y) {
        for (int x = 0; x < huge.Width(); ++x) {
            const LinearRgb v = huge.At(x, y);
            // Random values in [0, 1) lifted to the top of the float range, one of them all the
            // way; the plain map is the same divided by 2^100.
            const LinearRgb big{v.r * top, v.g * top, (x == 30 && y == 20) ? top : v.b * top};
            huge.Set(x, y, big);
            plain.Set(x, y,
                      {std::ldexp(big.r, -100), std::ldexp(big.g, -100), std::ldexp(big.b, -100)});
        }
    }
    const auto figures = [](const RadianceMap& map) {
        const MapResponse response = ComputeMapResponse(map, 1000);
        const EnergySampling sampling = SampleByEnergy(map, EnergySampler::MedianCut, 16);
        return MeasureFidelity(
            response, MeterLightsOf(sampling.samples, RegionLightEnergies(map, sampling.regions)));
    };
    const FidelityFigures big = figures(huge);
    const FidelityFigures small = figures(plain);
    for (const double value : {big.diffuseError, big.diffuseScaledError, big.diffuseScale,
                               big.glossyError, big.glossyScaledError, big.glossyScale}) {
        EXPECT_TRUE(std::isfinite(value)) << value;
    }
    EXPECT_NEAR(big.diffuseError, small.diffuseError, 1e-6);
    EXPECT_NEAR(big.diffuseScaledError, small.diffuseScaledError, 1e-6);
    EXPECT_NEAR(big.diffuseScale, small.diffuseScale, 1e-6);
    EXPECT_NEAR(big.glossyError, small.glossyError, 1e-6);
    EXPECT_NEAR(big.glossyScale, small.glossyScale, 1e-6);
    ASSERT_TRUE(big.meanDirectionError.has_value());
    EXPECT_NEAR(*big.meanDirectionError, small.meanDirectionError.value_or(-1.0), 1e-9);
}

TEST(MeasureFidelity, ABlackMapAndNoLights) {
    const MapResponse response = ComputeMapResponse(RadianceMap(60, 30), 100);
    EXPECT_EQ(MeasureFidelity(response, {}).diffuseError, 0.0);
    const MeterLight light{{0, 0, 1}, 1.0};
    EXPECT_EQ(MeasureFidelity(response, {&light, 1}).diffuseError, 1.0);
    const MapResponse lit = ComputeMapResponse(test::UniformMap(60, 30), 100);
    const FidelityFigures none = MeasureFidelity(lit, {});
    EXPECT_EQ(none.diffuseError, 1.0);
    EXPECT_EQ(none.diffuseScale, 1.0);
}

}  // namespace
}  // namespace hv
