/*
 * Implements the numeric settings dialog's arithmetic: limiting a value to its decimals and range,
 * reading the number at the start of typed text, mapping between values and slider pixels, and the
 * text a value is shown with. The functions share no state; each result depends only on its
 * arguments and the fixed kSliderSpan.
 */
#include "settings/number_setting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/rounding.h"
#include "settings/value_text.h"

namespace hv {
namespace {

// Decimal counts above this are clamped to it, and negative counts to 0, before RoundToDecimals
// sees them.
constexpr int kMaxDecimals = 15;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

double LimitNumberSetting(double value, double minimum, double maximum, int decimals) {
    // NaN is caught first because std::max and std::min both pass a NaN first argument through
    // unchanged, so limiting alone would return NaN.
    if (std::isnan(value)) {
        return minimum;
    }
    // Rounding happens before limiting, so a bound is never stepped past. With a reversed range
    // such as 10 ... 5, 7 becomes max(7, 10) = 10 and then min(10, 5) = 5.
    const double rounded = RoundToDecimals(value, std::clamp(decimals, 0, kMaxDecimals));
    // Not std::clamp: an empty or reversed range must still give a defined answer.
    return std::min(std::max(rounded, minimum), maximum);
}

double LeadingNumber(std::string_view text, char decimalPoint) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    // The number is copied into a plain form ('.' as separator) for from_chars, which reads the
    // same under every locale.
    std::string number;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    bool digits = false;
    while (at < text.size() && IsDigit(text[at])) {
        number += text[at++];
        digits = true;
    }
    // Only one separator is taken, so "1.2.3" reads as 1.2. With decimalPoint ',' both "1,5" and
    // "1.5" read as 1.5.
    if (at < text.size() && (text[at] == '.' || text[at] == decimalPoint)) {
        ++at;
        number += '.';
        while (at < text.size() && IsDigit(text[at])) {
            number += text[at++];
            digits = true;
        }
    }
    // "5." and ".5" have digits and count; ".", "-" and "abc" have none and give 0.
    if (!digits) {
        return 0.0;
    }
    // An exponent counts only when digits follow it ("2e" is 2).
    bool negativeExponent = false;
    // This needs a character after the 'e', so a text ending in 'e' keeps no exponent. "2e-" adds
    // a sign but no digit, so number stays "2".
    if (at + 1 < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t next = at + 1;
        std::string exponent = "e";
        if (text[next] == '+' || text[next] == '-') {
            negativeExponent = text[next] == '-';
            exponent += text[next++];
        }
        if (next < text.size() && IsDigit(text[next])) {
            while (next < text.size() && IsDigit(text[next])) {
                exponent += text[next++];
            }
            number += exponent;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // An out-of-range result is taken as underflow when the exponent was negative and as overflow
    // otherwise: "1e-400" gives 0 and "1e400" gives infinity, before the sign is applied.
    if (error == std::errc::result_out_of_range) {
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int SliderBarEnd(double value, double minimum, double maximum) {
    const double range = maximum - minimum;
    // The test is written negated so that zero, negative and NaN ranges all give 0.
    if (!(range > 0.0)) {
        return 0;
    }
    // Range 0 ... 10 and value 5 give 165 * 5 / 10 = 82.5, which rounds to 82.
    const double x = RoundHalfEven(kSliderSpan * (value - minimum) / range);
    // A NaN value makes x NaN. An infinite value gives an infinite x, which the clamp below pulls
    // to 0 or 165.
    if (std::isnan(x)) {
        return 0;
    }
    return static_cast<int>(std::clamp(x, 0.0, static_cast<double>(kSliderSpan)));
}

double SliderValueAt(int x, double minimum, double maximum) {
    // With range 0 ... 10, x = 33 gives 0 + 10 * 33 / 165 = 2, and x = 200 is treated as 165.
    const int limited = std::clamp(x, 0, kSliderSpan);
    return minimum + (maximum - minimum) * limited / kSliderSpan;
}

SliderTextPlacement PlaceSliderText(double value, double minimum, double maximum, int barEnd,
                                    int textWidth) {
    // The side is chosen by the value, not by barEnd. With range 0 ... 10, 4.9 writes at barEnd +
    // 2, while 5 writes at barEnd - textWidth - 2 inside the bar.
    if (value < (minimum + maximum) / 2.0) {
        return {barEnd + 2, false};
    }
    return {barEnd - textWidth - 2, true};
}

std::string NumberSettingText(double value, char decimalPoint) {
    double shown = RoundToDecimals(value, 2);
    // For example, -0.004 rounds to -0.0, which compares equal to 0.0.
    if (shown == 0.0) {
        shown = 0.0;  // no "-0"
    }
    return FormatReal(shown, decimalPoint);
}

}  // namespace hv
