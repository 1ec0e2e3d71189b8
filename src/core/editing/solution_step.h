#pragma once

#include <functional>

#include "core/sample.h"

namespace hv {

/// Called by the multi-step operations (the brush, the simulations) after every step with the
/// solution as it stands after that step. The window stores it as the current solution, redraws
/// the samples and lets pending window events run, so the screen keeps up with a long run; the
/// batch command may report progress instead. An empty callback means "no display update".
/// The reference is valid only during the call.
using SolutionStepCallback = std::function<void(const Solution& solution)>;

}  // namespace hv
