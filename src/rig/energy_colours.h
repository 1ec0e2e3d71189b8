#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "radiance/light_energies.h"

namespace hv {

/// An 8-bit colour for a lighting data file's sample.
struct EnergyColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const EnergyColour&, const EnergyColour&) = default;
};

/// The lights' energies as 8-bit colours, all scaled by one factor so that the brightest light's
/// largest channel becomes 255: the lights keep their colours and their brightness relative to
/// each other, as a renderer that reads a sample's colour as its intensity expects. Channels are
/// rounded to the nearest whole number. Negative or non-finite channels count as 0; when no
/// light has any energy every colour is black. One colour per energy, in order.
std::vector<EnergyColour> EnergyColours(std::span<const RgbEnergy> energies);

}  // namespace hv
