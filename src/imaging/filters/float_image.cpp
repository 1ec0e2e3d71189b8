/*
 * Converts between the buffer's four-byte pixels and FloatImage planes. Zero allocates a plane;
 * ReadRgb and ReadLuminance fill it from the bytes divided by 255, and ToChannelByte and WriteRgb
 * turn values back into bytes, cutting them to 0 ... 1 first.
 */
#include "imaging/filters/float_image.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"

namespace hv::filters {

FloatImage FloatImage::Zero(int width, int height, int channels) {
    FloatImage image;
    // A size or channel count below 1 gives an empty image of width and height 0 with the default
    // three channels.
    if (width < 1 || height < 1 || channels < 1) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.values.assign(static_cast<std::size_t>(width) * height * channels, 0.0f);
    return image;
}

FloatImage ReadRgb(const ImageBuffer& buffer) {
    FloatImage image = FloatImage::Zero(buffer.Width(), buffer.Height(), 3);
    const auto pixels = buffer.Pixels();
    // The loop counts output values, so an empty image reads no bytes; the input steps 4 to skip
    // alpha.
    for (std::size_t i = 0, out = 0; out < image.values.size(); i += 4, out += 3) {
        image.values[out] = pixels[i] / 255.0f;
        image.values[out + 1] = pixels[i + 1] / 255.0f;
        image.values[out + 2] = pixels[i + 2] / 255.0f;
    }
    return image;
}

FloatImage ReadLuminance(const ImageBuffer& buffer) {
    FloatImage image = FloatImage::Zero(buffer.Width(), buffer.Height(), 1);
    const auto pixels = buffer.Pixels();
    for (std::size_t i = 0, out = 0; out < image.values.size(); i += 4, ++out) {
        image.values[out] =
            (0.299f * pixels[i] + 0.587f * pixels[i + 1] + 0.114f * pixels[i + 2]) / 255.0f;
    }
    return image;
}

std::uint8_t ToChannelByte(float value) {
    // Every comparison with NaN is false, so NaN lands here with the values at or below 0.
    if (!(value > 0.0f)) {
        return 0;  // also NaN
    }
    if (value >= 1.0f) {
        return 255;
    }
    // In range, so the saturating RoundToInt is not needed.
    return static_cast<std::uint8_t>(RoundHalfEven(static_cast<double>(value) * 255.0));
}

void WriteRgb(ImageBuffer& buffer, const FloatImage& image, int mask) {
    // A one-channel plane or one of another size writes nothing.
    if (image.channels != 3 || image.width != buffer.Width() || image.height != buffer.Height()) {
        return;
    }
    auto pixels = buffer.MutablePixels();
    for (std::size_t i = 0, in = 0; in < image.values.size(); i += 4, in += 3) {
        for (int c = 0; c < 3; ++c) {
            if ((mask >> c) & 1) {
                pixels[i + c] = ToChannelByte(image.values[in + c]);
            }
        }
    }
}

}  // namespace hv::filters
