/*
 * Checks the error curve helpers. ErrorCurveCounts lists powers of two up to the largest count and
 * then that count itself. ComputeErrorCurve samples the map with both samplers at each count and
 * records four errors per point: region energies and Voronoi-cell energies, for each sampler. The
 * tests check that more lights give less error on a sky with a sun, that each curve value equals
 * what MeasureFidelity gives the same solution, and that a stop callback ends the curve early.
 */
#include <gtest/gtest.h>

#include <vector>

#include "radiance/energy_samplers.h"
#include "radiance/error_curve.h"
#include "radiance/light_energies.h"
#include "test_maps.h"

namespace hv {
namespace {

TEST(ErrorCurve, CountsArePowersOfTwoUpToTheMost) {
    EXPECT_EQ(ErrorCurveCounts(1024),
              (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}));
    // 100 is not a power of two, so it follows 64 as the last count.
    EXPECT_EQ(ErrorCurveCounts(100), (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 100}));
    EXPECT_EQ(ErrorCurveCounts(1), (std::vector<int>{1}));
}

TEST(ErrorCurve, MoreLightsBuyLessErrorOnASkyWithASun) {
    // The upper 30 rows are a bluish sky over a grey lower half, with a bright sun at (40, 12) in
    // the sky.
    RadianceMap map = test::UniformMap(120, 60, 0.3f);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            map.Set(x, y, {0.5f, 0.7f, 1.0f});
    map.Set(40, 12, {3000.0f, 2800.0f, 2500.0f});
    const MapResponse response = ComputeMapResponse(map);
    const auto curve = ComputeErrorCurve(map, response, ErrorCurveCounts(64));
    // ErrorCurveCounts(64) gives 1, 2, 4, 8, 16, 32 and 64, so seven points.
    ASSERT_EQ(curve.size(), 7u);
    for (const ErrorCurvePoint& point : curve) {
        EXPECT_GT(point.medianCut, 0.0) << point.lights;
        EXPECT_GT(point.varianceMinimisation, 0.0) << point.lights;
    }
    // Not every doubling need help, but 64 lights are far better than one.
    EXPECT_LT(curve.back().medianCut, 0.2 * curve.front().medianCut);
    EXPECT_LT(curve.back().varianceMinimisation, 0.2 * curve.front().varianceMinimisation);
}

// A sampled solution is measured with its regions' energies or with its Voronoi cells' (the
// window's cell rule): each curve must be what the meter says of that solution, or the solution's
// dot sits off the curve it is compared with.
TEST(ErrorCurve, CurvesMeasureBothCellRulesAsTheMeterMeasuresASolution) {
    RadianceMap map = test::UniformMap(120, 60, 0.3f);
    map.Set(40, 12, {3000.0f, 2800.0f, 2500.0f});
    const MapResponse response = ComputeMapResponse(map);
    const std::vector<int> counts{4, 16};
    const auto curve = ComputeErrorCurve(map, response, counts);
    ASSERT_EQ(curve.size(), counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        for (const EnergySampler sampler :
             {EnergySampler::MedianCut, EnergySampler::VarianceMinimisation}) {
            // Sampling again must give the same solution as the curve used, since EXPECT_DOUBLE_EQ
            // allows only a few units in the last place.
            const EnergySampling sampling = SampleByEnergy(map, sampler, counts[i]);
            const auto error = [&](const std::vector<LightEnergy>& energies) {
                return MeasureFidelity(response, MeterLightsOf(sampling.samples, energies))
                    .diffuseError;
            };
            const bool medianCut = sampler == EnergySampler::MedianCut;
            EXPECT_DOUBLE_EQ(medianCut ? curve[i].medianCut : curve[i].varianceMinimisation,
                             error(RegionLightEnergies(map, sampling.regions)));
            EXPECT_DOUBLE_EQ(
                medianCut ? curve[i].medianCutVoronoi : curve[i].varianceMinimisationVoronoi,
                error(VoronoiLightEnergies(map, sampling.samples)));
        }
    }
}

TEST(ErrorCurve, StopsWhenToldTo) {
    const RadianceMap map = test::UniformMap(60, 30, 1.0f);
    int asked = 0;
    const auto curve = ComputeErrorCurve(map, ComputeMapResponse(map, 200), ErrorCurveCounts(64),
                                         [&] { return ++asked <= 3; });
    EXPECT_EQ(curve.size(), 3u);
}

}  // namespace
}  // namespace hv
