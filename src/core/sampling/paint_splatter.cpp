#include "core/sampling/paint_splatter.h"

#include <utility>
#include <vector>

#include "base/random.h"
#include "base/rounding.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {
namespace {

// Row 150 is the horizon of the full dome; the half dome uses the same row, so its spots widen
// only towards the zenith.
constexpr double kHorizonRow = 150.0;

// A copy of the pixels without the image undo history: the splatters are a working state that
// must never reach the wrapper image or its undo levels.
ImageBuffer WorkingCopy(const ImageBuffer& image) {
    ImageBuffer copy;
    copy.SetUndoLevels(0);
    copy.Assign(image.Width(), image.Height(),
                std::vector<std::uint8_t>(image.Pixels().begin(), image.Pixels().end()), kNoUndo);
    return copy;
}

}  // namespace

int SplatterRadiusX(int row, int spotSize, bool geometricCorrection) {
    if (!geometricCorrection) {
        return spotSize;
    }
    const double fromHorizon = (row - kHorizonRow) / kHorizonRow;
    const double squared = fromHorizon * fromHorizon;
    return RoundToInt(spotSize * (15.0 * squared * squared + 1.0));
}

SolutionResult PaintSplatter(const Solution& current, const AppSettings& settings,
                             const ImageBuffer& image, RandomGenerator& random,
                             const OperationCallbacks& callbacks) {
    const std::int64_t goal = settings.solutionCount;
    if (goal < 1) {
        return SolutionResult::Unchanged(current, kGoalCountBelowOneMessage);
    }
    if (image.IsEmpty()) {
        return SolutionResult::Unchanged(current, kNoImageMessage);
    }
    const int width = image.Width();
    const int height = image.Height();
    const int spotSize = settings.paintSpotSize;

    ImageBuffer work = WorkingCopy(image);
    DrawStyle paint;
    paint.foreColour = 0;
    paint.alpha = settings.paintTransparancy;
    paint.antialias = 100;
    paint.fill = FillStyle::Solid;
    paint.thickness = 1;

    Solution accepted;
    std::string message;
    int rejectedInARow = 0;
    for (;;) {
        // Two statements keep the order of the draws: x first, then y.
        const int x = RoundToInt(random.Next() * static_cast<double>(width - 1));
        const int y = RoundToInt(random.Next() * static_cast<double>(height - 1));
        if (work.GetPixel(x, y).lum > settings.paintThreshold) {
            accepted.push_back({static_cast<double>(x), static_cast<double>(y), true});
            if (spotSize >= 1) {
                work.DrawEllipse(x, y, SplatterRadiusX(y, spotSize, settings.geometricSplatter),
                                 spotSize, paint, kNoUndo);
            }
            callbacks.ShowWorkingImage(work);
            callbacks.Yield();
            rejectedInARow = 0;
        } else {
            ++rejectedInARow;
        }

        if (static_cast<std::int64_t>(accepted.size()) == goal) {
            break;
        }
        if (accepted.size() == kMaxSolutionSamples) {
            message = SolutionLimitMessage();
            break;
        }
        if (rejectedInARow == kMaxRejectionsInARow) {
            message = kRejectionLimitMessage;
            callbacks.Notify(message);
            break;
        }
    }

    if (accepted.empty()) {
        return SolutionResult::Unchanged(current, std::move(message));
    }
    return SolutionResult::Replaced(std::move(accepted), std::move(message));
}

}  // namespace hv
