#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

#include "colour/colour_types.h"
#include "imaging/image_buffer.h"

namespace hv::testing {

/// A picture of the given size filled with one colour, in the viewport's format.
inline QImage FilledPicture(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

/// A wrapper image whose pixel colour is a function of its position.
inline ImageBuffer PatternImage(int width, int height,
                                const std::function<Rgb(int x, int y)>& colourAt) {
    ImageBuffer image = ImageBuffer::Filled(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colourAt(x, y);
            image.SetPixel(x, y, c.red, c.green, c.blue);
        }
    }
    return image;
}

/// The pixel at (x, y) without alpha, for readable comparisons.
inline QRgb At(const QImage& picture, int x, int y) {
    return picture.pixel(x, y) & 0x00FFFFFFu;
}

/// A QRgb without alpha.
constexpr QRgb Rgb24(int red, int green, int blue) {
    return (static_cast<QRgb>(red) << 16) | (static_cast<QRgb>(green) << 8) |
           static_cast<QRgb>(blue);
}

/// How many pixels of the rectangle x0 ... x1, y0 ... y1 (both included) differ between two
/// pictures of the same size.
inline int CountDifferences(const QImage& a, const QImage& b, int x0, int y0, int x1, int y1) {
    int differences = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            differences += At(a, x, y) != At(b, x, y) ? 1 : 0;
        }
    }
    return differences;
}

/// The picture as rows of characters, one per pixel, chosen by `legend` (unknown colours '?'),
/// for comparing small drawings against a drawn-out expectation.
inline std::string AsText(const QImage& picture, const std::function<char(QRgb)>& legend) {
    std::string text;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            text += legend(At(picture, x, y));
        }
        text += '\n';
    }
    return text;
}

}  // namespace hv::testing
