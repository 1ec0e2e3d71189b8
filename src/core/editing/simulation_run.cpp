/*
 * Drives the held-button simulations of the Solution toolbar. A SimulationRun holds one press's
 * parameter schedule and its pass count. Step runs one pass on the holder's solution and then
 * advances the schedule, and RunSimulation loops Step between a starting and a closing notice. The
 * schedule lives in parameters_, so the values one Step changes are the ones the next Step reads,
 * and a fresh SimulationRun starts every schedule over.
 */
#include "core/editing/simulation_run.h"

#include "base/rounding.h"
#include "core/editing/add_noise.h"
#include "core/editing/brightness_attraction.h"
#include "core/editing/disperse.h"
#include "core/math_routines.h"
#include "imaging/image_buffer.h"

namespace hv {

// Sets the first-pass values; BrightnessAttraction has no schedule, so all four fields keep their
// default 0.
SimulationRun::SimulationRun(SimulationKind kind) : kind_(kind) {
    switch (kind) {
        case SimulationKind::Disperse:
            parameters_ = {50, 10, 10, 0};
            break;
        case SimulationKind::Converge:
            parameters_ = {55, 10, 10, 0};
            break;
        case SimulationKind::AddNoise:
            parameters_ = {0, 0, 0, 1};
            break;
        case SimulationKind::BrightnessAttraction:
            break;
    }
}

std::string_view SimulationRun::StartingText() const {
    switch (kind_) {
        case SimulationKind::Disperse:
            return "Dispersing samples...";
        case SimulationKind::Converge:
            return "Converging samples...";
        case SimulationKind::AddNoise:
            return "Adding noise to samples...";
        case SimulationKind::BrightnessAttraction:
            return "Brightness attraction activated...";
    }
    // Reached only for a kind value outside the four enumerators; the notice is then an empty
    // view.
    return {};
}

std::string_view SimulationRun::ClosingText() const {
    switch (kind_) {
        case SimulationKind::Disperse:
            return "Samples dispersed";
        case SimulationKind::Converge:
            return "Samples converged";
        case SimulationKind::AddNoise:
            return "Noise added to samples";
        case SimulationKind::BrightnessAttraction:
            return "Samples converged at hotspots";
    }
    return {};
}

bool SimulationRun::Step(SolutionHolder& holder, const SimulationInputs& inputs) {
    if (!holder.HasSolution()) {
        return false;
    }
    const Solution& solution = holder.View();
    // A reference, not a copy: the schedule updates below must persist in parameters_ for the next
    // pass.
    SimulationParameters& p = parameters_;
    Solution next;
    switch (kind_) {
        case SimulationKind::Disperse:
            next = DisperseSamples(
                solution, {RoundToInt(p.radius), RoundToInt(p.stepLimit), p.strength, 1, true},
                inputs.completeSphere, inputs.random, scratch_);
            // From m = 10 and s = 10, the second pass uses m = 9.5 (step round(9.5) = 10, halves
            // to even) and s = 28, the third m = 9.025 and s = 42.4. m stops falling at 1, and s
            // approaches 100 without reaching it.
            p.stepLimit = Max(0.95 * p.stepLimit, 1);
            p.strength = p.strength + 0.2 * (100 - p.strength);
            break;
        case SimulationKind::Converge:
            // The same routine as Disperse, called with the strength negated and a radius that
            // grows from pass to pass.
            next = DisperseSamples(
                solution, {RoundToInt(p.radius), RoundToInt(p.stepLimit), -p.strength, 1, true},
                inputs.completeSphere, inputs.random, scratch_);
            // From r = 55 the radius runs 74, then 89.2, towards 150. s grows from 10 to 14.5,
            // then 18.775, more slowly than in Disperse, and m never drops below 2.
            p.radius = p.radius + 0.2 * (150 - p.radius);
            p.stepLimit = Max(0.95 * p.stepLimit, 2);
            p.strength = p.strength + 0.05 * (100 - p.strength);
            break;
        case SimulationKind::AddNoise:
            next = AddNoise(solution, true, RoundToInt(p.amplitude), inputs.image.Width(),
                            inputs.image.Height(), inputs.random);
            // From a = 1 the amplitude runs 1.9, then 2.71, towards 10, so the first pass uses
            // round(1) = 1 and the second round(1.9) = 2.
            p.amplitude = p.amplitude + 0.1 * (10 - p.amplitude);
            break;
        case SimulationKind::BrightnessAttraction:
            next = AttractToBrightness(solution, true, 1, inputs.image);
            break;
    }
    // Every pass keeps the number of samples, so the holder always takes it.
    holder.SetSolution(std::move(next));
    // Counts only passes that ran; a refused Step returns before this line.
    ++passes_;
    return true;
}

int RunSimulation(SimulationKind kind, SolutionHolder& holder, const SimulationInputs& inputs,
                  int maxPasses, const SimulationCallbacks& callbacks) {
    if (!holder.HasSolution()) {
        return 0;
    }
    SimulationRun run(kind);
    if (callbacks.showStatus) {
        callbacks.showStatus(run.StartingText());
    }
    // Without an afterPass hook keepGoing stays true, so only maxPasses ends the run.
    bool keepGoing = true;
    // The limit is tested only after a pass, so a maxPasses of 0 or less still makes exactly one
    // pass (Passes() is then 1).
    do {
        run.Step(holder, inputs);
        if (callbacks.afterPass) {
            keepGoing = callbacks.afterPass(run.Passes(), holder.View());
        }
    } while (keepGoing && run.Passes() < maxPasses);
    if (callbacks.finishing) {
        callbacks.finishing();
    }
    if (callbacks.showStatus) {
        callbacks.showStatus(run.ClosingText());
    }
    return run.Passes();
}

}  // namespace hv
