#pragma once

#include "core/sample.h"
#include "core/sampling/operation_callbacks.h"
#include "core/sampling/solution_result.h"

namespace hv {

struct AppSettings;
class ImageBuffer;
class RandomGenerator;

/// Consecutive rejected draws after which the paint-splatter sampler gives up.
inline constexpr int kMaxRejectionsInARow = 10000;

/// The paint-splatter sampler's notice when it gives up.
inline constexpr const char* kRejectionLimitMessage =
    "10000 samples in a row turned out invalid...";

/// The message of a refused call with a goal count below 1.
inline constexpr const char* kGoalCountBelowOneMessage =
    "The sampling goal count is below 1; set a goal of at least 1 sample";

/// The horizontal radius in pixels of the splatter painted over a sample on `row`: with
/// geometric correction round(spotSize (15 ((row - 150) / 150)^4 + 1)), which widens the spot
/// from spotSize on the horizon (row 150, in both dome modes) to 16 spotSize on row 0, so that
/// it stands for a circle on the dome; without it spotSize. The vertical radius is spotSize.
int SplatterRadiusX(int row, int spotSize, bool geometricCorrection);

/// The paint-splatter sampler. Draws random pixels x = round(r1 (W - 1)), then
/// y = round(r2 (H - 1)) (two draws from `random`, x first) of the W x H image and accepts a
/// pixel whose luminance exceeds settings.paintThreshold as an unlocked sample. Over each
/// accepted sample it paints a black ellipse of opacity settings.paintTransparancy (radii
/// SplatterRadiusX and settings.paintSpotSize, settings.geometricSplatter choosing the
/// correction) into a private copy of the image, so later draws near it tend to fail. The run
/// stops at settings.solutionCount accepted samples, or after kMaxRejectionsInARow rejections
/// in a row (notifying kRejectionLimitMessage), or at kMaxSolutionSamples.
///
/// `image` is only read: the splatters go into a copy that is dropped at the end. After every
/// accepted sample the copy is handed to callbacks.showWorkingImage, then callbacks.yield runs.
///
/// Returns the accepted samples in the order of acceptance (replacing `current` entirely,
/// locked samples included), or `current` unchanged when none was accepted. Refused, with a
/// message and no draw: a goal count below 1 (it would never be met) and an empty image. A spot
/// size below 1 paints no splatter.
SolutionResult PaintSplatter(const Solution& current, const AppSettings& settings,
                             const ImageBuffer& image, RandomGenerator& random,
                             const OperationCallbacks& callbacks);

}  // namespace hv
