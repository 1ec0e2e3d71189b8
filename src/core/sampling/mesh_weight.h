#pragma once

#include "core/dome_map.h"
#include "core/sample.h"
#include "core/sampling/operation_callbacks.h"
#include "core/sampling/solution_result.h"

namespace hv {

struct AppSettings;
class ImageBuffer;
class RandomGenerator;

/// The message of a refused call with a mesh cell size of 0.
inline constexpr const char* kZeroMeshSizeMessage =
    "The mesh cell size is 0 pixels; choose Coarse, Medium or Fine in the preferences";

/// The mean brightness (0-255, fraction dropped) of the image rectangle with corner A = (x0, y0)
/// at its top left and extent round(x1 - x0) x round(y1 - y0) from (round(x0), round(y0)). The
/// part of the rectangle outside the image is left out, so the mean is that of the pixels it
/// covers. -1 when it covers no pixel at all. Reads the pixels directly; the image is not
/// touched.
int MeshCellWeight(const ImageBuffer& image, PixelPosition cornerA, PixelPosition cornerB);

/// The mesh-weight sampler. With a = settings.meshSize and the W x H image, the mesh has the
/// columns i = 0 ... round(W / a - 1) and rows j = 0 ... round(H / a - 1); cell (i, j) spans
/// a i ... a i + a across and a j ... a j + a down, and weighs MeshCellWeight. A cell whose
/// weight exceeds settings.meshThreshold receives floor(m) + 1 unlocked samples, m being
/// settings.meshWeighting times the weight, each at x = round(a i + r1 a), y = round(a j + r2 a)
/// (two draws from `random`, x first), clamped into the image. Cells are weighed and filled
/// column by column from the left, each column from the top.
///
/// Status: the notice "Analyzing luminance mesh weights...", a "Mesh weighting" progress step
/// per cell, then the notice "Placing lights on vertices..."; callbacks.yield runs after each.
///
/// Returns the new solution (replacing `current` entirely, locked samples included), or
/// `current` unchanged when no cell exceeds the threshold. Refused, with a message: a mesh size
/// of 0 and an empty image. More than kMaxSolutionSamples samples stop at the limit with a
/// message; the samples placed until then are the solution.
SolutionResult MeshWeight(const Solution& current, const AppSettings& settings,
                          const ImageBuffer& image, RandomGenerator& random,
                          const OperationCallbacks& callbacks);

}  // namespace hv
