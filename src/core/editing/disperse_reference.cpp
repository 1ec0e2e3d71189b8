#include "core/editing/disperse_reference.h"

#include <vector>

#include "base/rounding.h"
#include "core/math_routines.h"

namespace hv::internal {
namespace {

void Push(double px, double py, double qx, double qy, double s, double r2, double& dx, double& dy) {
    const double g = (px - qx) * (px - qx) + (py - qy) * (py - qy);
    if (g < r2 && g != 0.0) {
        dx += s / g * (px - qx);
        dy += s / g * (py - qy);
    }
}

}  // namespace

// Computes each step with a plain loop over every ordered pair of samples. Pushes are summed into
// dx and dy from the positions at the step's start; afterwards every moving sample is moved,
// limited and clamped. This order of additions and random draws is what the grid solver has to
// match.
Solution DisperseSamplesReference(const Solution& solution, const DisperseSettings& settings,
                                  bool completeSphere, RandomGenerator& random) {
    Solution work = solution;
    const std::size_t n = work.size();
    const double r = settings.radius;
    // For a radius of 0 or less, r2 stays 0. Since g is never negative, g < r2 never holds, and
    // only the clamp acts.
    const double r2 = settings.radius > 0 ? r * r : 0.0;
    const double m = settings.maxStep > 0 ? settings.maxStep : 0;
    const double s = settings.strength;
    const double mirrorBottom = completeSphere ? 601 : 301;
    const double bottom = DomeHeight(completeSphere) - 1;
    for (long iteration = 0; iteration < settings.iterations && n > 0; ++iteration) {
        std::vector<double> dx(n, 0.0);
        std::vector<double> dy(n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            if (settings.onlyUnlocked && !work[j].unlocked) {
                continue;
            }
            const double px = RoundHalfEven(work[j].x);
            const double py = RoundHalfEven(work[j].y);
            for (std::size_t k = 0; k < n; ++k) {
                // Skipping k == j keeps a sample from meeting itself at g = 0 and drawing offsets.
                if (k == j) {
                    continue;
                }
                const double qx = RoundHalfEven(work[k].x);
                const double qy = RoundHalfEven(work[k].y);
                const double g = (px - qx) * (px - qx) + (py - qy) * (py - qy);
                if (g < r2) {
                    if (g != 0.0) {
                        // With strength 10, p = (3, 0) and q = (0, 0): g = 9 and the push is (10 /
                        // 9 × 3, 0) ≈ (3.33, 0), that is 10 / 3 pixels away from q.
                        dx[j] += s / g * (px - qx);
                        dy[j] += s / g * (py - qy);
                    } else {
                        // Samples on the same pixel have no direction between them, so j draws two
                        // values, x before y. Each pair draws twice, once as (j, k) and once as
                        // (k, j), so the two samples get independent offsets.
                        const float u1 = random.Next();
                        const float u2 = random.Next();
                        dx[j] += 2.0 * static_cast<double>(u1) - 0.5;
                        dy[j] += 2.0 * static_cast<double>(u2) - 0.5;
                    }
                }
            }
            // The edges push only for a positive strength, so converging does not pull samples
            // towards the walls.
            if (s > 0) {
                Push(px, py, px, -1 - py, s, r2, dx[j], dy[j]);
                Push(px, py, 1201 - px, py, s, r2, dx[j], dy[j]);
                Push(px, py, px, mirrorBottom - py, s, r2, dx[j], dy[j]);
                Push(px, py, -1 - px, py, s, r2, dx[j], dy[j]);
            }
        }
        // The moves happen in a second loop, so every push above saw the same positions.
        for (std::size_t j = 0; j < n; ++j) {
            if (settings.onlyUnlocked && !work[j].unlocked) {
                continue;
            }
            work[j].x = Region(work[j].x + Region(dx[j], -m, m), 0, kDomeWidth - 1);
            work[j].y = Region(work[j].y + Region(dy[j], -m, m), 0, bottom);
        }
    }
    return work;
}

}  // namespace hv::internal
