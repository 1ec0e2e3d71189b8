#include <gtest/gtest.h>

#include <map>
#include <string>

#include "radiance/energy_fit.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/light_relaxation.h"
#include "radiance/radiance_loader.h"
#include "temp_folder.h"

namespace hv {
namespace {

struct QualityCase {
    const char* file;  ///< in the test data's envs folder
    EnergySampler sampler;
    int lights;
    double bound;  ///< the highest diffuse error allowed, as a fraction
};

void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.file << ", " << SamplerName(c.sampler) << ", " << c.lights << " lights";
}

class RealMapQuality : public ::testing::TestWithParam<QualityCase> {};

// The samplers on the project's environment maps, measured as the quality figures are: the
// 600 x 300 radiance map as input, the file at its own size as the truth, the samplers' own
// energies. The bounds are the figures the samplers are held to.
TEST_P(RealMapQuality, DiffuseErrorStaysWithinItsBound) {
    const QualityCase c = GetParam();
    const auto path = hv::testing::TestDataDir() / "envs" / c.file;
    const RadianceLoadResult input = LoadRadianceMap(path, kDomeWidth, kFullDomeHeight);
    ASSERT_TRUE(input.status) << input.status.message();
    const RadianceLoadResult truth = LoadRadianceMap(path, input.sourceWidth, input.sourceHeight);
    ASSERT_TRUE(truth.status) << truth.status.message();

    static std::map<std::string, MapResponse> responses;  // one map side per file
    auto found = responses.find(c.file);
    if (found == responses.end()) {
        found = responses.emplace(c.file, ComputeMapResponse(truth.map)).first;
    }
    const EnergySampling sampling = SampleByEnergy(input.map, c.sampler, c.lights);
    const FidelityFigures figures = MeasureFidelity(
        found->second,
        MeterLightsOf(sampling.samples, RegionLightEnergies(input.map, sampling.regions)));
    EXPECT_LT(figures.diffuseError, c.bound)
        << "diffuse error " << 100 * figures.diffuseError << " %, bound " << 100 * c.bound << " %";
}

constexpr EnergySampler kVarMin = EnergySampler::VarianceMinimisation;
constexpr EnergySampler kMedianCut = EnergySampler::MedianCut;

INSTANTIATE_TEST_SUITE_P(Maps, RealMapQuality,
                         ::testing::Values(QualityCase{"studio.exr", kVarMin, 64, 0.006},
                                           QualityCase{"studio.exr", kMedianCut, 64, 0.014},
                                           QualityCase{"studio.exr", kVarMin, 256, 0.0035},
                                           QualityCase{"studio.exr", kMedianCut, 256, 0.0035},
                                           QualityCase{"courtyard.jpg", kVarMin, 64, 0.0085},
                                           QualityCase{"courtyard.jpg", kMedianCut, 64, 0.0085},
                                           QualityCase{"interior.jpg", kVarMin, 64, 0.0085},
                                           QualityCase{"interior.jpg", kMedianCut, 64, 0.0085},
                                           QualityCase{"studio.jpg", kVarMin, 64, 0.0085},
                                           QualityCase{"studio.jpg", kMedianCut, 64, 0.0085},
                                           QualityCase{"sunset.jpg", kVarMin, 64, 0.0085},
                                           QualityCase{"sunset.jpg", kMedianCut, 64, 0.0085}));

// What a lighting artist gets from 64 lights: variance minimisation, relaxed, then fitted
// energies. The fit's bounds: a diffuse error of at most 0.25 % and 60 % of the relaxed
// lights' own (their Voronoi energies), and a glossy error no worse than theirs. The sunset is
// the hard case: its sky holds a bright band along the horizon that rectangles cut badly.
class RelaxedAndFitted : public ::testing::TestWithParam<const char*> {};

TEST_P(RelaxedAndFitted, MeetsTheFitsBounds) {
    const auto path = hv::testing::TestDataDir() / "envs" / GetParam();
    const RadianceLoadResult input = LoadRadianceMap(path, kDomeWidth, kFullDomeHeight);
    ASSERT_TRUE(input.status) << input.status.message();
    const RadianceLoadResult truth = LoadRadianceMap(path, input.sourceWidth, input.sourceHeight);
    ASSERT_TRUE(truth.status) << truth.status.message();

    const EnergySampling sampling = SampleByEnergy(input.map, kVarMin, 64);
    std::vector<Direction> start;
    for (const EnergyLight& light : sampling.lights)
        start.push_back(light.direction);
    const LightRelaxation relaxed = RelaxLights(input.map, start);
    Solution samples;
    for (const Direction& d : relaxed.directions)
        samples.push_back(DirectionToSample(d, true));
    std::vector<RgbEnergy> energies;
    for (const LightEnergy& e : VoronoiLightEnergies(input.map, samples))
        energies.push_back(e.energy);

    const EnergyFit fit = FitLightEnergies(ComputeMapResponse(input.map), MapEnergy(input.map),
                                           relaxed.directions, energies);
    ASSERT_TRUE(fit.improved);
    const MapResponse truthResponse = ComputeMapResponse(truth.map);
    const auto measure = [&](const std::vector<RgbEnergy>& e) {
        std::vector<MeterLight> lights;
        for (std::size_t i = 0; i < e.size(); ++i)
            lights.push_back({relaxed.directions[i], Luminance(e[i])});
        return MeasureFidelity(truthResponse, lights);
    };
    const FidelityFigures before = measure(energies);
    const FidelityFigures after = measure(fit.energies);
    EXPECT_LE(after.diffuseError, 0.0025);
    EXPECT_LE(after.diffuseError, 0.6 * before.diffuseError);
    EXPECT_LE(after.glossyError, before.glossyError);
}

INSTANTIATE_TEST_SUITE_P(Maps, RelaxedAndFitted, ::testing::Values("studio.exr", "sunset.exr"));

}  // namespace
}  // namespace hv
