#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

/// A decoded image on its way into or out of an ImageBuffer: 8-bit RGBA, row-major, tightly
/// packed, row 0 at the top, alpha straight (not premultiplied).
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  ///< width * height * 4 bytes

    bool IsConsistent() const {
        return width >= 0 && height >= 0 &&
               pixels.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace hv
