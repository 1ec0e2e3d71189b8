/*
 * Runs the Filter-family batch steps. RunFilterStep resolves the step's value, ApplyFilter sends
 * it to the image procedure chosen by the step's kind, and the value used is then kept in the
 * settings. Most filters take the value rounded to a whole number; Gamma gets it unrounded, and
 * Colorize and Duotone read it as a packed colour. Mosaic, Transitions, Negative, Colorize and
 * GeoCorrect also read fixed choices from the settings.
 */
#include "cli/filter_steps.h"

#include <cstdint>

#include "base/random.h"
#include "base/rounding.h"
#include "imaging/filters/filter_procedures.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv::cli {
namespace {

std::string ApplyFilter(StepKind kind, double value, const AppSettings& settings,
                        ImageBuffer& image, RandomGenerator& random) {
    // Rounded once here for every filter that takes a whole number; Gamma below still uses the
    // unrounded value.
    const int whole = RoundToInt(value);
    switch (kind) {
        case StepKind::Blur:
            return ApplyGaussianBlur(image, whole);
        case StepKind::DirBlur:
            // The dialog's angle starts at 90 (rain) and is not kept.
            return ApplyDirectionalBlur(image, whole, 90);
        case StepKind::Sharpen:
            return ApplySharpen(image, whole);
        case StepKind::Unsharp:
            return ApplyUnsharpMask(image, whole);
        case StepKind::Gamma:
            return ApplyGamma(image, value);
        case StepKind::Intensify:
            return ApplyIntensity(image, whole);
        case StepKind::Detensify:
            // Detensify is the intensity filter with the amount negated: a value of 20 runs it as
            // -20.
            return ApplyIntensity(image, -whole);
        case StepKind::Stretch:
            return ApplyHistogramStretch(image, whole);
        case StepKind::Equalize:
            return ApplyHistogramEqualize(image);
        case StepKind::Mosaic:
            return ApplyMosaic(image, whole, settings.completeSphere);
        case StepKind::Transitions:
            return ApplyFindTransitions(image, whole, settings.scribbleFilter);
        case StepKind::Shift:
            return ApplyChannelShift(image, whole);
        case StepKind::Negative:
            return ApplyNegative(image, settings.negativeColour);
        case StepKind::Colorize:
            // The colour travels in the double; it is rounded to a 64-bit integer before
            // narrowing, since a packed colour can exceed the range of int.
            return ApplyColorize(
                image, static_cast<PackedColour>(RoundToInt64(value)),
                {settings.colorizeHue, settings.colorizeSat, settings.colorizeLum});
        case StepKind::Duotone:
            return ApplyDuotone(image, static_cast<PackedColour>(RoundToInt64(value)));
        case StepKind::Posterize:
            // The level count is narrowed to a byte, and the shared random generator is passed in.
            return ApplyPosterize(image, static_cast<std::uint8_t>(whole), random);
        case StepKind::GeoCorrect:
            return ApplyGeometricCorrection(image, settings.completeSphere);
        // A kind outside the Filter family leaves the image unchanged and gives an empty notice.
        default:
            return {};
    }
}

}  // namespace

StepOutcome RunFilterStep(const BatchStep& step, AppSettings& settings, ImageBuffer& image,
                          RandomGenerator& random) {
    // The step's own value, or its default when none was given.
    const double value = EffectiveValue(step, settings);
    std::string notice = ApplyFilter(step.definition->kind, value, settings, image, random);
    // Stored after the filter has run, and it is the value actually used, a default included.
    RememberValue(*step.definition, value, settings);
    // The step is always reported as succeeded; the filter's notice is passed on as the outcome's
    // message.
    return {true, std::move(notice), {}};
}

}  // namespace hv::cli
