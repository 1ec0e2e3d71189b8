/*
 * Moves each sample towards the brightest of its eight neighbours, one pixel per step, climbing
 * the image's luminance. The working copy keeps unclamped positions between steps and is clamped
 * only for the callback and the result.
 */
#include "core/editing/brightness_attraction.h"

#include <array>

#include "base/rounding.h"
#include "core/math_routines.h"
#include "core/solution_ops.h"
#include "imaging/image_buffer.h"

namespace hv {
namespace {

struct Offset {
    int x;
    int y;
};

// Clockwise from the upper left; earlier neighbours win ties.
constexpr std::array<Offset, 8> kNeighbours{
    {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};

}  // namespace

Solution AttractToBrightness(const Solution& solution, bool onlyUnlocked, long iterations,
                             const ImageBuffer& image, const SolutionStepCallback& onStep) {
    if (solution.empty() || image.IsEmpty()) {
        return solution;
    }
    const int width = image.Width();
    const int height = image.Height();
    // Both coordinates are clamped before the read, so a sample standing one pixel outside reads
    // the edge pixel.
    auto lumAt = [&](double x, double y) {
        return image
            .GetPixel(RoundToInt(Region(x, 0, width - 1)), RoundToInt(Region(y, 0, height - 1)))
            .lum;
    };
    Solution work = solution;
    for (long iteration = 0; iteration < iterations; ++iteration) {
        for (Sample& sample : work) {
            if (onlyUnlocked && !sample.unlocked) {
                continue;
            }
            const double x = RoundHalfEven(sample.x);
            const double y = RoundHalfEven(sample.y);
            // The search starts from the sample's own luminance and compares with >. A neighbour
            // must therefore be strictly brighter to win, and among equal neighbours the earlier
            // one wins.
            int best = lumAt(x, y);
            const Offset* winner = nullptr;
            for (const Offset& offset : kNeighbours) {
                const int lum = lumAt(x + offset.x, y + offset.y);
                if (lum > best) {
                    best = lum;
                    winner = &offset;
                }
            }
            if (winner != nullptr) {
                // The move starts from the rounded position: a sample at (10.3, 4.0) whose right
                // neighbour wins goes to (11, 4). If no neighbour wins, the sample keeps its
                // fraction.
                sample.x = x + winner->x;
                sample.y = y + winner->y;
            }
        }
        if (onStep) {
            // onStep gets a clamped copy, while work keeps any position one pixel outside for the
            // next step.
            onStep(ClampedSolution(work, width, height));
        }
    }
    return ClampedSolution(std::move(work), width, height);
}

}  // namespace hv
