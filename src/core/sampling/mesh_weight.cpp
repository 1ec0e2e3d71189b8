/*
 * Places unlocked samples by brightness. MeshWeight cuts the image into square cells, weighs each
 * one with MeshCellWeight, then scatters random samples into the cells whose weight exceeds the
 * threshold, more of them in brighter cells. The two passes share the weights vector: the first
 * fills it in column-major order, and the second reads it with the same i * rows + j index. The
 * two loop orders must therefore match. Notices and progress go through the callbacks, any of
 * which may be empty.
 */
#include "core/sampling/mesh_weight.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/random.h"
#include "base/rounding.h"
#include "core/math_routines.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {

int MeshCellWeight(const ImageBuffer& image, PixelPosition cornerA, PixelPosition cornerB) {
    const std::int64_t left = RoundToInt64(cornerA.x);
    const std::int64_t top = RoundToInt64(cornerA.y);
    // The extent comes from the rounded difference, not from the far corner: (0.4, 0) to (20.4,
    // 20) covers 20 columns starting at column 0.
    const std::int64_t width = RoundToInt64(cornerB.x - cornerA.x);
    const std::int64_t height = RoundToInt64(cornerB.y - cornerA.y);
    if (width <= 0 || height <= 0) {
        return -1;
    }
    // Clip to the image, the way a crop of the wrapper image would.
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    // Example: left 590 and width 20 on a 600-wide image read columns 590 … 599, and the mean is
    // taken over those 10 columns only.
    const std::int64_t x1 = std::min<std::int64_t>(left + width, image.Width());
    const std::int64_t y1 = std::min<std::int64_t>(top + height, image.Height());
    if (x0 >= x1 || y0 >= y1) {
        return -1;
    }

    // The sum of every pixel's brightness equals the histogram's sum of k count(k).
    const std::span<const std::uint8_t> pixels = image.Pixels();
    // Four bytes per pixel, rows stored one after another; the first three bytes of each pixel go
    // to Luminance.
    const auto stride = static_cast<std::size_t>(image.Width()) * 4;
    std::uint64_t sum = 0;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* pixel =
            pixels.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0) * 4;
        for (std::int64_t x = x0; x < x1; ++x, pixel += 4) {
            sum += Luminance(pixel[0], pixel[1], pixel[2]);
        }
    }
    const auto count = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
    // Integer division drops the fraction; count is at least 1 here, because a rectangle that
    // covers no pixel has already returned -1.
    return static_cast<int>(sum / count);
}

SolutionResult MeshWeight(const Solution& current, const AppSettings& settings,
                          const ImageBuffer& image, RandomGenerator& random,
                          const OperationCallbacks& callbacks) {
    const int cell = settings.meshSize;
    if (cell < 1) {
        return SolutionResult::Unchanged(current, kZeroMeshSizeMessage);
    }
    if (image.IsEmpty()) {
        return SolutionResult::Unchanged(current, kNoImageMessage);
    }
    const int width = image.Width();
    const int height = image.Height();
    // Index ranges 0 ... round(W / a - 1); a size below half a cell gives no column at all.
    const int columns = std::max(RoundToInt(static_cast<double>(width) / cell - 1.0) + 1, 0);
    const int rows = std::max(RoundToInt(static_cast<double>(height) / cell - 1.0) + 1, 0);
    const int cells = columns * rows;

    callbacks.Notify("Analyzing luminance mesh weights...");
    callbacks.Yield();
    std::vector<int> weights(static_cast<std::size_t>(cells));  // column-major, as weighed
    // The percentage is counted / (cells / 100), so the last cell reports 100; with no cells the
    // loop never runs and the quotient is never used.
    const double cellsPerPercent = cells / 100.0;
    int counted = 0;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            ++counted;
            callbacks.Progress("Mesh weighting", RoundToInt(counted / cellsPerPercent));
            callbacks.Yield();
            const double left = static_cast<double>(cell) * i;
            const double top = static_cast<double>(cell) * j;
            weights[static_cast<std::size_t>(counted - 1)] =
                MeshCellWeight(image, {left, top}, {left + cell, top + cell});
        }
    }

    callbacks.Notify("Placing lights on vertices...");
    callbacks.Yield();
    const double maxX = width - 1;
    const double maxY = height - 1;
    Solution lights;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            // The same column-major index the weighing loop wrote as counted - 1.
            const int weight = weights[static_cast<std::size_t>(i * rows + j)];
            if (weight <= settings.meshThreshold) {
                continue;
            }
            const double lightsBelow = settings.meshWeighting * weight;
            // d <= m places floor(m) + 1 lights; a NaN or negative weighting places none.
            for (double d = 0.0; d <= lightsBelow; d += 1.0) {
                if (lights.size() == kMaxSolutionSamples) {
                    return SolutionResult::Replaced(std::move(lights), SolutionLimitMessage());
                }
                // Rounding can carry a draw near the top of its range onto a i + a, one column
                // into the next cell, and the last cells may lie past the image; the clamp below
                // pulls such points onto the edge.
                const double x =
                    RoundHalfEven(cell * i + random.Next() * static_cast<double>(cell));
                const double y =
                    RoundHalfEven(cell * j + random.Next() * static_cast<double>(cell));
                lights.push_back(
                    {RoundHalfEven(Region(x, 0, maxX)), RoundHalfEven(Region(y, 0, maxY)), true});
            }
        }
    }

    // When no cell exceeds the threshold, the old solution stays and no message is set.
    if (lights.empty()) {
        return SolutionResult::Unchanged(current);
    }
    return SolutionResult::Replaced(std::move(lights));
}

}  // namespace hv
