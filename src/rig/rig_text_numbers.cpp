/*
 * Turns doubles into text: ExactNumberText gives to_chars' shortest form that reads back to the
 * same double, and FloatNumberText gives nine significant digits.
 */
#include "rig/rig_text_numbers.h"

#include <array>
#include <charconv>

namespace hv {

std::string ExactNumberText(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string FloatNumberText(double value) {
    std::array<char, 32> buffer{};
    // Nine significant digits are enough for a float to read back exactly.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 9);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace hv
