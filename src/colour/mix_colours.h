#pragma once

#include "colour/colour_types.h"

namespace hv {

/// Blends two packed colours channel by channel: c1 + t (c2 - c1), kept within 0 ... 255 and
/// rounded halves to even. t = 0 gives `colour1`, t = 1 `colour2`; t outside 0 ... 1 extrapolates
/// (and is limited per channel), and a t that is no number gives `colour1`. kNoColour (or any
/// value that is not a packed colour) takes part as black.
PackedColour MixColours(PackedColour colour1, PackedColour colour2, double t);

}  // namespace hv
