/*
 * Blends two packed colours by unpacking both to red, green and blue, mixing each channel pair on
 * its own with the same t, and packing the three results again.
 */
#include "colour/mix_colours.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"
#include "colour/colour_functions.h"

namespace hv {
namespace {

std::uint8_t MixChannel(std::uint8_t c1, std::uint8_t c2, double t) {
    const double mixed = c1 + t * (static_cast<double>(c2) - c1);
    if (std::isnan(mixed)) {  // t is no number, or infinite over equal channels
        return c1;
    }
    // Extrapolation is cut per channel: c1 = 100, c2 = 200 and t = 2 give 300, returned as 255.
    return static_cast<std::uint8_t>(RoundToInt(std::clamp(mixed, 0.0, 255.0)));
}

}  // namespace

PackedColour MixColours(PackedColour colour1, PackedColour colour2, double t) {
    const Rgb a = ColourToRGB(colour1);
    const Rgb b = ColourToRGB(colour2);
    return RGBToColour({MixChannel(a.red, b.red, t), MixChannel(a.green, b.green, t),
                        MixChannel(a.blue, b.blue, t)});
}

}  // namespace hv
