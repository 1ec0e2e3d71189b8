#pragma once

#include "core/sample.h"
#include "core/sampling/solution_result.h"

namespace hv {

struct AppSettings;
class ImageBuffer;

/// The grid-fill sampler: a new solution of unlocked samples on a regular pixel grid, whatever
/// the image shows. With B = settings.gridBorder and S = settings.gridSize, columns run
/// x = B, B + S, ... up to 600 - B and, in each column, rows y = B, B + S, ... up to
/// H - B \ 2 (only half the border at the bottom), where 600 x H is the viewport of the dome
/// mode in settings.completeSphere. Each point is clamped into `image` (0 ... width - 1,
/// 0 ... height - 1), so a border of 0 puts two samples on the last column and row. The samples
/// come column by column from the left, each column from the top.
///
/// Returns the new solution (replacing `current` entirely, locked samples included), or
/// `current` unchanged when no grid point fits. Refused, with a message and `current`
/// unchanged: a grid step of 0 (the loops would never end) and an empty image. A grid of more
/// than kMaxSolutionSamples points stops at the limit and says so in the message.
SolutionResult GridFill(const Solution& current, const AppSettings& settings,
                        const ImageBuffer& image);

/// The message of a refused call with a grid step of 0.
inline constexpr const char* kZeroGridStepMessage =
    "The grid step size is 0 pixels; set a step of at least 1";

}  // namespace hv
