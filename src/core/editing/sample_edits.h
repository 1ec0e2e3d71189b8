#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "core/dome_map.h"
#include "core/sample.h"
#include "core/solution_holder.h"

namespace hv {

/// Hand edits of the lighting solution, sample by sample, as the viewport tools make them.
/// Positions are wrapper-image pixels (x the column from the left, y the row from the top), the
/// same as viewport coordinates. The functions take the solution by const reference and return
/// a new one; nothing keeps a reference into a solution. An empty solution is "no solution".

/// The index of the unlocked sample nearest to (x, y) among those strictly closer than `radius`
/// (exact, unrounded sample positions; Euclidean distance in pixels). Equal distances go to the
/// lower index. Locked samples are never picked, however close. nullopt when there is no such
/// sample, no solution, or a radius of 0 or less (nothing is closer than 0).
std::optional<std::size_t> NearestUnlockedSample(const Solution& solution, int x, int y,
                                                 int radius);

/// The status text when AddSample refuses because the solution is full.
inline constexpr std::string_view kSolutionFullText =
    "The solution already holds 32767 samples, the most it can hold: no sample was added";

/// Appends the unlocked sample (x, y) to the held solution; without a solution the solution
/// becomes this one sample. The position keeps its fractions; a position outside a
/// width x height image is clamped onto its edge (the viewport never reports one, but a sample
/// outside the image would have no pixel under it). When the solution already holds
/// kMaxSolutionSamples, nothing changes and the error carries kSolutionFullText.
Status AddSample(SolutionHolder& holder, double x, double y, int width, int height);

/// `solution` without the sample at `index`; later samples move up one place. Removing the only
/// sample leaves no solution (an empty list). An index past the end, or no solution, returns
/// `solution` unchanged.
Solution RemoveSample(const Solution& solution, std::size_t index);

/// The indices, rising, of the samples whose rounded position (halves to even) lies strictly
/// inside the rectangle with the corners a and b (in either order). Samples on a border are
/// outside; a rectangle of zero width or height holds none. Empty when none is inside.
std::vector<std::size_t> SamplesInRectangle(const Solution& solution, PixelPosition cornerA,
                                            PixelPosition cornerB);

/// A copy of `solution` in which every sample SamplesInRectangle finds gets the lock flag
/// `unlocked`; positions and the other samples are untouched.
Solution SetFlagInRectangle(const Solution& solution, PixelPosition cornerA, PixelPosition cornerB,
                            bool unlocked);

}  // namespace hv
