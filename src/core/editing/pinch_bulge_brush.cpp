/*
 * Builds the viewport's pinch and bulge brushes from the app settings and applies a brush. Each
 * step moves every sample within reach of the centre by |strength| pixels along the line through
 * the centre, then limits the move per axis and clamps the sample into the dome.
 */
#include "core/editing/pinch_bulge_brush.h"

#include <algorithm>
#include <vector>

#include "base/rounding.h"
#include "core/math_routines.h"

namespace hv {

BrushSettings BulgeBrush(const AppSettings& settings) {
    // The values fill radius, maxStep, strength, iterations and onlyUnlocked, in that order.
    return {settings.bulgeRadius, kBrushMaxStep, static_cast<double>(settings.bulgeStrength), 1,
            true};
}

BrushSettings PinchBrush(const AppSettings& settings) {
    return {settings.pinchRadius, kBrushMaxStep, -static_cast<double>(settings.pinchStrength), 1,
            true};
}

Solution PinchBulgeBrush(const Solution& solution, int x, int y, const BrushSettings& brush,
                         bool completeSphere, const SolutionStepCallback& onStep) {
    Solution moved = solution;
    if (moved.empty()) {
        return moved;
    }
    const PixelPosition centre{static_cast<double>(x), static_cast<double>(y)};
    // A negative limit would turn Region(d, -m, m) into a constant move of m for every sample.
    const double maxStep = brush.maxStep > 0 ? brush.maxStep : 0;
    const double bottom = DomeHeight(completeSphere) - 1;
    const double right = kDomeWidth - 1;
    // dx and dy are allocated once and zeroed at each step, because every step recomputes all
    // moves from the current positions.
    std::vector<double> dx(moved.size());
    std::vector<double> dy(moved.size());
    for (long step = 0; step < brush.iterations; ++step) {
        std::fill(dx.begin(), dx.end(), 0.0);
        std::fill(dy.begin(), dy.end(), 0.0);
        for (std::size_t j = 0; j < moved.size(); ++j) {
            if (brush.onlyUnlocked && !moved[j].unlocked) {
                continue;
            }
            const PixelPosition p{RoundHalfEven(moved[j].x), RoundHalfEven(moved[j].y)};
            const double d = Distance2D(p, centre, true);
            if (d < brush.radius && d != 0.0) {
                // With centre (100, 100) and p = (103, 104) at d = 5: strength 5 moves p by (3,
                // 4). Strength −20 moves it by (−12, −16) to (91, 88), past the centre.
                dx[j] += brush.strength / d * (p.x - centre.x);
                dy[j] += brush.strength / d * (p.y - centre.y);
            }
        }
        for (std::size_t j = 0; j < moved.size(); ++j) {
            // Every sample passes this clamp, including skipped locked ones, whose dx and dy stay
            // 0. A locked sample outside the image is therefore still brought inside.
            moved[j].x = Region(moved[j].x + Region(dx[j], -maxStep, maxStep), 0, right);
            moved[j].y = Region(moved[j].y + Region(dy[j], -maxStep, maxStep), 0, bottom);
        }
        if (onStep) {
            onStep(moved);
        }
    }
    return moved;
}

}  // namespace hv
