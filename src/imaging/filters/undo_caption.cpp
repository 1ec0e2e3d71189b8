/*
 * Formats an undo caption by rounding the value and printing it in fixed notation. Trailing zeros,
 * a lone dot and a negative zero are then trimmed before the caption is joined to the word.
 */
#include "imaging/filters/undo_caption.h"

#include <array>
#include <charconv>

#include "base/rounding.h"

namespace hv::filters {

std::string UndoCaption(std::string_view word, double value, int decimals) {
    std::array<char, 64> digits{};
    const double rounded = RoundToDecimals(value, decimals);
    // to_chars ignores the locale, so the separator is always ".".
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), rounded,
                                            std::chars_format::fixed, decimals);
    // If conversion fails the caption falls back to "0".
    std::string number = error == std::errc() ? std::string(digits.data(), end) : "0";
    // Trimming runs only when a dot is present, so "100" keeps its zeros. With one, "1.50" becomes
    // "1.5" and "2.00" becomes "2".
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    // A small negative value such as -0.001 with 2 decimals prints "-0.00" and trims to "-0",
    // which is shown as "0".
    if (number == "-0") {
        number = "0";
    }
    std::string caption(word);
    caption += '.';
    caption += number;
    return caption;
}

}  // namespace hv::filters
