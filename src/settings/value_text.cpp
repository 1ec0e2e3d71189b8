/*
 * Converts settings values between text and numbers: finds a locale's decimal separator, writes
 * reals with a given separator, and reads whole numbers, reals and Booleans. Each reader trims
 * spaces and tabs, and returns nullopt unless the whole trimmed text is consumed.
 * ProcessDecimalPoint caches the environment's separator for passing to FormatReal and ParseReal.
 */
#include "settings/value_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <locale>
#include <system_error>

namespace hv {
namespace {

// Only spaces and tabs count; all-blank text gives an empty view, which every reader rejects.
std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A separator must be punctuation and not a sign, since ParseReal reads '-' and '+' as signs.
bool IsUsableDecimalPoint(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::ispunct(u) != 0 && c != '-' && c != '+';
}

}  // namespace

char DecimalPointOfLocale(const std::string& localeName) {
    try {
        const std::locale user(localeName);
        const char point = std::use_facet<std::numpunct<char>>(user).decimal_point();
        return IsUsableDecimalPoint(point) ? point : '.';
    } catch (const std::exception&) {
        // LANG or LC_* names a locale this machine does not have
        return '.';
    }
}

char ProcessDecimalPoint() {
    // A function-local static: the slow locale lookup runs once, on the first call.
    static const char point = DecimalPointOfLocale("");
    return point;
}

std::string FormatReal(double value, char decimalPoint) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // On a to_chars error the text is empty; otherwise 2.5 with ',' gives "2,5".
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    for (char& c : text) {
        if (c == '.') {
            c = decimalPoint;
        }
    }
    return text;
}

std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    text = TrimSpaces(text);
    // from_chars accepts '-' but not '+', so one '+' is dropped here, and "+-3" must still fail.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects "" and a lone "+", trailing text as in "12a", and values beyond the 64-bit range.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseReal(std::string_view text, std::string_view decimalPoints) {
    text = TrimSpaces(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::string normal(text);
    int separators = 0;
    for (char& c : normal) {
        // Maps every listed separator to '.', the only point from_chars reads: "1,5" with ","
        // becomes "1.5".
        if (c == '.' || decimalPoints.find(c) != std::string_view::npos) {
            c = '.';
            ++separators;
        } else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' &&
                   c != 'e' && c != 'E') {
            // keeps from_chars from accepting "inf", "nan" or hexadecimal forms
            return std::nullopt;
        }
    }
    // "1.234,5" has two separators and fails rather than reading partly.
    if (separators > 1 || normal.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseBoolean(std::string_view text) {
    text = TrimSpaces(text);
    // `word` must be lower case: "TrUe" matches "true".
    const auto sameLetters = [text](std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (sameLetters("true") || text == "1" || text == "-1") {
        return true;
    }
    if (sameLetters("false") || text == "0") {
        return false;
    }
    return std::nullopt;
}

std::string QuoteForMessage(std::string_view text) {
    constexpr std::size_t kShown = 40;
    // Text of 41 or more characters keeps its first 40, then "...".
    if (text.size() <= kShown) {
        return "\"" + std::string(text) + "\"";
    }
    return "\"" + std::string(text.substr(0, kShown)) + "...\"";
}

}  // namespace hv
