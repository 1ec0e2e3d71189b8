#pragma once

#include <ostream>

#include "colour/colour_types.h"

namespace hv {

// Readable failure messages for the colour triples.
inline void PrintTo(const Rgb& rgb, std::ostream* out) {
    *out << "RGB(" << int(rgb.red) << ", " << int(rgb.green) << ", " << int(rgb.blue) << ")";
}
inline void PrintTo(const Hsl& hsl, std::ostream* out) {
    *out << "HSL(" << int(hsl.hue) << ", " << int(hsl.saturation) << ", " << int(hsl.luminance)
         << ")";
}

}  // namespace hv
