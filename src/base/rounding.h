#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace hv {

/// Rounds to the nearest whole number with halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
/// This is the program's one rounding: wherever a real becomes a whole number (a pixel position,
/// a count, a colour channel, a dialog value) it goes through here. Written out instead of
/// relying on std::nearbyint so the result never depends on the floating-point rounding mode.
/// NaN stays NaN; infinities stay infinite.
inline double RoundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) {
        return below + 1.0;
    }
    if (fraction < 0.5) {
        return below;
    }
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

/// RoundHalfEven as a 64-bit integer, saturated at the type's range (NaN gives 0), so that
/// hostile input (a file value of 1e300) can never become undefined behaviour.
inline std::int64_t RoundToInt64(double value) {
    const double rounded = RoundHalfEven(value);
    if (std::isnan(rounded)) {
        return 0;
    }
    constexpr double kLimit = 9.2e18;  // just inside the int64 range
    if (rounded >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (rounded <= -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(rounded);
}

/// RoundHalfEven as an int, saturated at the int range (NaN gives 0).
inline int RoundToInt(double value) {
    const std::int64_t wide = RoundToInt64(value);
    if (wide > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (wide < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(wide);
}

/// Rounds to a number of decimal places, halves to even in the last place.
inline double RoundToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return RoundHalfEven(value * scale) / scale;
}

/// Whole-number division: both operands are rounded (halves to even) first and the fraction of
/// the quotient is dropped. A divisor that rounds to 0 gives 0 rather than a trap.
inline std::int64_t WholeDivide(double dividend, double divisor) {
    const std::int64_t a = RoundToInt64(dividend);
    const std::int64_t b = RoundToInt64(divisor);
    if (b == 0 || (b == -1 && a == std::numeric_limits<std::int64_t>::min())) {
        return 0;
    }
    return a / b;
}

}  // namespace hv
