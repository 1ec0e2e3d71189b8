/*
 * Clamps positions into an image, scales them about an anchor, and reads the average colour and
 * the luminance sum of the pixels under the samples. ClampSolution works on the held solution
 * through copies: GetSolution, ClampedSolution, then SetSolution.
 */
#include "core/solution_ops.h"

#include "base/rounding.h"
#include "core/math_routines.h"
#include "imaging/image_buffer.h"

namespace hv {

Solution ClampedSolution(Solution solution, int width, int height) {
    for (Sample& sample : solution) {
        sample.x = Region(sample.x, 0, width - 1);
        sample.y = Region(sample.y, 0, height - 1);
    }
    return solution;
}

bool ClampSolution(SolutionHolder& holder, int width, int height) {
    if (!holder.HasSolution()) {
        return false;
    }
    // Clamping keeps the sample count, so SetSolution's size check passes for any solution the
    // holder already accepted.
    return holder.SetSolution(ClampedSolution(holder.GetSolution(), width, height));
}

Solution ScaleSolution(const Solution& solution, double factor, PixelPosition anchor,
                       ScaleOptions options, int width, int height) {
    Solution scaled;
    scaled.reserve(solution.size());
    for (const Sample& sample : solution) {
        double x = RoundHalfEven(sample.x);
        double y = RoundHalfEven(sample.y);
        // With onlyUnlocked, a locked sample keeps its rounded position but is still clamped
        // below.
        if (!options.onlyUnlocked || sample.unlocked) {
            if (options.scaleX) {
                x = RoundHalfEven(Lerp(anchor.x, x, factor));
            }
            if (options.scaleY) {
                y = RoundHalfEven(Lerp(anchor.y, y, factor));
            }
        }
        // Example: anchor y 0, factor 0.5 and y 301 give 150.5, which rounds to 150 (halves to
        // even).
        x = RoundHalfEven(Region(x, 0, width - 1));
        y = RoundHalfEven(Region(y, 0, height - 1));
        scaled.push_back({x, y, sample.unlocked});
    }
    return scaled;
}

std::int32_t AverageSampleColour(const Solution& solution, const ImageBuffer& image) {
    if (solution.empty()) {
        return 0;
    }
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
    for (const Sample& sample : solution) {
        const PixelColour pixel = image.GetPixel(RoundToInt(sample.x), RoundToInt(sample.y));
        red += pixel.red;
        green += pixel.green;
        blue += pixel.blue;
    }
    const auto count = static_cast<std::int64_t>(solution.size());
    // Each channel's mean is an integer division before packing, with red in the low byte; e.g. a
    // red sum of 5 over 2 samples gives 2.
    return static_cast<std::int32_t>(red / count + 256 * (green / count) +
                                     65536 * (blue / count));
}

double SampleLumSum(const Solution& solution, const ImageBuffer& image) {
    double sum = 0.0;
    for (const Sample& sample : solution) {
        sum += image.GetPixel(RoundToInt(sample.x), RoundToInt(sample.y)).lum;
    }
    return sum;
}

}  // namespace hv
