// The sizes a rig hands to renderers: never wider than a hemisphere, whatever the lights' cells,
// and energies kept from rigs of older days (a whole cell's cap, up to 360 degrees) are held there.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "rig/light_rig.h"
#include "rig_test_support.h"

namespace hv {
namespace {

RadianceMap EvenMap() {
    RadianceMap map(600, 300);
    for (float& value : map.Values())
        value = 1.0f;
    return map;
}

TEST(LightRigSizes, RigsOfOneToThreeLightsStayWithinAHemisphere) {
    for (const EnergySampler sampler :
         {EnergySampler::VarianceMinimisation, EnergySampler::MedianCut}) {
        for (const int count : {1, 2, 3}) {
            const LightRig rig = testing::SampledRig(EvenMap(), sampler, count, {});
            ASSERT_EQ(rig.lights.size(), static_cast<std::size_t>(count));
            for (const RigLight& light : rig.lights) {
                EXPECT_GT(light.angularDiameter, 90.0) << count << " lights";
                EXPECT_LE(light.angularDiameter, 180.0) << count << " lights";
            }
            if (count == 1) {
                EXPECT_DOUBLE_EQ(rig.lights[0].angularDiameter, 180.0);
            }
        }
    }
}

TEST(LightRigSizes, SizesOfOlderRigsAreHeldToAHemisphere) {
    const Solution samples{{100.0, 100.0, true}, {400.0, 200.0, true}, {50.0, 20.0, false}};
    const std::vector<LightEnergy> energies{{{1.0, 1.0, 1.0}, 4.0, std::numbers::pi},
                                            {{1.0, 1.0, 1.0}, 2.0, 2.0},
                                            {{1.0, 1.0, 1.0}, 0.1, 0.01}};
    const LightRig rig = MakeLightRig(samples, energies, {}, {});
    ASSERT_EQ(rig.lights.size(), 3u);
    EXPECT_DOUBLE_EQ(rig.lights[0].angularDiameter, 180.0);
    EXPECT_DOUBLE_EQ(rig.lights[1].angularDiameter, 180.0);
    EXPECT_NEAR(rig.lights[2].angularDiameter, 0.02 * 180.0 / std::numbers::pi, 1e-12);
    EXPECT_EQ(rig.lights[0].solidAngle, 4.0);  // the cell's solid angle is kept as it is
}

}  // namespace
}  // namespace hv
