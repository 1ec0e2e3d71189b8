/*
 * Builds a rig from a solution's samples and energies, marks its key lights, turns lights back
 * into samples, splits an energy into intensity and colour, and checks that the lights' energies
 * add up to the map's. MarkKeyLights works on a rig MakeLightRig has made and rewrites the roles
 * and directions of its first lights in place; RigSamples and RigEnergySumProblem only read the
 * rig.
 */
#include "rig/light_rig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "radiance/energy_samplers.h"

namespace hv {

LightRig MakeLightRig(std::span<const Sample> samples, std::span<const LightEnergy> energies,
                      const RigMap& map, const RigOrientation& orientation) {
    LightRig rig{map, orientation, {}, std::nullopt};
    rig.lights.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        RigLight light;
        light.direction = PixelToDirection(samples[i].x, samples[i].y);
        // Samples past the end of the energies keep zero energy, solid angle and diameter;
        // otherwise the radius becomes a diameter in degrees: a radius of pi/4 gives 90, and a
        // radius of 2 gives about 229, clamped to 180.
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

void MarkKeyLights(LightRig& rig, std::span<const KeyLight> keys) {
    // Stops at the shorter list, so surplus keys are ignored and lights after the keys stay fills.
    for (std::size_t i = 0; i < keys.size() && i < rig.lights.size(); ++i) {
        rig.lights[i].role = LightRole::Key;
        rig.lights[i].direction = keys[i].direction;
    }
}

Solution RigSamples(const LightRig& rig) {
    Solution samples;
    samples.reserve(rig.lights.size());
    for (const RigLight& light : rig.lights) {
        Sample sample = DirectionToSample(light.direction, rig.map.fullDome);
        // Negating back what MakeLightRig negated keeps each sample's lock through a round trip.
        sample.unlocked = !light.locked;
        samples.push_back(sample);
    }
    return samples;
}

IntensityAndColour SplitIntensity(const RgbEnergy& energy) {
    const double largest = std::max({energy.r, energy.g, energy.b});
    // Written as a negated comparison so that a NaN largest, as well as zero or negative, gives
    // the black default.
    if (!(largest > 0.0))
        return {};
    // For example, (2, 1, 0.5) gives intensity 2 and colour (1, 0.5, 0.25).
    return {largest, {energy.r / largest, energy.g / largest, energy.b / largest}};
}

std::string_view LightRoleName(LightRole role) {
    return role == LightRole::Key ? "key" : "fill";
}

namespace {

std::string SumProblem(const RgbEnergy& sum, const RgbEnergy& total);

}  // namespace

std::string RigEnergySumProblem(const LightRig& rig) {
    RgbEnergy keys, fills;
    bool anyFill = false;
    for (const RigLight& light : rig.lights) {
        (light.role == LightRole::Key ? keys : fills) += light.energy;
        anyFill = anyFill || light.role == LightRole::Fill;
    }
    // Without a residual, all the lights, keys and fills alike, must hold the map's energy by
    // themselves.
    if (!rig.residual) {
        keys += fills;
        return SumProblem(keys, rig.map.totalEnergy);
    }
    // The fills stand for the residual's light, for renderers without a dome: keys with the
    // residual hold the map's energy, and so do keys with the fills.
    RgbEnergy withDome = keys;
    withDome += rig.residual->totalEnergy;
    if (std::string problem = SumProblem(withDome, rig.map.totalEnergy); !problem.empty())
        return "with the residual " + problem;
    // With no fills, the keys alone would fall short by the residual's energy, so only the check
    // with the residual applies.
    if (!anyFill)
        return {};
    keys += fills;
    return SumProblem(keys, rig.map.totalEnergy);
}

namespace {

std::string SumProblem(const RgbEnergy& sum, const RgbEnergy& total) {
    const std::array<double, 3> sums{sum.r, sum.g, sum.b};
    const std::array<double, 3> totals{total.r, total.g, total.b};
    const std::array<const char*, 3> names{"red", "green", "blue"};
    // Channels are checked in the order red, green, blue, and only the first one that fails is
    // reported.
    for (std::size_t c = 0; c < 3; ++c) {
        char text[96];
        if (!std::isfinite(sums[c])) {
            return std::string("add up to no finite number in ") + names[c];
        }
        // The bound is relative, so when a channel's total is 0 only an exact 0 sum passes.
        if (std::abs(sums[c] - totals[c]) <= kRigEnergySumTolerance * std::abs(totals[c])) {
            continue;
        }
        if (totals[c] == 0.0) {
            std::snprintf(text, sizeof text, "add up to %.4g in %s, where the map holds none",
                          sums[c], names[c]);
        } else {
            std::snprintf(text, sizeof text, "add up to %.4g times the map's total energy in %s",
                          sums[c] / totals[c], names[c]);
        }
        return text;
    }
    return {};
}

}  // namespace

}  // namespace hv
