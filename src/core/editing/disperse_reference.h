#pragma once

#include "base/random.h"
#include "core/editing/disperse.h"
#include "core/sample.h"

namespace hv::internal {

/// DisperseSamples written as the plain double loop over all pairs: n^2 per step. It defines the
/// results that the grid-based DisperseSamples must reproduce bit for bit (same sums in the same
/// order, same random draws in the same order), and serves tests and benchmarks only.
Solution DisperseSamplesReference(const Solution& solution, const DisperseSettings& settings,
                                  bool completeSphere, RandomGenerator& random);

}  // namespace hv::internal
