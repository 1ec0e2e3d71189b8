/*
 * Runs the sampler, reduction and simulation steps of a batch on the shared SolutionHolder, as the
 * Solution toolbar would. RunSolutionStep picks a path by family: samplers and reductions go
 * through RunOperation, which hands a copy of the current solution to the operation, and the
 * result is stored back in the holder; simulations run a number of passes through RunSimulation.
 * Progress goes to the context's optional progress callback. After either path the solution is
 * clamped into the image, even when the step failed.
 */
#include "cli/solution_steps.h"

#include <locale>
#include <sstream>
#include <string>

#include "base/random.h"
#include "base/rounding.h"
#include "core/editing/simulation_run.h"
#include "core/sampling/grid_fill.h"
#include "core/sampling/mesh_weight.h"
#include "core/sampling/paint_splatter.h"
#include "core/sampling/reductions.h"
#include "core/solution_holder.h"
#include "core/solution_ops.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv::cli {
namespace {

// The status-line texts for one sampler or reduction kind; both views point at string literals, so
// they stay valid after NoticesOf returns.
struct Notices {
    std::string_view success;
    std::string_view failure;
};

// Any kind not listed here, such as a simulation or filter, gets empty notices.
Notices NoticesOf(StepKind kind) {
    switch (kind) {
        case StepKind::Grid:
            return {"Grid-fill sampling completed", "An error occured during grid-fill sampling"};
        case StepKind::Splatter:
            return {"Paint-splatter sampling completed",
                    "An error occured during paint-splatter sampling"};
        case StepKind::Mesh:
            return {"Mesh-weight sampling completed",
                    "An error occured during mesh-weight sampling"};
        case StepKind::RandomGap:
            return {"Random-gap reduction completed",
                    "An error occured during random-gap reduction"};
        case StepKind::TopDown:
            return {"Top-down reduction completed", "An error occured during top-down reduction"};
        case StepKind::DuplicateGrid:
            return {"Duplicate-grid reduction completed",
                    "An error occured during duplicate grid reduction"};
        default:
            return {};
    }
}

// The operation works on a copy of the holder's solution; the holder changes only when the caller
// stores the returned result. Kinds not listed come back unchanged, holding that copy.
SolutionResult RunOperation(StepKind kind, SolutionStepContext& context) {
    const Solution current = context.solution.GetSolution();
    OperationCallbacks quiet;  // no status line, no screen to keep up; only the progress
    if (context.progress) {
        // The operation's percent is passed on as done of a total of 100 with an empty unit, which
        // the progress shows as a plain percentage.
        quiet.status = [&context](std::string_view, std::string_view, int percent) {
            context.progress(percent, 100, {});
        };
    }
    // Only splatter, mesh and duplicate-grid get the callbacks; grid-fill, random-gap and top-down
    // run without progress.
    switch (kind) {
        case StepKind::Grid:
            return GridFill(current, context.settings, context.image);
        case StepKind::Splatter:
            return PaintSplatter(current, context.settings, context.image, context.random, quiet);
        case StepKind::Mesh:
            return MeshWeight(current, context.settings, context.image, context.random, quiet);
        case StepKind::RandomGap:
            return RandomGapReduction(current, context.settings.reductionCount, context.random);
        case StepKind::TopDown:
            return TopDownReduction(current, context.settings, context.image);
        case StepKind::DuplicateGrid:
            return DuplicateGridReduction(current, context.settings, context.image, quiet);
        default:
            return SolutionResult::Unchanged(current);
    }
}

// Every kind other than Converge, Noise and Brightness, Disperse included, maps to
// SimulationKind::Disperse.
SimulationKind SimulationOf(StepKind kind) {
    switch (kind) {
        case StepKind::Converge:
            return SimulationKind::Converge;
        case StepKind::Noise:
            return SimulationKind::AddNoise;
        case StepKind::Brightness:
            return SimulationKind::BrightnessAttraction;
        default:
            return SimulationKind::Disperse;
    }
}

/// Why an operation that returned false without a message of its own placed or kept nothing.
std::string WhyNothingChanged(StepKind kind, const SolutionStepContext& context) {
    const AppSettings& settings = context.settings;
    switch (kind) {
        case StepKind::RandomGap:
            return "the solution holds " + std::to_string(context.solution.Count()) +
                   " samples, fewer than the goal of " + std::to_string(settings.reductionCount) +
                   " (reductionCount)";
        case StepKind::TopDown:
            return "no sample lies on a pixel brighter than " +
                   std::to_string(settings.lumThreshold) + " (lumThreshold)";
        case StepKind::Splatter:
            return "no pixel brighter than " + std::to_string(settings.paintThreshold) +
                   " (paintThreshold) was found";
        case StepKind::Mesh:
            // A cell above the threshold gets floor(weighting x weight) + 1 lights, none at all
            // when the weighting is below 0, whatever the threshold.
            if (!(settings.meshWeighting >= 0.0)) {
                std::ostringstream weighting;
                // The classic locale keeps the decimal point a '.' and adds no digit grouping,
                // whatever the global locale is.
                weighting.imbue(std::locale::classic());
                weighting << settings.meshWeighting;
                return "no light is placed with a mesh weighting of " + weighting.str() +
                       " (meshWeighting); it must be 0 or more";
            }
            return "no mesh cell is brighter than " + std::to_string(settings.meshThreshold) +
                   " (meshThreshold)";
        case StepKind::Grid:
            return "no grid point fits (gridBorder " + std::to_string(settings.gridBorder) +
                   ", gridSize " + std::to_string(settings.gridSize) + ")";
        default:
            return {};
    }
}

StepOutcome RunSamplerOrReduction(const StepDefinition& definition, SolutionStepContext& context) {
    const Notices notices = NoticesOf(definition.kind);
    // The toolbar's reduction buttons do nothing without a solution; here that is a failure,
    // since the run cannot do what was asked.
    if (definition.family == StepFamily::Reduction && !context.solution.HasSolution()) {
        // The operation is not run, so the holder is left as it was.
        return {false, std::string(notices.failure), std::string(kNoSolutionNotice)};
    }
    // The operation's solution is stored back even when it reports no change, so the holder keeps
    // whatever the operation returned.
    SolutionResult result = RunOperation(definition.kind, context);
    // The result never exceeds the solution's limit, so the holder takes it.
    (void)context.solution.SetSolution(std::move(result.solution));
    // As in the window, the operation's own result tells success from failure: a reduction
    // that kept nothing (or a sampler that placed nothing over an older solution) failed.
    StepOutcome outcome{result.replaced,
                        std::string(result.replaced ? notices.success : notices.failure),
                        std::move(result.message)};
    // Only a failure without a message of its own gets an explanation built from the settings the
    // operation read, e.g. for top-down "no sample lies on a pixel brighter than …
    // (lumThreshold)".
    if (!outcome.ok && outcome.notice.empty()) {
        outcome.notice = WhyNothingChanged(definition.kind, context);
    }
    return outcome;
}

StepOutcome RunSimulationStep(const BatchStep& step, SolutionStepContext& context) {
    const SimulationKind kind = SimulationOf(step.definition->kind);
    // With no value on the command line a simulation runs EffectiveValue's default of one pass;
    // the value is rounded to a whole count.
    const int passes = RoundToInt(EffectiveValue(step, context.settings));
    const SimulationInputs inputs{context.image, context.settings.completeSphere, context.random};
    SimulationCallbacks callbacks;
    if (context.progress) {
        // Reports the passes done against the planned count in the unit "pass", returning true
        // after every pass.
        callbacks.afterPass = [&context, passes](int done, const Solution&) {
            context.progress(done, passes, "pass");
            return true;
        };
    }
    const int run = RunSimulation(kind, context.solution, inputs, passes, callbacks);
    // A count of 0 is taken as the holder having no solution and is reported with the same notice
    // reductions use.
    if (run == 0) {
        return {false, std::string(kNoSolutionNotice), {}};
    }
    // On success the status is the closing text of a simulation run of this kind, with no further
    // notice.
    return {true, std::string(SimulationRun(kind).ClosingText()), {}};
}

}  // namespace

StepOutcome RunSolutionStep(const BatchStep& step, SolutionStepContext& context) {
    StepOutcome outcome = step.definition->family == StepFamily::Simulation
                              ? RunSimulationStep(step, context)
                              : RunSamplerOrReduction(*step.definition, context);
    // As the Solution toolbar does after every button release.
    (void)ClampSolution(context.solution, context.image.Width(), context.image.Height());
    return outcome;
}

}  // namespace hv::cli
