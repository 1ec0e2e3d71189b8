/*
 * Stretch and equalize both start from ReadWithHistograms, which takes the buffer's colours as
 * reals and asks the image library for a 256-bin histogram of each channel. Stretch finds a black
 * and a white limit per selected channel from the histogram, has the library remap the plane and
 * writes it back with WriteRgb. Equalize builds a lookup table per channel from the running
 * histogram sum and applies it to the buffer's bytes directly. Both record the undo level only
 * after every library step has succeeded, so a failure returns false with the image and undo
 * history unchanged.
 */
#include "imaging/filters/histogram_filters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/rounding.h"
#include "imaging/filters/float_image.h"
#include "imaging/filters/library_view.h"

namespace hv::filters {
namespace {

using Histogram = std::vector<std::uint64_t>;

/// The 256-bin histogram of each colour channel: bin k counts the pixels whose byte is k.
std::optional<std::array<Histogram, 3>> ChannelHistograms(FloatImage& image) {
    ImageLibrary* library = FilterLibrary();
    if (!library) {
        return std::nullopt;
    }
    std::array<Histogram, 3> histograms;
    for (int c = 0; c < 3; ++c) {
        histograms[c] = library->Histogram(PlanesOf(image), c, 256, 0.0f, 1.0f, kOneThread);
        // Any other length counts as a failure, so the loops below can index bins 0 ... 255.
        if (histograms[c].size() != 256) {
            return std::nullopt;
        }
    }
    return histograms;
}

/// The buffer's colours and their channel histograms, the start of both histogram filters;
/// nullopt for an empty buffer or when the histograms cannot be taken.
struct ImageWithHistograms {
    FloatImage image;
    std::array<Histogram, 3> histograms;
};
std::optional<ImageWithHistograms> ReadWithHistograms(const ImageBuffer& buffer) {
    if (buffer.IsEmpty()) {
        return std::nullopt;
    }
    FloatImage image = ReadRgb(buffer);
    auto histograms = ChannelHistograms(image);
    if (!histograms) {
        return std::nullopt;
    }
    return ImageWithHistograms{std::move(image), std::move(*histograms)};
}

}  // namespace

bool HistogramStretch(ImageBuffer& buffer, int lowPercent, int highPercent, int channelMask,
                      std::string_view undoText) {
    auto read = ReadWithHistograms(buffer);
    if (!read) {
        return false;
    }
    FloatImage& image = read->image;
    const std::array<Histogram, 3>& histograms = read->histograms;
    const double total = static_cast<double>(image.PixelCount());
    // The shares are pixel counts: on a 600 x 300 image, 1 % gives 1800 pixels.
    const double darkShare = total * std::clamp(lowPercent, 0, 100) / 100.0;
    const double brightShare = total * std::clamp(highPercent, 0, 100) / 100.0;

    std::array<float, 3> black{0.0f, 0.0f, 0.0f};
    std::array<float, 3> white{1.0f, 1.0f, 1.0f};
    for (int c = 0; c < 3; ++c) {
        if (((channelMask >> c) & 1) == 0) {
            continue;
        }
        const Histogram& counts = histograms[c];
        // The lowest value with more than the dark share at or below it, and the highest with
        // more than the bright share at or above it.
        int low = 256;
        double below = 0.0;
        // With a dark share of 1800, 1000 pixels at 0 and 900 at 1, the sum first exceeds the
        // share at 1, so low is 1.
        for (int v = 0; v < 256; ++v) {
            below += static_cast<double>(counts[v]);
            if (below > darkShare) {
                low = v;
                break;
            }
        }
        int high = -1;
        double above = 0.0;
        for (int v = 255; v >= 0; --v) {
            above += static_cast<double>(counts[v]);
            if (above > brightShare) {
                high = v;
                break;
            }
        }
        // A channel with all pixels at one value (low equal to high), or limits of 100 % that
        // leave low at 256, keeps black 0 and white 1.
        if (low < high) {
            black[c] = low / 255.0f;
            white[c] = high / 255.0f;
        }
    }
    ImageLibrary* library = FilterLibrary();
    // Values beyond the limits come out below 0 or above 1; WriteRgb cuts them.
    if (!library || !library->ContrastRemap(PlanesOf(image), black.data(), white.data(), 0.0f, 1.0f,
                                            1.0f, 0.5f, kOneThread)) {
        return false;
    }
    buffer.UndoAddLevel(undoText);
    // Only the selected colour channels are written back; the others keep their bytes.
    WriteRgb(buffer, image, channelMask & 7);
    return true;
}

bool HistogramEqualize(ImageBuffer& buffer, int low, int high, int channelMask,
                       std::string_view undoText) {
    auto read = ReadWithHistograms(buffer);
    if (!read) {
        return false;
    }
    FloatImage& image = read->image;
    const std::array<Histogram, 3>& histograms = read->histograms;
    low = std::clamp(low, 0, 255);
    high = std::clamp(high, 0, 255);
    const double total = static_cast<double>(image.PixelCount());

    std::array<std::array<std::uint8_t, 256>, 3> tables{};
    for (int c = 0; c < 3; ++c) {
        const Histogram& counts = histograms[c];
        double cumulative = 0.0;
        // Set once to the running count at the darkest value that occurs, so that value maps to
        // low.
        double first = -1.0;  // pixels at the darkest value present
        for (int v = 0; v < 256; ++v) {
            cumulative += static_cast<double>(counts[v]);
            if (first < 0.0 && counts[v] > 0) {
                first = cumulative;
            }
            // An unselected channel, values below the darkest one present, or an image with every
            // pixel at one value (first equal to total) map to themselves; the last case also
            // keeps total - first from being 0.
            const bool keep = ((channelMask >> c) & 1) == 0 || first < 0.0 || first >= total;
            // With 1 pixel at 10 and 3 at 20, first is 1: value 10 gives low, and value 20 gives
            // low + (high - low) x 3 / 3, which is high.
            tables[c][v] =
                keep ? static_cast<std::uint8_t>(v)
                     : static_cast<std::uint8_t>(std::clamp(
                           RoundToInt(low + (high - low) * (cumulative - first) / (total - first)),
                           0, 255));
        }
    }
    buffer.UndoAddLevel(undoText);
    auto pixels = buffer.MutablePixels();
    // Only red, green and blue go through the tables; alpha is left as it was.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            pixels[i + c] = tables[c][pixels[i + c]];
        }
    }
    return true;
}

}  // namespace hv::filters
