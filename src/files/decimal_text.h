#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hv {

/// `value` rounded to `decimals` places (halves to even) as text with a fixed decimal separator:
/// "," when `comma` is true, "." otherwise. No thousands separator, no exponent, no trailing zeros,
/// no separator at all for a whole value, "-" before negative values and "0" before the separator
/// for values below 1 in magnitude ("0.6124", "-0.5", "1", "0"). A value that rounds to zero is
/// "0", never "-0". `decimals` is taken in 0 ... 15 (a double holds no more).
///
/// The text never depends on the process locale, C or C++: files written with it read the same
/// on every machine. Non-finite values give "NaN", "Infinity" or "-Infinity"; callers that write
/// files refuse them first.
std::string FormatDecimal(double value, bool comma, int decimals);

/// The number at the start of `text` with "." as decimal point, independent of the locale: an
/// optional sign, digits with an optional fraction and an optional exponent ("-0.6124", "+5",
/// ".5", "2e3"); whatever follows the number is ignored. Leading blanks and tabs are skipped.
/// Text that does not start with a number reads as 0, as the program's files have always been
/// read. nullopt when the number is out of the range of a double ("1e400"), which no file the
/// program writes contains.
std::optional<double> LeadingNumber(std::string_view text);

}  // namespace hv
