#pragma once

#include <cstddef>
#include <vector>

#include "imaging/image_buffer.h"

namespace hv::filters {

/// A working copy of an image's colour channels for the filters: `channels` interleaved floats
/// per pixel (1 for a brightness plane, 3 for red, green, blue), 0 = black and 1 = full, row-major
/// with row 0 at the top. Values may leave 0 ... 1 while a filter works; WriteRgb cuts them.
struct FloatImage {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<float> values;

    /// A width x height image of `channels` channels, all 0.
    static FloatImage Zero(int width, int height, int channels);

    bool IsEmpty() const { return values.empty(); }
    std::size_t PixelCount() const { return static_cast<std::size_t>(width) * height; }
    float* Row(int y) { return values.data() + static_cast<std::size_t>(y) * width * channels; }
    const float* Row(int y) const {
        return values.data() + static_cast<std::size_t>(y) * width * channels;
    }
};

/// The red, green and blue channels of the buffer's image as reals 0 ... 1 (alpha is left out).
FloatImage ReadRgb(const ImageBuffer& buffer);

/// The brightness of every pixel (0.299 R + 0.587 G + 0.114 B, the measure of the buffer's Lum)
/// as a one-channel image, 0 ... 1, without rounding.
FloatImage ReadLuminance(const ImageBuffer& buffer);

/// Writes a three-channel image back into the buffer's red, green and blue bytes: each value is
/// cut to 0 ... 1 and rounded halves to even to a byte; alpha stays. `mask` selects the channels
/// written (1 red, 2 green, 4 blue). Does nothing when the sizes differ. Records no undo level.
void WriteRgb(ImageBuffer& buffer, const FloatImage& image, int mask = 7);

/// A real 0 ... 1 as a channel byte: cut to the range, then rounded halves to even. NaN gives 0.
std::uint8_t ToChannelByte(float value);

}  // namespace hv::filters
