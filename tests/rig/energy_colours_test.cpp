#include "rig/energy_colours.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace hv {
namespace {

struct ColourCase {
    std::string name;
    std::vector<RgbEnergy> energies;
    std::vector<EnergyColour> colours;
};

class EnergyColoursTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(EnergyColoursTest, ScalesTheBrightestLightTo255) {
    EXPECT_EQ(EnergyColours(GetParam().energies), GetParam().colours);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Energies, EnergyColoursTest,
    ::testing::Values(
        ColourCase{"None", {}, {}},
        // one factor for every light and channel: colours and relative brightness are kept
        ColourCase{"OneFactorForAll",
                   {{2.0, 1.0, 0.5}, {0.8, 0.8, 0.8}, {0.0, 0.0, 4.0}},
                   {{128, 64, 32}, {51, 51, 51}, {0, 0, 255}}},
        // tiny and huge energies alike: only the ratios matter
        ColourCase{"TinyEnergies", {{1e-12, 2.5e-13, 0.0}}, {{255, 64, 0}}},
        ColourCase{"HugeEnergies", {{3e30, 1e30, 1.2e30}}, {{255, 85, 102}}},
        ColourCase{"AllBlack", {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}},
        // values that are no energy count as none, and never become the brightest
        ColourCase{"NegativeAndNaN",
                   {{-5.0, kNaN, 1.0}, {kInfinity, 0.5, 0.25}},
                   {{0, 0, 255}, {0, 128, 64}}}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

}  // namespace
}  // namespace hv
