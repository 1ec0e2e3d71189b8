/*
 * Turns RGB energies into 8-bit colours in two passes: the first finds the largest usable channel
 * over all energies, the second scales every channel by 255 over it, so hues and the lights'
 * relative brightness survive.
 */
#include "rig/energy_colours.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

double Usable(double channel) {
    return std::isfinite(channel) && channel > 0.0 ? channel : 0.0;
}

std::uint8_t Scaled(double channel, double scale) {
    // The brightest channel lands on 255 exactly; the clamp only catches rounding above it.
    const double value = std::round(Usable(channel) * scale);
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

std::vector<EnergyColour> EnergyColours(std::span<const RgbEnergy> energies) {
    double brightest = 0.0;
    for (const RgbEnergy& energy : energies) {
        brightest = std::max({brightest, Usable(energy.r), Usable(energy.g), Usable(energy.b)});
    }
    std::vector<EnergyColour> colours(energies.size());
    if (brightest <= 0.0) {
        return colours;
    }
    // For example, a brightest channel of 4.0 gives a scale of 63.75, so a channel of 2.0 becomes
    // 127.5 and rounds to 128.
    const double scale = 255.0 / brightest;
    for (std::size_t i = 0; i < energies.size(); ++i) {
        colours[i] = {Scaled(energies[i].r, scale), Scaled(energies[i].g, scale),
                      Scaled(energies[i].b, scale)};
    }
    return colours;
}

}  // namespace hv
