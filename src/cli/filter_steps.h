#pragma once

#include "cli/step_outcome.h"
#include "cli/step_table.h"

namespace hv {
struct AppSettings;
class ImageBuffer;
class RandomGenerator;
}  // namespace hv

namespace hv::cli {

/// Runs a step of the Filter family on the wrapper image as the Filters menu runs the command:
/// the step's value (or its default, see EffectiveValue) goes to the filter procedure, and the
/// value used is kept in its settings field. The filters never fail on a loaded image; the
/// outcome carries the filter's notice.
StepOutcome RunFilterStep(const BatchStep& step, AppSettings& settings, ImageBuffer& image,
                          RandomGenerator& random);

}  // namespace hv::cli
