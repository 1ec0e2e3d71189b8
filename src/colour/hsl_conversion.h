#pragma once

#include "colour/colour_types.h"

namespace hv {

// The four conversions between RGB bytes and HSL. All arithmetic is in single precision and every
// real that becomes a byte is rounded halves to even, so results match the program's stored
// colours bit for bit.

/// RGB bytes to real HSL. A grey (all channels equal) gives h = 0 and s = 0. The hue is taken
/// from the largest channel; on a tie red wins, then green.
HslReal RGBBytesToHSL(Rgb rgb);

/// Real HSL to RGB bytes. Accepts values beyond the nominal ranges (s or l above 1, any h):
/// channels above 1 are cut to 1 and negative ones mirrored, so every input yields bytes
/// 0 ... 255; a channel that is no number gives 0.
Rgb HSLToRGBBytes(HslReal hsl);

/// RGB bytes to HSL bytes on the 0 ... 240 scale (hue 0 ... 240, 240 only from rounding).
Hsl RGBToHSLBytes(Rgb rgb);

/// HSL bytes (0 ... 240 scale, any byte accepted) to RGB bytes. Hues 200 and up are taken as
/// the magenta-to-red stretch below 0, so 240 is red again.
Rgb HSLBytesToRGB(Hsl hsl);

}  // namespace hv
