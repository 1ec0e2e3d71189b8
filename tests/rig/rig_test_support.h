#pragma once

#include <cmath>

#include "core/dome_map.h"
#include "radiance/energy_samplers.h"
#include "radiance/radiance_map.h"
#include "rig/light_rig.h"

namespace hv::testing {

inline double Dot(const Direction& a, const Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The angle between two directions in degrees.
inline double DegreesApart(const Direction& a, const Direction& b) {
    const double la = std::sqrt(Dot(a, a));
    const double lb = std::sqrt(Dot(b, b));
    return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0)) * 180.0 / 3.14159265358979;
}

/// The rig of a sampler run on `map`, made the way the program makes it: the sampler's samples
/// and the energies of its regions.
inline LightRig SampledRig(const RadianceMap& map, EnergySampler sampler, int count,
                           const RigOrientation& orientation) {
    const EnergySampling sampling = SampleByEnergy(map, sampler, count);
    const auto energies = RegionLightEnergies(map, sampling.regions);
    const RigMap info{"sky.exr", map.Width(), map.Height(), map.IsFullDome(), MapEnergy(map)};
    LightRig rig = MakeLightRig(sampling.samples, energies, info, orientation);
    // The sampler's exact directions, rather than those of the samples' rounded-free positions.
    for (std::size_t i = 0; i < rig.lights.size(); ++i)
        rig.lights[i].direction = sampling.lights[i].direction;
    return rig;
}

}  // namespace hv::testing
