/*
 * Mosaic works on the buffer's bytes directly and averages each tile per colour channel. Scribble
 * goes from a brightness plane through Prepare and the Sobel measure of EdgeStrength to grey bytes
 * written over red, green and blue. Shift has the image library shift a full byte copy round the
 * image, then copies only the chosen channels back. Scribble and Shift record their undo level
 * only after their library step has succeeded, so a library failure leaves neither the image nor
 * the undo history changed; Mosaic cannot fail once the buffer is non-empty.
 */
#include "imaging/filters/effect_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/rounding.h"
#include "imaging/filters/float_image.h"
#include "imaging/filters/library_view.h"
#include "imaging/filters/separable_blur.h"

namespace hv::filters {
namespace {

// A brightness step of this size (64 levels) draws a line of full darkness.
constexpr float kFullLineStep = 64.0f / 255.0f;

/// Prepares the brightness plane for edge finding; false when OpenImageIO fails.
bool Prepare(FloatImage& brightness, ScribbleFilter filter) {
    switch (filter) {
        case ScribbleFilter::Blurred:
            GaussianBlur(brightness, 1.0);
            return true;
        case ScribbleFilter::Filtered:
            return true;
        case ScribbleFilter::Posterized:
            for (float& value : brightness.values) {
                // Rounding value x 3 leaves the four levels 0, 1/3, 2/3 and 1; for example 0.5
                // gives 1.5, which rounds halves to even to 2, so 2/3.
                value = static_cast<float>(RoundHalfEven(value * 3.0)) / 3.0f;
            }
            return true;
        case ScribbleFilter::Despeckled: {
            // The median is written into a separate plane, and it replaces the brightness only
            // when the library call succeeds; a missing library also gives false.
            FloatImage median = FloatImage::Zero(brightness.width, brightness.height, 1);
            ImageLibrary* library = FilterLibrary();
            if (!library ||
                !library->MedianFilter(PlanesOf(median), PlanesOf(brightness), 3, 3, kOneThread)) {
                return false;
            }
            brightness = std::move(median);
            return true;
        }
    }
    // Reached only for a value outside the four enumerators, which is then prepared like Filtered.
    return true;
}

/// Sobel gradient length per pixel, scaled so that a step of 1 between two flat areas gives 1.
FloatImage EdgeStrength(const FloatImage& brightness) {
    const int width = brightness.width;
    const int height = brightness.height;
    FloatImage edges = FloatImage::Zero(width, height, 1);
    for (int y = 0; y < height; ++y) {
        const float* above = brightness.Row(ClampRow(y - 1, height));
        const float* row = brightness.Row(y);
        const float* below = brightness.Row(ClampRow(y + 1, height));
        float* out = edges.Row(y);
        for (int x = 0; x < width; ++x) {
            const int left = WrapColumn(x - 1, width);
            const int right = WrapColumn(x + 1, width);
            const float gx = (above[right] + 2.0f * row[right] + below[right]) -
                             (above[left] + 2.0f * row[left] + below[left]);
            const float gy = (below[left] + 2.0f * below[x] + below[right]) -
                             (above[left] + 2.0f * above[x] + above[right]);
            // Each side of the kernel weighs 1 + 2 + 1 = 4, so a step from 0 to 1 between columns
            // gives gx = 4, gy = 0 and a result of 1.
            out[x] = std::sqrt(gx * gx + gy * gy) / 4.0f;
        }
    }
    return edges;
}

}  // namespace

bool Mosaic(ImageBuffer& buffer, int tileWidth, int tileHeight, int channelMask,
            std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    buffer.UndoAddLevel(undoText);
    const int width = buffer.Width();
    const int height = buffer.Height();
    // A tile wider or taller than the image becomes one tile across it.
    tileWidth = std::clamp(tileWidth, 1, width);
    tileHeight = std::clamp(tileHeight, 1, height);
    auto pixels = buffer.MutablePixels();
    // Byte offset of pixel (x, y) with four bytes per pixel.
    auto at = [width](int x, int y) { return (static_cast<std::size_t>(y) * width + x) * 4; };
    for (int top = 0; top < height; top += tileHeight) {
        const int bottom = std::min(top + tileHeight, height);
        for (int left = 0; left < width; left += tileWidth) {
            const int right = std::min(left + tileWidth, width);
            // The size of this tile, which is smaller in the last column or row when the size does
            // not divide evenly.
            const double count = static_cast<double>(bottom - top) * (right - left);
            for (int c = 0; c < 3; ++c) {
                // Bit 0 is red, 1 green and 2 blue; c never reaches 3, so alpha keeps its values.
                if (((channelMask >> c) & 1) == 0) {
                    continue;
                }
                std::uint64_t sum = 0;
                for (int y = top; y < bottom; ++y) {
                    for (int x = left; x < right; ++x) {
                        sum += pixels[at(x, y) + c];
                    }
                }
                const auto mean = static_cast<std::uint8_t>(RoundToInt(sum / count));
                for (int y = top; y < bottom; ++y) {
                    for (int x = left; x < right; ++x) {
                        pixels[at(x, y) + c] = mean;
                    }
                }
            }
        }
    }
    return true;
}

ScribbleFilter ScribbleFilterFromSetting(int value) {
    switch (value) {
        case 1:
            return ScribbleFilter::Filtered;
        case 2:
            return ScribbleFilter::Posterized;
        case 3:
            return ScribbleFilter::Despeckled;
        default:
            return ScribbleFilter::Blurred;
    }
}

bool Scribble(ImageBuffer& buffer, int lineDarkness, ScribbleFilter filter,
              std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage brightness = ReadLuminance(buffer);
    if (!Prepare(brightness, filter)) {
        return false;
    }
    const FloatImage edges = EdgeStrength(brightness);
    const float darkness = static_cast<float>(std::clamp(lineDarkness, 0, 100)) / 100.0f;
    // Recorded after Prepare, so a failed Despeckled preparation leaves no undo level.
    buffer.UndoAddLevel(undoText);
    auto pixels = buffer.MutablePixels();
    for (std::size_t i = 0; i < edges.values.size(); ++i) {
        const float line = std::min(edges.values[i] / kFullLineStep, 1.0f);
        const std::uint8_t grey = ToChannelByte(1.0f - darkness * line);
        // The plane has one value per pixel, so pixel i starts at byte 4 i; its alpha byte is left
        // as it was.
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(i) * 4, 3, grey);
    }
    return true;
}

bool Shift(ImageBuffer& buffer, int channelMask, int offsetX, int offsetY,
           std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    // A pure rearrangement of bytes: shifted on the bytes themselves, no rounding involved.
    const int width = buffer.Width();
    const int height = buffer.Height();
    std::vector<std::uint8_t> shifted(buffer.Pixels().size());
    // CircularShift reads from this plane and writes only into the separate copy, so the image
    // changes only in the loop below.
    const PixelPlanes source{buffer.MutablePixels().data(), width, height, 4,
                             PixelType::UInt8};  // only read
    const PixelPlanes result{shifted.data(), width, height, 4, PixelType::UInt8};
    ImageLibrary* library = FilterLibrary();
    if (!library ||
        !library->CircularShift(result, source, offsetX % width, offsetY % height, kOneThread)) {
        return false;
    }
    buffer.UndoAddLevel(undoText);
    auto pixels = buffer.MutablePixels();
    // Channels left out of the mask, and alpha, keep their unshifted bytes.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if ((channelMask >> c) & 1) {
                pixels[i + c] = shifted[i + c];
            }
        }
    }
    return true;
}

}  // namespace hv::filters
