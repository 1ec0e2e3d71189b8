#pragma once

#include <cstdint>

#include "core/sample.h"
#include "core/sampling/operation_callbacks.h"
#include "core/sampling/solution_result.h"

namespace hv {

struct AppSettings;
class ImageBuffer;
class RandomGenerator;

/// The message of a refused random-gap reduction with a target below 1.
inline constexpr const char* kTargetBelowOneMessage =
    "The reduction goal count is below 1; set a goal of at least 1 sample";

/// The random-gap reduction: keeps `target` samples of `current`, chosen at random. Each kept
/// sample is drawn as index round(r (n - 1)) (one draw from `random` per try, repeated while
/// the index was taken already) and enters the new solution in the order of drawing, with x and
/// y rounded and its own lock flag. With target = n every sample survives, shuffled.
///
/// `current` unchanged (replaced false) when it holds fewer than `target` samples (no solution
/// included). Refused, with a message and no draw: a target below 1.
SolutionResult RandomGapReduction(const Solution& current, std::int64_t target,
                                  RandomGenerator& random);

/// The top-down reduction: keeps, in their order, the samples whose pixel in `image` is brighter
/// than settings.lumThreshold. Every sample is first clamped into the image and rounded to whole
/// pixels, and is kept in that form with its lock flag.
///
/// `current` unchanged (replaced false) when no sample passes (no solution included). Refused,
/// with a message: an empty image.
SolutionResult TopDownReduction(const Solution& current, const AppSettings& settings,
                                const ImageBuffer& image);

/// The duplicate-grid reduction: snaps every sample to the grid of step G = settings.gridSize
/// (rounded position, x \ G G and y \ G G) clamped into B ... W - B and B ... H - B with
/// B = settings.gridBorder and the W x H image, then keeps one sample per grid point: the last
/// of every group on the same point, with its own lock flag, the survivors in their order.
///
/// Status: the notice "Projecting samples to grid...", then a "projection" progress step whose
/// percentage round((i + 1) / (n / 100)) reaches 100 on the last sample; the status line is
/// written only when the percentage changes, since nothing else would change on screen.
///
/// Always replaces a solution (replaced true). Refused, with a message and `current` unchanged:
/// a grid step of 0 (every sample would collapse onto one point) and an empty image. Without a
/// solution there is nothing to reduce: replaced false.
SolutionResult DuplicateGridReduction(const Solution& current, const AppSettings& settings,
                                      const ImageBuffer& image,
                                      const OperationCallbacks& callbacks);

}  // namespace hv
