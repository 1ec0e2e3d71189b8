// The horizon split of the energy-balanced samplers, the relaxation and the Voronoi cells of a
// split solution, and the meter's floor figure.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/horizon.h"
#include "radiance/light_energies.h"
#include "radiance/light_relaxation.h"
#include "radiance/radiance_loader.h"
#include "temp_folder.h"
#include "test_maps.h"

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;

enum class MapKind {
    Random,     ///< random radiance with a sun just above the horizon and a lamp just below
    Studio,     ///< tests/data/envs/studio.exr at the dome's size
    Sunset,     ///< tests/data/envs/sunset.exr at the dome's size (a bright band on the horizon)
    OddHeight,  ///< random, 602 x 301: the middle row is centred on the horizon
};

const char* NameOf(MapKind kind) {
    switch (kind) {
        case MapKind::Random:
            return "random";
        case MapKind::Studio:
            return "studio";
        case MapKind::Sunset:
            return "sunset";
        case MapKind::OddHeight:
            return "odd height";
    }
    return "";
}

RadianceMap MapOf(MapKind kind) {
    if (kind == MapKind::Studio || kind == MapKind::Sunset) {
        const auto file = hv::testing::TestDataDir() / "envs" /
                          (kind == MapKind::Studio ? "studio.exr" : "sunset.exr");
        RadianceLoadResult loaded = LoadRadianceMap(file, kDomeWidth, kFullDomeHeight);
        EXPECT_TRUE(loaded.status) << loaded.status.message();
        return std::move(loaded.map);
    }
    const int width = kind == MapKind::OddHeight ? 602 : 600;
    RadianceMap map = test::RandomMap(width, width / 2, 19);
    // Bright spots hugging the horizon from both sides: the cells a free cut makes round them
    // are the ones that would span it.
    map.Set(width / 3, HorizonRow(map) - 1, {900.0f, 800.0f, 500.0f});
    map.Set(width / 2, HorizonRow(map), {400.0f, 400.0f, 400.0f});
    return map;
}

struct SplitCase {
    MapKind map;
    EnergySampler sampler;
    int count;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << NameOf(c.map) << ", " << SamplerName(c.sampler) << ", " << c.count << " lights";
}

class SplitSampling : public ::testing::TestWithParam<SplitCase> {};

// Every region lies wholly above or wholly below the horizon, its light points to the same
// side, the regions still tile the map once and carry its energy, and the count is the one
// asked for.
TEST_P(SplitSampling, EveryCellLiesWhollyOnOneSide) {
    const SplitCase c = GetParam();
    const RadianceMap map = MapOf(c.map);
    ASSERT_FALSE(map.Empty());
    const int horizon = HorizonRow(map);
    const EnergySampling result = SampleByEnergy(map, c.sampler, c.count, Horizon::Split);
    EXPECT_TRUE(result.horizonSplit);
    ASSERT_EQ(result.lights.size(), static_cast<std::size_t>(c.count));
    std::vector<int> cover(static_cast<std::size_t>(map.Width() * map.Height()), 0);
    RgbEnergy sum;
    int below = 0;
    for (std::size_t i = 0; i < result.lights.size(); ++i) {
        const MapRegion& r = result.regions[i];
        const bool under = r.y0 >= horizon;
        EXPECT_TRUE(under || r.y1 <= horizon)
            << "light " << i << " spans the horizon: rows " << r.y0 << "-" << r.y1;
        EXPECT_EQ(BelowHorizon(result.lights[i].direction), under) << "light " << i;
        EXPECT_EQ(BelowHorizon(PixelToDirection(result.samples[i].x, result.samples[i].y)), under)
            << "sample " << i;
        below += under ? 1 : 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x)
                ++cover[static_cast<std::size_t>(y * map.Width() + x)];
        }
        sum += result.lights[i].energy.energy;
    }
    for (std::size_t p = 0; p < cover.size(); ++p) {
        ASSERT_EQ(cover[p], 1) << "pixel " << p % map.Width() << ", " << p / map.Width();
    }
    // Both halves are lit on these maps: each keeps at least one light.
    EXPECT_GE(below, 1);
    EXPECT_LE(below, c.count - 1);
    EXPECT_NEAR(sum.g / MapEnergy(map).g, 1.0, 1e-12);
}

std::vector<SplitCase> SplitCases() {
    std::vector<SplitCase> cases;
    for (const MapKind map :
         {MapKind::Random, MapKind::Studio, MapKind::Sunset, MapKind::OddHeight})
        for (const EnergySampler sampler :
             {EnergySampler::MedianCut, EnergySampler::VarianceMinimisation})
            for (const int count : {2, 3, 17, 64, 300})
                cases.push_back({map, sampler, count});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Maps, SplitSampling, ::testing::ValuesIn(SplitCases()),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             std::string name = std::string(NameOf(info.param.map)) + "_" +
                                                std::string(SamplerName(info.param.sampler)) + "_" +
                                                std::to_string(info.param.count);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Where the split cannot or need not act: a black half gets no light and the other half all of
// them; one light on a map lit on both sides takes the whole map; a half dome has nothing below
// and samples as a free run does.
TEST(SplitSampling, EdgeCases) {
    for (const EnergySampler sampler :
         {EnergySampler::MedianCut, EnergySampler::VarianceMinimisation}) {
        const std::string name(SamplerName(sampler));
        const RadianceMap sky = test::UpperHemisphereMap(200);
        for (const int count : {1, 5}) {
            const EnergySampling upper = SampleByEnergy(sky, sampler, count, Horizon::Split);
            EXPECT_TRUE(upper.horizonSplit) << name;
            ASSERT_EQ(upper.regions.size(), static_cast<std::size_t>(count)) << name;
            for (const MapRegion& r : upper.regions)
                EXPECT_LE(r.y1, HorizonRow(sky)) << name;
        }

        const RadianceMap both = test::UniformMap(200, 100);
        const EnergySampling one = SampleByEnergy(both, sampler, 1, Horizon::Split);
        EXPECT_FALSE(one.horizonSplit) << name;
        ASSERT_EQ(one.regions.size(), 1u);
        EXPECT_EQ(one.regions[0], (MapRegion{0, 0, 200, 100})) << name;

        const RadianceMap half = test::RandomMap(200, 50, 4);
        const EnergySampling split = SampleByEnergy(half, sampler, 12, Horizon::Split);
        const EnergySampling free = SampleByEnergy(half, sampler, 12, Horizon::Free);
        EXPECT_FALSE(split.horizonSplit) << name;
        EXPECT_EQ(split.regions, free.regions) << name;
        EXPECT_EQ(split.samples, free.samples) << name;
    }
}

// A split solution relaxed with the split keeps every light on its side, and its Voronoi cells
// (split too) give the lights above exactly the energy of the map above.
TEST(SplitRelaxation, LightsAndCellsKeepToTheirSides) {
    for (const MapKind kind : {MapKind::Random, MapKind::Sunset}) {
        const RadianceMap map = MapOf(kind);
        const EnergySampling sampling =
            SampleByEnergy(map, EnergySampler::VarianceMinimisation, 32, Horizon::Split);
        const SolutionRelaxation relaxed =
            RelaxSolution(map, sampling.samples, 30, {}, Horizon::Split);
        ASSERT_NE(relaxed.samples, sampling.samples) << NameOf(kind);
        EXPECT_LE(relaxed.spreadAfter, relaxed.spreadBefore) << NameOf(kind);
        for (std::size_t i = 0; i < relaxed.samples.size(); ++i) {
            EXPECT_EQ(BelowHorizon(PixelToDirection(relaxed.samples[i].x, relaxed.samples[i].y)),
                      BelowHorizon(sampling.lights[i].direction))
                << NameOf(kind) << ", light " << i;
        }

        const std::vector<LightEnergy> cells =
            VoronoiLightEnergies(map, relaxed.samples, Horizon::Split);
        double above = 0.0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!BelowHorizon(PixelToDirection(relaxed.samples[i].x, relaxed.samples[i].y)))
                above += Luminance(cells[i].energy);
        }
        const std::vector<LightEnergy> upperHalf =
            RegionLightEnergies(map, std::vector<MapRegion>{{0, 0, map.Width(), HorizonRow(map)}});
        EXPECT_NEAR(above / Luminance(upperHalf[0].energy), 1.0, 1e-12) << NameOf(kind);
    }
}

// The floor figure in closed form on a uniform white sphere (radiance 1, E = pi everywhere).
// On a floor the map gives E_f(n) = pi (1 + n_z) / 2. Two lights of 2 pi each, at the zenith
// and the nadir: free, E_L = 2 pi |n_z|, error sqrt(1/3); on the floor only the zenith light
// is left, E_L = 2 pi max(0, n_z), error sqrt(1/2) (n_z is uniform over the normals).
TEST(FloorFigure, UniformSphereWithZenithAndNadirLights) {
    const MapResponse response = ComputeMapResponse(test::UniformMap(600, 300, 1.0f));
    ASSERT_EQ(response.floorDiffuse.size(), response.normals.size());
    double worst = 0.0;
    for (std::size_t k = 0; k < response.normals.size(); ++k) {
        const double expected = kPi * (1.0 + response.normals[k].z) / 2.0;
        worst = std::max(worst, std::abs(response.floorDiffuse[k] - expected));
    }
    EXPECT_LT(worst, 2e-3 * kPi);
    const MeterLight lights[] = {{{0, 0, 1}, 2 * kPi}, {{0, 0, -1}, 2 * kPi}};
    const FidelityFigures figures = MeasureFidelity(response, lights);
    EXPECT_NEAR(figures.diffuseError, std::sqrt(1.0 / 3.0), 2e-3);
    EXPECT_NEAR(figures.floorDiffuseError, std::sqrt(1.0 / 2.0), 2e-3);
}

// A map whose energy all lies above the horizon: lights above see no floor, so the floor
// figure equals the free one; a light just below the horizon is all the floor hides, so on
// the floor nothing of the lights is left and the figure is 1; a half dome's floor is its map.
TEST(FloorFigure, KnownAnswersForMapsLitFromAbove) {
    const RadianceMap sky = test::UpperHemisphereMap(600);
    const MapResponse response = ComputeMapResponse(sky);
    const EnergySampling sampling =
        SampleByEnergy(sky, EnergySampler::VarianceMinimisation, 16, Horizon::Split);
    const std::vector<MeterLight> above =
        MeterLightsOf(sampling.samples, RegionLightEnergies(sky, sampling.regions));
    const FidelityFigures lit = MeasureFidelity(response, above);
    EXPECT_GT(lit.diffuseError, 0.0);
    // The same sums, the free one in floats, the floor's in doubles.
    EXPECT_NEAR(lit.floorDiffuseError, lit.diffuseError, 1e-6);

    const double angle = 0.01;  // radians below the horizon
    const MeterLight low{{std::cos(angle), 0.0, -std::sin(angle)}, 2 * kPi};
    const FidelityFigures hidden = MeasureFidelity(response, {&low, 1});
    EXPECT_EQ(hidden.floorDiffuseError, 1.0);
    // Free, the same light lights the normals that face it.
    EXPECT_NE(hidden.diffuseError, 1.0);

    const MapResponse half = ComputeMapResponse(test::RandomMap(200, 50, 8), 500);
    EXPECT_EQ(half.floorDiffuse, half.diffuse);
    // A response put together without a floor side measures the floor on its diffuse side.
    MapResponse bare = response;
    bare.floorDiffuse.clear();
    EXPECT_NEAR(MeasureFidelity(bare, above).floorDiffuseError, lit.diffuseError, 1e-6);
}

}  // namespace
}  // namespace hv
