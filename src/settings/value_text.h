#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

/// The decimal separator of the named locale ("" = the one the environment names, as
/// std::locale("")). Falls back to '.' when the locale is not installed or its separator is not
/// a usable single punctuation character. Building a locale is slow (about a millisecond), so
/// callers use ProcessDecimalPoint() instead.
char DecimalPointOfLocale(const std::string& localeName);

/// The decimal separator of the user's number format: DecimalPointOfLocale(""), looked up on
/// the first call and kept for the life of the process.
char ProcessDecimalPoint();

/// The shortest decimal text that reads back as exactly `value`, with `decimalPoint` as the
/// separator: 0.02 -> "0.02" ('.') or "0,02" (','); 1.5 -> "1.5"; 200.0 -> "200". Very large or
/// small magnitudes use an exponent ("1e+20"). No digit grouping is ever written.
std::string FormatReal(double value, char decimalPoint);

/// A whole number in plain decimal: optional spaces, an optional sign, digits, optional spaces.
/// Nullopt for anything else or for a value beyond the 64-bit range.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);

/// A finite real: optional spaces and sign, digits with at most one decimal separator taken from
/// `decimalPoints` (any one of its characters), an optional exponent, optional spaces. No digit
/// grouping. Nullopt for anything else, including infinities and NaN.
std::optional<double> ParseReal(std::string_view text, std::string_view decimalPoints);

/// A Boolean: "True" or "False" in any letter case, "1" or "0", or "-1" (the old True), with
/// optional spaces around. Nullopt for anything else.
std::optional<bool> ParseBoolean(std::string_view text);

/// `text` for a message: quoted, and cut to a readable length.
std::string QuoteForMessage(std::string_view text);

}  // namespace hv
