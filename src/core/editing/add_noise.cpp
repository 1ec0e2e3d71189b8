/*
 * Jitters sample positions with a random offset per axis. Every result is then rounded and clamped
 * to a whole pixel inside the image.
 */
#include "core/editing/add_noise.h"

#include "base/rounding.h"
#include "core/math_routines.h"

namespace hv {

Solution AddNoise(const Solution& solution, bool onlyUnlocked, int amplitude, int width, int height,
                  RandomGenerator& random) {
    if (solution.empty() || width < 1 || height < 1) {
        return solution;
    }
    const double a = amplitude;
    Solution result;
    result.reserve(solution.size());
    for (const Sample& sample : solution) {
        double x = RoundHalfEven(sample.x);
        double y = RoundHalfEven(sample.y);
        if (!onlyUnlocked || sample.unlocked) {
            const float u1 = random.Next();
            const float u2 = random.Next();
            // With a = 5 and u1 = 0.2, the offset is (0.4 − 1) × 5 = −3, so x = 100 becomes 97.
            x = RoundHalfEven(x + (2.0 * static_cast<double>(u1) - 1.0) * a);
            y = RoundHalfEven(y + (2.0 * static_cast<double>(u2) - 1.0) * a);
        }
        // The clamp follows the move, so edges stop samples rather than wrap them. Rounding again
        // keeps the clamped value whole.
        x = RoundHalfEven(Region(x, 0, width - 1));
        y = RoundHalfEven(Region(y, 0, height - 1));
        result.push_back({x, y, sample.unlocked});
    }
    return result;
}

}  // namespace hv
