#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_buffer.h"

namespace hv::testing {

/// A width x height image whose every pixel differs from its neighbours: red follows x, green
/// follows y, blue mixes both, alpha is opaque.
inline ImageBuffer PatternImage(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 7 + 3);
            p[1] = static_cast<std::uint8_t>(y * 11 + 5);
            p[2] = static_cast<std::uint8_t>((x * 13) ^ (y * 29));
            p[3] = 255;
        }
    }
    ImageBuffer image;
    image.Assign(width, height, std::move(rgba), kNoUndo);
    return image;
}

/// Everything a failed operation must leave as it was: the picture and the undo history.
struct BufferState {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int undos = 0;
    int redos = 0;
    std::string undoText;
    std::string redoText;

    static BufferState Of(const ImageBuffer& image) {
        return BufferState{
            image.Width(),   image.Height(), {image.Pixels().begin(), image.Pixels().end()},
            image.Undos(),   image.Redos(),  image.UndoText(),
            image.RedoText()};
    }
    bool operator==(const BufferState&) const = default;
};

/// An image with an undo level to take back and a redo level to bring back, so that a failed
/// operation that wrongly touched the history shows.
inline ImageBuffer ImageWithHistory() {
    ImageBuffer image = PatternImage(5, 4);
    image.SetPixel(0, 0, 1, 2, 3);
    image.UndoAddLevel("first");
    image.SetPixel(1, 0, 4, 5, 6);
    image.UndoAddLevel("second");
    image.SetPixel(2, 0, 7, 8, 9);
    image.Undo();
    return image;
}

/// Mean absolute difference of the R, G, B channels of two images of the same size.
inline double MeanAbsoluteDifference(const ImageBuffer& a, const ImageBuffer& b) {
    double sum = 0;
    const auto pa = a.Pixels();
    const auto pb = b.Pixels();
    for (std::size_t i = 0; i < pa.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(static_cast<int>(pa[i + c]) - static_cast<int>(pb[i + c]));
        }
    }
    return sum / (3.0 * static_cast<double>(pa.size() / 4));
}

}  // namespace hv::testing
