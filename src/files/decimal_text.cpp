#include "files/decimal_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "base/rounding.h"

namespace hv {

std::string FormatDecimal(double value, bool comma, int decimals) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    decimals = std::clamp(decimals, 0, 15);
    const double scaled = value * std::pow(10.0, decimals);
    // Values this large are whole at any precision a double carries; scaling would overflow.
    const double rounded =
        std::isfinite(scaled) ? RoundToDecimals(value, decimals) : RoundHalfEven(value);

    // Fixed notation with at most 309 digits before the point and 15 after it.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                            std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return "0";  // cannot happen with the buffer above
    }
    std::string text(buffer.data(), end);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        const std::size_t last = text.find_last_not_of('0');
        text.erase(last == point ? point : last + 1);
    }
    if (text == "-0") {
        return "0";
    }
    if (comma) {
        std::replace(text.begin(), text.end(), '.', ',');
    }
    return text;
}

std::optional<double> LeadingNumber(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return 0.0;
    }
    bool negative = false;
    if (text[start] == '+' || text[start] == '-') {
        negative = text[start] == '-';
        ++start;
    }
    // from_chars also accepts "inf" and "nan", which are no numbers in these files.
    if (start >= text.size() ||
        !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.')) {
        return 0.0;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument) {
        return 0.0;  // a lone "." or similar
    }
    if (error == std::errc::result_out_of_range || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace hv
