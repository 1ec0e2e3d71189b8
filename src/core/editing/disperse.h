#pragma once

#include <memory>

#include "base/random.h"
#include "core/editing/solution_step.h"
#include "core/sample.h"

namespace hv {

namespace internal {
class RepulsionSolver;
}

/// One call of the repulsion simulation (disperse with a positive strength, converge with a
/// negative one).
struct DisperseSettings {
    int radius = 50;  ///< reach in pixels; 0 or less reaches nothing (the samples are only clamped)
    int maxStep = 10;          ///< largest move per axis and step, pixels; below 0 counts as 0
    double strength = 10;      ///< push of strength / distance pixels; negative pulls (converges)
    long iterations = 1;       ///< steps; none when 0 or less
    bool onlyUnlocked = true;  ///< true: locked samples do not move, but still push and pull
};

/// Runs `settings.iterations` repulsion steps on a copy of `solution` and returns it.
///
/// One step: every moving sample j (with p its position rounded halves to even) sums a push
/// from every other sample k (locked ones included) whose rounded position q lies at a squared
/// distance 0 < g < radius^2: (strength / g)(p - q), a push of strength / sqrt(g) pixels away
/// from q. Two samples on the same pixel instead each add a random offset 2u - 0.5 per axis
/// (u from `random`, x before y, in the order of j and then k), so they come apart. With a
/// positive strength the four image edges push too, from mirror images of p half a pixel outside
/// the image: (p.x, -1 - p.y), (1201 - p.x, p.y), (p.x, B - p.y) with B = 601 (full dome) or 301
/// (half dome), (-1 - p.x, p.y). All pushes are computed from the positions at the start of the
/// step; then every moving sample's exact position moves by its sum, limited to +-maxStep per
/// axis, and is clamped into columns 0-599 and rows 0-299 or 0-149 (`completeSphere`). The
/// edges are walls: there is no wrap at the seam. Results keep fractions.
///
/// Samples are bucketed in a grid of the radius's neighbourhood, so a step costs about n times
/// the samples within reach rather than n^2; the sums are added in exactly the order above,
/// so the result is bit-for-bit that of the plain double loop. The one exception are piles that
/// converging leaves (thousands of samples on a few pixels): when summing them one by one would
/// cost millions of pairs, each pile's push is summed once for all its members, which changes
/// their sums by rounding alone (under 1e-9 pixel); the random draws stay exactly the same.
///
/// `onStep`, when set, sees the solution after every step (the window stores and redraws it).
/// No solution in: none out, no callback, no random draws.
Solution DisperseSamples(const Solution& solution, const DisperseSettings& settings,
                         bool completeSphere, RandomGenerator& random,
                         const SolutionStepCallback& onStep = {});

/// Working memory of the repulsion step (a few megabytes for the largest solutions), kept
/// between calls so that a run of passes does not allocate it anew every time. Holds no
/// results; one scratch serves one call at a time.
class DisperseScratch {
  public:
    DisperseScratch();
    ~DisperseScratch();
    DisperseScratch(DisperseScratch&&) noexcept;
    DisperseScratch& operator=(DisperseScratch&&) noexcept;

  private:
    friend Solution DisperseSamples(const Solution&, const DisperseSettings&, bool,
                                    RandomGenerator&, DisperseScratch&,
                                    const SolutionStepCallback&);
    std::unique_ptr<internal::RepulsionSolver> solver_;
};

/// DisperseSamples working in `scratch`; the same results.
Solution DisperseSamples(const Solution& solution, const DisperseSettings& settings,
                         bool completeSphere, RandomGenerator& random, DisperseScratch& scratch,
                         const SolutionStepCallback& onStep = {});

}  // namespace hv
