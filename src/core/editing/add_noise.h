#pragma once

#include "base/random.h"
#include "core/sample.h"

namespace hv {

/// `solution` jittered: every sample is first rounded to whole pixels (halves to even); every
/// unlocked one (every one when `onlyUnlocked` is false) then moves to
/// round(x + (2 u1 - 1) a), round(y + (2 u2 - 1) a) with a = `amplitude` in pixels and u1, u2
/// two successive draws of `random` (x before y), an offset in [-a, a) per axis; finally every
/// sample is clamped into a width x height image. All positions come out whole; locked samples
/// keep their pixel (they are only rounded) and draw nothing. Edges are walls, no wrap.
/// No solution, or no image (a size below 1): `solution` unchanged and no draws.
Solution AddNoise(const Solution& solution, bool onlyUnlocked, int amplitude, int width, int height,
                  RandomGenerator& random);

}  // namespace hv
