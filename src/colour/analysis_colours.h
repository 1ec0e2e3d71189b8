#pragma once

#include <cstdint>

#include "colour/colour_types.h"

namespace hv {

// The colours the lightdome analysis window shows besides the image's own: the numbers of a
// swatch, the contra colour of the average, and the fill of a hue peak's dot.

/// A swatch colour with the numbers shown under it.
struct ColourReadout {
    PackedColour colour = 0;
    Rgb rgb;
    Hsl hsl;  ///< on the 0-240 scale

    friend bool operator==(const ColourReadout&, const ColourReadout&) = default;
};

/// `colour` with its RGB bytes and its HSL bytes (ColourToHSL).
ColourReadout ReadOutColour(PackedColour colour);

/// The contra colour of `average`: the inverted colour brought back to the luminance byte of
/// `average`, so that it contrasts in hue without standing out in brightness.
PackedColour ContraColourAtSameLuminance(PackedColour average);

/// The fill of a hue peak's dot: the peak's own hue at saturation 150 and luminance 180 (a light,
/// medium-saturated tint that the black bars do not hide).
PackedColour PeakDotColour(std::uint8_t hue);

}  // namespace hv
