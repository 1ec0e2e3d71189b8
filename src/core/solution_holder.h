#pragma once

#include "core/sample.h"

namespace hv {

/// Owns the current lighting solution. Hands out copies and takes copies: nobody keeps a
/// reference into the solution it holds.
class SolutionHolder {
public:
    /// A copy of the current solution; empty when there is none.
    Solution GetSolution() const { return solution_; }
    /// Read-only view for drawing and statistics, valid until the next change.
    const Solution& View() const { return solution_; }

    bool HasSolution() const { return !solution_.empty(); }
    std::size_t Count() const { return solution_.size(); }

    /// Replaces the solution with `solution` (an empty one means "no solution"). A solution
    /// beyond kMaxSolutionSamples is refused: false, and the current solution stays.
    bool SetSolution(Solution solution) {
        if (solution.size() > kMaxSolutionSamples) {
            return false;
        }
        solution_ = std::move(solution);
        return true;
    }

    void Clear() { solution_.clear(); }

private:
    Solution solution_;
};

}  // namespace hv
