/*
 * Pads or cuts text to a fixed byte width. A left-aligned text keeps its start and a right-aligned
 * text keeps its end, so ("123456", 4, "0", true) gives "3456".
 */
#include "settings/pad_field.h"

#include <cstddef>

namespace hv {

std::string PadField(std::string_view text, int width, std::string_view padChar, bool alignRight) {
    if (width <= 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(width);
    const char pad = padChar.empty() ? ' ' : padChar.front();
    if (text.size() >= size) {
        return std::string(alignRight ? text.substr(text.size() - size) : text.substr(0, size));
    }
    const std::string padding(size - text.size(), pad);
    return alignRight ? padding + std::string(text) : std::string(text) + padding;
}

}  // namespace hv
