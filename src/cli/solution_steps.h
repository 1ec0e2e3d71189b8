#pragma once

#include <functional>
#include <string_view>

#include "cli/step_outcome.h"
#include "cli/step_table.h"

namespace hv {
struct AppSettings;
class ImageBuffer;
class RandomGenerator;
class SolutionHolder;
}  // namespace hv

namespace hv::cli {

/// The notice of a reduction or simulation step that finds no solution to work on.
inline constexpr std::string_view kNoSolutionNotice =
    "There is no lighting solution to work on; start with a sampler or --solution";

/// What a sampler, reduction or simulation step works on. Nothing is owned.
struct SolutionStepContext {
    const AppSettings& settings;
    const ImageBuffer& image;
    SolutionHolder& solution;
    RandomGenerator& random;
    /// Hears how far a long step has come (passes of a simulation, the percentage of a
    /// sampler); may be empty.
    std::function<void(int done, int total, std::string_view unit)> progress = {};
};

/// Runs a step of the Sampler, Reduction or Simulation family as the Solution toolbar runs the
/// command, then clamps the solution into the image as the toolbar does after every release.
///
/// Samplers and reductions report the toolbar's success notice when the operation returned
/// true and its failure notice when it returned false (nothing placed, or nothing kept); the
/// operation's own notice goes into `notice`. A reduction or simulation without a solution does
/// nothing and fails. A simulation runs the step's number of passes of its held-button schedule
/// and reports its closing text.
StepOutcome RunSolutionStep(const BatchStep& step, SolutionStepContext& context);

}  // namespace hv::cli
