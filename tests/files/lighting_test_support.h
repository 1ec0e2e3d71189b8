#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/lighting_file.h"
#include "imaging/image_buffer.h"

namespace hv::testing {

/// A fixed moment, so whole files can be compared byte for byte.
inline FileTimestamp FixedMoment() {
    return {"03/14/2024", "13:45:07"};
}
inline TimestampSource FixedClock() {
    return [] { return FixedMoment(); };
}

/// A full-dome image of one colour (10, 20, 30) with two marked pixels: (375, 100) is
/// (255, 128, 0) and (300, 150) is (0, 64, 255).
inline ImageBuffer KnownImage() {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 10, 20, 30);
    image.SetPixel(375, 100, 255, 128, 0);
    image.SetPixel(300, 150, 0, 64, 255);
    return image;
}

/// The lines of a text that ends every line with CR LF; fails the test at a bare CR or LF or
/// at text after the last CR LF.
inline std::vector<std::string> SplitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(start, 40);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        if (lines.back().find_first_of("\r\n") != std::string::npos) {
            ADD_FAILURE() << "bare CR or LF in line " << lines.size();
        }
        start = end + 2;
    }
    return lines;
}

}  // namespace hv::testing
