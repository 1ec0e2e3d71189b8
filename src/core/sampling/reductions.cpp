#include "core/sampling/reductions.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/random.h"
#include "base/rounding.h"
#include "core/math_routines.h"
#include "core/sampling/grid_fill.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {

SolutionResult RandomGapReduction(const Solution& current, std::int64_t target,
                                  RandomGenerator& random) {
    if (target < 1) {
        return SolutionResult::Unchanged(current, kTargetBelowOneMessage);
    }
    const auto count = static_cast<std::int64_t>(current.size());
    if (count < target) {
        return SolutionResult::Unchanged(current);
    }
    // A flag per sample marks the taken ones; marking the sample itself (x = -1) would mistake an
    // unclamped sample on column -1 for a taken one and, with target = n, never finish.
    std::vector<bool> taken(current.size(), false);
    const double lastIndex = static_cast<double>(count - 1);
    Solution kept;
    kept.reserve(static_cast<std::size_t>(target));
    for (std::int64_t i = 0; i < target; ++i) {
        std::size_t index = 0;
        do {
            index = static_cast<std::size_t>(RoundToInt64(random.Next() * lastIndex));
        } while (taken[index]);
        taken[index] = true;
        const Sample& sample = current[index];
        kept.push_back({RoundHalfEven(sample.x), RoundHalfEven(sample.y), sample.unlocked});
    }
    return SolutionResult::Replaced(std::move(kept));
}

SolutionResult TopDownReduction(const Solution& current, const AppSettings& settings,
                                const ImageBuffer& image) {
    if (image.IsEmpty()) {
        return SolutionResult::Unchanged(current, kNoImageMessage);
    }
    const double maxX = image.Width() - 1;
    const double maxY = image.Height() - 1;
    Solution kept;
    for (const Sample& sample : current) {
        const double x = RoundHalfEven(Region(sample.x, 0, maxX));
        const double y = RoundHalfEven(Region(sample.y, 0, maxY));
        if (image.GetPixel(static_cast<int>(x), static_cast<int>(y)).lum > settings.lumThreshold) {
            kept.push_back({x, y, sample.unlocked});
        }
    }
    if (kept.empty()) {
        return SolutionResult::Unchanged(current);
    }
    return SolutionResult::Replaced(std::move(kept));
}

namespace {

// Snaps a rounded coordinate to a multiple of the step (the whole-number division drops the
// fraction, towards zero) and clamps it into border ... extent - border.
double SnapToGrid(double value, int step, int border, int extent) {
    const double snapped = static_cast<double>(WholeDivide(value, step) * step);
    return RoundHalfEven(Region(snapped, border, extent - border));
}

}  // namespace

SolutionResult DuplicateGridReduction(const Solution& current, const AppSettings& settings,
                                      const ImageBuffer& image,
                                      const OperationCallbacks& callbacks) {
    const int step = settings.gridSize;
    const int border = settings.gridBorder;
    if (step < 1) {
        return SolutionResult::Unchanged(current, kZeroGridStepMessage);
    }
    if (image.IsEmpty()) {
        return SolutionResult::Unchanged(current, kNoImageMessage);
    }
    if (current.empty()) {
        return SolutionResult::Unchanged(current);
    }

    callbacks.Notify("Projecting samples to grid...");
    const std::size_t count = current.size();
    const double samplesPerPercent = static_cast<double>(count) / 100.0;
    int shownPercent = -1;
    Solution projected;
    projected.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int percent = RoundToInt(static_cast<double>(i + 1) / samplesPerPercent);
        if (percent != shownPercent) {
            callbacks.Progress("projection", percent);
            shownPercent = percent;
        }
        const Sample& sample = current[i];
        projected.push_back({SnapToGrid(RoundHalfEven(sample.x), step, border, image.Width()),
                             SnapToGrid(RoundHalfEven(sample.y), step, border, image.Height()),
                             sample.unlocked});
    }

    // Every projected x lies in border ... W - border, or on W - border alone when the border
    // passes the middle; likewise y. A flag per position of that range marks the occupied
    // points, so the table never exceeds (W + 1) x (H + 1) flags.
    const int left = std::min(border, image.Width() - border);
    const int top = std::min(border, image.Height() - border);
    const auto columns = static_cast<std::size_t>(std::abs(image.Width() - 2 * border) + 1);
    const auto rows = static_cast<std::size_t>(std::abs(image.Height() - 2 * border) + 1);
    std::vector<bool> occupied(columns * rows, false);
    // Walking backwards, the first sample met on a grid point is the last of its group.
    std::vector<bool> keep(count, false);
    for (std::size_t i = count; i-- > 0;) {
        const auto column = static_cast<std::size_t>(static_cast<int>(projected[i].x) - left);
        const auto row = static_cast<std::size_t>(static_cast<int>(projected[i].y) - top);
        const std::size_t point = column * rows + row;
        keep[i] = !occupied[point];
        occupied[point] = true;
    }
    Solution kept;
    for (std::size_t i = 0; i < count; ++i) {
        if (keep[i]) {
            kept.push_back(projected[i]);
        }
    }
    return SolutionResult::Replaced(std::move(kept));
}

}  // namespace hv
