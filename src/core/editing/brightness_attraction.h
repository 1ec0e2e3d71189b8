#pragma once

#include "core/editing/solution_step.h"
#include "core/sample.h"

namespace hv {

class ImageBuffer;

/// Lets every sample climb towards brighter pixels of `image` for `iterations` steps and returns
/// the result clamped into the image (positions inside keep their fractions).
///
/// One step, for every sample in order (locked ones skipped when `onlyUnlocked`): with (x, y)
/// its rounded position, the best value so far is the luminance of that pixel (clamped into the
/// image); the eight neighbours follow in the order (x-1, y-1), (x, y-1), (x+1, y-1), (x+1, y),
/// (x+1, y+1), (x, y+1), (x-1, y+1), (x-1, y), each read clamped into the image, and one whose
/// luminance is strictly greater becomes the best. If a neighbour won, the sample moves to its
/// (unclamped, whole) position, so it may stand one pixel outside until the clamp at the end;
/// otherwise it stays exactly as it was. A sample on a local maximum or a plateau stays; on a
/// steady gradient it moves one pixel per step. Between steps the working copy is not clamped.
///
/// `onStep`, when set, sees the clamped solution after every step. No solution, or an empty
/// image: `solution` unchanged and no callback. Fewer than one iteration: only the clamp.
Solution AttractToBrightness(const Solution& solution, bool onlyUnlocked, long iterations,
                             const ImageBuffer& image, const SolutionStepCallback& onStep = {});

}  // namespace hv
