/*
 * Builds a regular-grid solution from the settings' border and step, sized by the dome viewport
 * and clamped into the image. The grid is returned through SolutionResult, with a message when the
 * call is refused or the grid reaches the limit.
 */
#include "core/sampling/grid_fill.h"

#include "base/rounding.h"
#include "core/math_routines.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {

SolutionResult GridFill(const Solution& current, const AppSettings& settings,
                        const ImageBuffer& image) {
    const int border = settings.gridBorder;
    const int step = settings.gridSize;
    if (step < 1) {
        return SolutionResult::Unchanged(current, kZeroGridStepMessage);
    }
    if (image.IsEmpty()) {
        return SolutionResult::Unchanged(current, kNoImageMessage);
    }
    // The grid spans the viewport of the dome mode; the clamp uses the image itself.
    const int viewWidth = kDomeWidth;
    const int viewHeight = DomeHeight(settings.completeSphere);
    const int lastColumn = viewWidth - border;
    // Full dome with border 10 and step 20: the columns run 10 … 590 and the rows 10 … 290 (the
    // limit is 295), giving 30 x 15 = 450 samples.
    const int lastRow = viewHeight - static_cast<int>(WholeDivide(border, 2));
    const double maxX = image.Width() - 1;
    const double maxY = image.Height() - 1;

    Solution grid;
    for (int x = border; x <= lastColumn; x += step) {
        for (int y = border; y <= lastRow; y += step) {
            // Checked before each push, so the grid stops at exactly kMaxSolutionSamples.
            if (grid.size() == kMaxSolutionSamples) {
                return SolutionResult::Replaced(std::move(grid), SolutionLimitMessage());
            }
            grid.push_back({Region(x, 0, maxX), Region(y, 0, maxY), true});
        }
    }
    // Empty when no column fits, for example with a border of 301, which gives a last column of
    // 299.
    if (grid.empty()) {
        return SolutionResult::Unchanged(current);
    }
    return SolutionResult::Replaced(std::move(grid));
}

}  // namespace hv
