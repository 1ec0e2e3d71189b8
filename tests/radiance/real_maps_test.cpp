#include <gtest/gtest.h>

#include <map>
#include <string>

#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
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

}  // namespace
}  // namespace hv
