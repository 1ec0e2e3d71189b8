#pragma once

#include <string>
#include <utility>

#include "core/sample.h"

namespace hv {

/// What a sampler or reduction hands back to the command that ran it. The operations never
/// touch the solution the window holds: they take the current solution by const reference and
/// return the one to hold afterwards, so the caller stores `solution` whatever the outcome.
struct SolutionResult {
    /// The operation's Boolean: true when `solution` is a new solution that replaces the current
    /// one; false when nothing was placed or kept, or the call was refused, and `solution` is a
    /// copy of the current solution.
    bool replaced = false;
    /// The solution to hold afterwards (never more than kMaxSolutionSamples samples).
    Solution solution;
    /// A notice for the status line beyond the caller's own success or failure notice: why a
    /// call was refused, that the run stopped at the solution's size limit, or the paint-splatter
    /// sampler's rejection notice. Empty when there is nothing more to say. The caller shows it
    /// after its own notice; the paint-splatter sampler has also shown its rejection notice on
    /// the status line while it ran, as its steps require.
    std::string message;

    static SolutionResult Replaced(Solution solution, std::string message = {}) {
        return {true, std::move(solution), std::move(message)};
    }
    static SolutionResult Unchanged(const Solution& current, std::string message = {}) {
        return {false, current, std::move(message)};
    }
};

/// The notice of an operation that stopped because the solution is full.
inline std::string SolutionLimitMessage() {
    return "Solution limit of " + std::to_string(kMaxSolutionSamples) +
           " samples reached, the remaining samples were not placed";
}

/// The notice of an operation refused because there is no image to work on.
inline constexpr const char* kNoImageMessage = "There is no wrapper image to work on";

}  // namespace hv
