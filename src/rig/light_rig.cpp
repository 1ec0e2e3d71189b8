#include "rig/light_rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "radiance/energy_samplers.h"

namespace hv {

LightRig MakeLightRig(std::span<const Sample> samples, std::span<const LightEnergy> energies,
                      const RigMap& map, const RigOrientation& orientation) {
    LightRig rig{map, orientation, {}};
    rig.lights.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        RigLight light;
        light.direction = PixelToDirection(samples[i].x, samples[i].y);
        if (i < energies.size()) {
            light.energy = energies[i].energy;
            light.solidAngle = energies[i].solidAngle;
            // Energies kept from a rig file of older days may carry a whole cell's cap, up to
            // 360 degrees; no renderer takes a sun wider than a hemisphere.
            light.angularDiameter =
                std::min(2.0 * energies[i].angularRadius * 180.0 / std::numbers::pi, 180.0);
        }
        light.sampleIndex = static_cast<int>(i);
        light.locked = !samples[i].unlocked;
        rig.lights.push_back(light);
    }
    return rig;
}

Solution RigSamples(const LightRig& rig) {
    Solution samples;
    samples.reserve(rig.lights.size());
    for (const RigLight& light : rig.lights) {
        Sample sample = DirectionToSample(light.direction, rig.map.fullDome);
        sample.unlocked = !light.locked;
        samples.push_back(sample);
    }
    return samples;
}

IntensityAndColour SplitIntensity(const RgbEnergy& energy) {
    const double largest = std::max({energy.r, energy.g, energy.b});
    if (!(largest > 0.0))
        return {};
    return {largest, {energy.r / largest, energy.g / largest, energy.b / largest}};
}

}  // namespace hv
