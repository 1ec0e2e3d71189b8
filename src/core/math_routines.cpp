/*
 * Free-standing numeric helpers with no shared state: clamping, interpolation, distances and
 * divisibility on single values, and sums, maxima, cosine bumps and a peak search on lists of
 * doubles.
 */
#include "core/math_routines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/rounding.h"

namespace hv {

double Region(double value, double min, double max) {
    if (std::isnan(value)) {
        return static_cast<double>(WholeDivide(RoundHalfEven(min + max), 2));
    }
    // Max first, Min last: with min 10 and max 5, any value gives 5, so max wins when the bounds
    // cross.
    return Min(Max(value, min), max);
}

double Max(double a, double b) { return a > b ? a : b; }

double Min(double a, double b) { return a < b ? a : b; }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

std::optional<std::vector<double>> LerpArray(std::span<const double> a, std::span<const double> b,
                                             double t) {
    if (a.size() != b.size()) {
        return std::nullopt;
    }
    std::vector<double> result(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        result[i] = Lerp(a[i], b[i], t);
    }
    return result;
}

double Distance2D(PixelPosition a, PixelPosition b, bool root) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    return root ? std::sqrt(squared) : squared;
}

bool IsMultipleOf(double value, double divisor) {
    // Both tests are needed: a divisor of 0.4 is not 0 but rounds to 0, and it is refused as well.
    if (RoundToInt64(divisor) == 0 || divisor == 0.0) {
        return false;
    }
    return static_cast<double>(WholeDivide(value, divisor)) == value / divisor;
}

double ArraySum(std::span<const double> values) {
    double sum = 0.0;
    for (double value : values) {
        sum += value;
    }
    return sum;
}

double ArrayMax(std::span<const double> values) {
    if (values.empty()) {
        return 0.0;
    }
    double largest = values[0];
    // The strict > keeps the first of equal largest values.
    for (double value : values) {
        if (value > largest) {
            largest = value;
        }
    }
    return largest;
}

void AddCosineBump(std::span<double> values, int centre, double height, int halfWidth) {
    if (values.empty() || halfWidth <= 0) {
        return;
    }
    const int first = std::max(centre - halfWidth, 0);
    // Bump positions outside the list are dropped, not wrapped.
    const int last = std::min(centre + halfWidth, static_cast<int>(values.size()) - 1);
    for (int i = first; i <= last; ++i) {
        // The phase is (i - centre) pi / halfWidth, so the added amount falls from height at the
        // centre to 0 at both ends: height 4 and halfWidth 2 add 0, 2, 4, 2, 0.
        const double phase = static_cast<double>(i - centre) / (2.0 * halfWidth) * 2.0 *
                             std::numbers::pi;
        values[static_cast<std::size_t>(i)] += height / 2.0 * (std::cos(phase) + 1.0);
    }
}

std::vector<std::size_t> FindPeaks(std::span<const double> values) {
    std::vector<std::size_t> peaks;
    const std::size_t n = values.size();
    for (std::size_t j = 0; j < n; ++j) {
        // A missing neighbour is replaced by the element itself. Index 0 therefore can't be
        // strictly above it, while the last index only needs >= itself and can still be a peak.
        const double before = values[j == 0 ? 0 : j - 1];
        const double after = values[j + 1 < n ? j + 1 : j];
        // Strict on the left, not on the right: on a plateau only its first element counts, so 1,
        // 3, 3, 2 yields just index 1.
        if (values[j] > before && values[j] >= after) {
            peaks.push_back(j);
        }
    }
    return peaks;
}

}  // namespace hv
