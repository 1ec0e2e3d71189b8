/*
 * Runs the repulsion simulation. Each step asks the RepulsionSolver for every sample's push, then
 * limits the push, applies it and clamps the sample into the dome. DisperseScratch owns the
 * solver, so repeated calls reuse its buffers. The overload without a scratch makes a fresh one
 * for each call.
 */
#include "core/editing/disperse.h"

#include "core/editing/repulsion_solver.h"
#include "core/math_routines.h"

namespace hv {

DisperseScratch::DisperseScratch() : solver_(std::make_unique<internal::RepulsionSolver>()) {}
DisperseScratch::~DisperseScratch() = default;
DisperseScratch::DisperseScratch(DisperseScratch&&) noexcept = default;
// A moved-from scratch holds a null solver, which DisperseSamples detects and replaces before use.
DisperseScratch& DisperseScratch::operator=(DisperseScratch&&) noexcept = default;

Solution DisperseSamples(const Solution& solution, const DisperseSettings& settings,
                         bool completeSphere, RandomGenerator& random,
                         const SolutionStepCallback& onStep) {
    DisperseScratch scratch;
    return DisperseSamples(solution, settings, completeSphere, random, scratch, onStep);
}

Solution DisperseSamples(const Solution& solution, const DisperseSettings& settings,
                         bool completeSphere, RandomGenerator& random, DisperseScratch& scratch,
                         const SolutionStepCallback& onStep) {
    Solution work = solution;
    if (work.empty()) {
        return work;
    }
    // The last field is the offset of the bottom edge's mirror images: 601 for the full dome, 301
    // for the half.
    const internal::RepulsionParameters parameters{
        settings.radius, settings.strength, settings.onlyUnlocked, completeSphere ? 601.0 : 301.0};
    // A negative limit would turn Region(d, -m, m) into a constant move of m for every sample.
    const double maxStep = settings.maxStep > 0 ? settings.maxStep : 0;
    const double bottom = DomeHeight(completeSphere) - 1;
    if (!scratch.solver_) {
        scratch.solver_ = std::make_unique<internal::RepulsionSolver>();  // moved from
    }
    internal::RepulsionSolver& solver = *scratch.solver_;
    // Compute reads all of work before the loop below moves anything, so every push in a step
    // comes from the positions at the step's start.
    for (long iteration = 0; iteration < settings.iterations; ++iteration) {
        solver.Compute(work, parameters, random);
        const auto dx = solver.Dx();
        const auto dy = solver.Dy();
        for (std::size_t j = 0; j < work.size(); ++j) {
            if (settings.onlyUnlocked && !work[j].unlocked) {
                continue;  // stays exactly where it is
            }
            // With maxStep 10, a push of −25 is cut to −10. A sample at x = 5 would then reach −5
            // and is clamped to 0.
            work[j].x = Region(work[j].x + Region(dx[j], -maxStep, maxStep), 0, kDomeWidth - 1);
            work[j].y = Region(work[j].y + Region(dy[j], -maxStep, maxStep), 0, bottom);
        }
        if (onStep) {
            onStep(work);
        }
    }
    return work;
}

}  // namespace hv
