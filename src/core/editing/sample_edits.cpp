/*
 * Finds, adds, removes and selects samples of a solution. All but AddSample leave their input as
 * it is and return indices or a changed copy, while AddSample replaces the holder's solution.
 * SetFlagInRectangle selects through SamplesInRectangle, so both share the same rounding and
 * strict edges.
 */
#include "core/editing/sample_edits.h"

#include <algorithm>

#include "base/rounding.h"
#include "core/math_routines.h"

namespace hv {

std::optional<std::size_t> NearestUnlockedSample(const Solution& solution, int x, int y,
                                                 int radius) {
    std::optional<std::size_t> nearest;
    double nearestDistance = 0.0;
    const PixelPosition point{static_cast<double>(x), static_cast<double>(y)};
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const Sample& sample = solution[i];
        if (!sample.unlocked) {
            continue;
        }
        const double distance = Distance2D({sample.x, sample.y}, point, true);
        // Strictly smaller on both counts: the radius itself is out of reach, and the lower
        // index keeps a tie.
        if (distance < radius && (!nearest || distance < nearestDistance)) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

Status AddSample(SolutionHolder& holder, double x, double y, int width, int height) {
    // Checked before copying the solution, so a full holder costs no copy; SetSolution may still
    // refuse, and gives the same error.
    if (holder.Count() >= kMaxSolutionSamples) {
        return Status::Error(std::string(kSolutionFullText));
    }
    // With a zero or negative width or height the position is kept as given, without bounding to
    // the image.
    if (width >= 1 && height >= 1) {
        x = Region(x, 0, width - 1);
        y = Region(y, 0, height - 1);
    }
    Solution solution = holder.GetSolution();
    solution.push_back({x, y, true});
    if (!holder.SetSolution(std::move(solution))) {
        return Status::Error(std::string(kSolutionFullText));
    }
    return Status::Ok();
}

Solution RemoveSample(const Solution& solution, std::size_t index) {
    // An index past the end gives back an unchanged copy, not an error.
    if (index >= solution.size()) {
        return solution;
    }
    Solution result;
    result.reserve(solution.size() - 1);
    result.insert(result.end(), solution.begin(), solution.begin() + static_cast<long>(index));
    result.insert(result.end(), solution.begin() + static_cast<long>(index) + 1, solution.end());
    return result;
}

std::vector<std::size_t> SamplesInRectangle(const Solution& solution, PixelPosition cornerA,
                                            PixelPosition cornerB) {
    const double left = std::min(cornerA.x, cornerB.x);
    const double right = std::max(cornerA.x, cornerB.x);
    const double top = std::min(cornerA.y, cornerB.y);
    const double bottom = std::max(cornerA.y, cornerB.y);
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < solution.size(); ++i) {
        // Positions are rounded half to even and the bounds are strict, so a sample rounding onto
        // an edge is left out. With corners (0,0) and (10,10), both x 9.5 and x 10.4 round to 10
        // and fall outside.
        const double x = RoundHalfEven(solution[i].x);
        const double y = RoundHalfEven(solution[i].y);
        if (x > left && x < right && y > top && y < bottom) {
            inside.push_back(i);
        }
    }
    return inside;
}

Solution SetFlagInRectangle(const Solution& solution, PixelPosition cornerA, PixelPosition cornerB,
                            bool unlocked) {
    Solution result = solution;
    // The indices come from the same solution that was copied, so each one is valid in result.
    for (std::size_t index : SamplesInRectangle(solution, cornerA, cornerB)) {
        result[index].unlocked = unlocked;
    }
    return result;
}

}  // namespace hv
