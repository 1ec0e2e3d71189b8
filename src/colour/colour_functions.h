#pragma once

#include "colour/colour_types.h"

namespace hv {

// The colour functions the rest of the program calls: packed colours to and from RGB and HSL
// triples, the contrasting colour, and changes of saturation or luminance. All are pure.

/// Whether `colour` is a packed colour (0 ... 16777215). kNoColour and every other value outside
/// that range are not.
constexpr bool IsPackedColour(PackedColour colour) {
    return colour >= 0 && colour <= kWhite;
}

/// The channels of a packed colour. kNoColour, and any value that is not a packed colour, gives
/// black (0, 0, 0).
Rgb ColourToRGB(PackedColour colour);
/// Packs an RGB triple: red + 256 green + 65536 blue.
PackedColour RGBToColour(Rgb rgb);

/// The HSL bytes (0 ... 240 scale) of a packed colour; kNoColour gives (0, 0, 0).
Hsl ColourToHSL(PackedColour colour);
/// Packs the colour of HSL bytes.
PackedColour HSLToColour(Hsl hsl);

/// The inverted colour (255 - R, 255 - G, 255 - B); kNoColour gives white.
PackedColour ContraColour(PackedColour colour);
/// The luminance byte (0 ... 240) of a packed colour.
std::uint8_t ColourLuminance(PackedColour colour);

/// The hue, saturation or luminance byte (0 ... 240 scale) of an RGB triple.
std::uint8_t RGBHue(Rgb rgb);
std::uint8_t RGBSaturation(Rgb rgb);
std::uint8_t RGBLuminance(Rgb rgb);

/// The colour with its saturation replaced by `saturation` (0 ... 240; up to 255 over-saturates),
/// keeping its hue and luminance bytes. Saturation 0 gives the grey of the same luminance.
PackedColour SetColourSaturation(PackedColour colour, std::uint8_t saturation);
/// The colour with its luminance replaced by `luminance` (0 ... 240), keeping hue and saturation.
PackedColour SetColourLuminance(PackedColour colour, std::uint8_t luminance);

}  // namespace hv
