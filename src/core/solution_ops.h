#pragma once

#include <cstdint>

#include "core/dome_map.h"
#include "core/sample.h"
#include "core/solution_holder.h"

namespace hv {

class ImageBuffer;

/// `solution` with every x clamped into 0 ... width - 1 and every y into 0 ... height - 1.
/// Positions inside keep their fractions; lock flags are untouched.
Solution ClampedSolution(Solution solution, int width, int height);

/// Clamps the held solution into a width x height image. False, and nothing changes, when there
/// is no solution.
bool ClampSolution(SolutionHolder& holder, int width, int height);

/// Which coordinates ScaleSolution scales.
struct ScaleOptions {
    bool scaleX = false;
    bool scaleY = true;
    bool onlyUnlocked = false;
};

/// Scales positions about `anchor` by `factor`: each sample is rounded to whole pixels, scaled
/// (round(a + (v - a) factor), halves to even) on the chosen axes when it is unlocked or
/// `onlyUnlocked` is false, then clamped into a width x height image and rounded again.
/// No solution in, no solution out. The change of environment calls it with anchor (0, 0), only
/// y scaled, by 0.5 (to the half dome) or 2 (to the full dome).
Solution ScaleSolution(const Solution& solution, double factor, PixelPosition anchor,
                       ScaleOptions options, int width, int height);

/// The mean colour of the image under the samples as a packed colour (each channel's sum divided
/// by the count, fraction dropped); 0 (black) without a solution.
std::int32_t AverageSampleColour(const Solution& solution, const ImageBuffer& image);

/// The sum of the luminance (0-255) of the pixels under the samples; 0 without a solution.
double SampleLumSum(const Solution& solution, const ImageBuffer& image);

}  // namespace hv
