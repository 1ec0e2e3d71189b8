#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/dome_map.h"

namespace hv {

/// `value` clamped into min ... max; when min exceeds max the result is max. A NaN value (a
/// number that is no number) gives the whole-number midpoint round(min + max) \ 2.
double Region(double value, double min, double max);

double Max(double a, double b);
double Min(double a, double b);

/// a + (b - a) t.
double Lerp(double a, double b, double t);

/// Element-wise Lerp; nullopt when the two lists differ in length.
std::optional<std::vector<double>> LerpArray(std::span<const double> a, std::span<const double> b,
                                             double t);

/// The squared distance of a and b, or the distance itself when `root` is true.
double Distance2D(PixelPosition a, PixelPosition b, bool root);

/// Whether value is a whole multiple of divisor: round(value) \ round(divisor) equals
/// value / divisor. A divisor that rounds to 0 is never a divisor.
bool IsMultipleOf(double value, double divisor);

/// The sum of the elements; 0 for an empty list.
double ArraySum(std::span<const double> values);
/// The largest element (the first of equal ones); 0 for an empty list.
double ArrayMax(std::span<const double> values);

/// Adds a raised-cosine bump: height / 2 (cos((i - centre) / (2 halfWidth) 2 pi) + 1) to every
/// element i from centre - halfWidth to centre + halfWidth that lies within the list.
void AddCosineBump(std::span<double> values, int centre, double height, int halfWidth);

/// The indices j, rising, with a[j] > a[j - 1] and a[j] >= a[j + 1], neighbour indices limited
/// to the list's bounds (so index 0 is never a peak). Empty when there are none.
std::vector<std::size_t> FindPeaks(std::span<const double> values);

}  // namespace hv
