#pragma once

#include <string>

#include "colour/colour_types.h"

namespace hv {

/// What the colour picker's "Info..." window says, lines separated by CR LF: the selected
/// swatch's colour as "RGB [R; G; B]" and its HSL bytes (0 ... 240) as "HSV [H; S; L]"; with the
/// right swatch (`baseSelected` false) also the base colour it comes from and the saturation
/// bar's number for `saturationPosition`.
std::string ColourInfoText(PackedColour baseColour, PackedColour resultColour, bool baseSelected,
                           int saturationPosition);

}  // namespace hv
