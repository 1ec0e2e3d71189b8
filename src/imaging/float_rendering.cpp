/*
 * Turns a float image of one to four channels into RGBA bytes for display. RenderFloatImage first
 * derives one exposure factor from a row-weighted mean luminance. Each value is then cleaned,
 * scaled by that exposure, tone-mapped and sRGB-encoded. Grey images fill all three colour bytes,
 * and a missing alpha becomes opaque. Progress is reported at the end of each row, but only when
 * the whole percentage changes.
 */
#include "imaging/float_rendering.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/rounding.h"

namespace hv {
namespace {

// Large enough to tone-map to white, small enough that the curve stays finite.
constexpr float kBrightestValue = 1e6f;

float Clean(float value) {
    // NaN and negative values become 0; positive infinity and anything larger than the cap become
    // 1e6.
    if (std::isnan(value) || value < 0.0f) {
        return 0.0f;
    }
    return std::min(value, kBrightestValue);
}

// Example: 2 × 3 pixels of 4 channels need exactly 24 values; five channels or a short array are
// rejected.
bool ChannelCountIsValid(int width, int height, int channels, std::size_t valueCount) {
    return width >= 0 && height >= 0 && channels >= 1 && channels <= 4 &&
           valueCount == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(channels);
}

// Infinite values are left out of the mean: one of them would otherwise set the exposure of the
// whole image.
float CleanForMean(float value) {
    return std::isfinite(value) ? Clean(value) : 0.0f;
}

double PixelLuminance(const float* pixel, int channels) {
    // With one or two channels the first is the grey value; a second channel, alpha, never counts
    // toward luminance.
    if (channels < 3) {
        return CleanForMean(pixel[0]);
    }
    // These are the Rec. 709 luminance weights for red, green and blue.
    return 0.2126 * CleanForMean(pixel[0]) + 0.7152 * CleanForMean(pixel[1]) +
           0.0722 * CleanForMean(pixel[2]);
}

std::uint8_t EncodeSrgb(double linear) {
    // Extended Reinhard curve: L(1 + L/W²)/(1 + L). A value equal to the white point W gives (W +
    // 1)/(1 + W) = 1, and brighter values are clamped to 1.
    const double tone = std::clamp(
        linear * (1.0 + linear / (kToneWhitePoint * kToneWhitePoint)) / (1.0 + linear), 0.0, 1.0);
    // Standard sRGB transfer: linear near black, then a 1/2.4 power curve.
    const double encoded =
        tone <= 0.0031308 ? 12.92 * tone : 1.055 * std::pow(tone, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::clamp(RoundToInt(encoded * 255.0), 0, 255));
}

std::uint8_t EncodeAlpha(float alpha) {
    // A NaN alpha becomes fully transparent; other values are held to 0 ... 1 before scaling to
    // bytes.
    const double clamped = std::isnan(alpha) ? 0.0 : std::clamp<double>(alpha, 0.0, 1.0);
    return static_cast<std::uint8_t>(RoundToInt(clamped * 255.0));
}

}  // namespace

double ExposureFactor(int width, int height, int channels, std::span<const float> values) {
    // Invalid layouts and empty images get factor 1, so rendering leaves their values unscaled.
    if (!ChannelCountIsValid(width, height, channels, values.size()) || width == 0 || height == 0) {
        return 1.0;
    }
    double weightedSum = 0.0;
    double weightTotal = 0.0;
    for (int y = 0; y < height; ++y) {
        // Sine weights favour middle rows over edge rows. Example with height 4: about 0.38, 0.92,
        // 0.92, 0.38.
        const double weight = std::sin(std::numbers::pi * (y + 0.5) / height);
        const float* pixel = values.data() + static_cast<std::size_t>(y) * width * channels;
        double rowSum = 0.0;
        for (int x = 0; x < width; ++x, pixel += channels) {
            rowSum += PixelLuminance(pixel, channels);
        }
        weightedSum += weight * rowSum;
        // Each row adds weight × width, so the ratio below is a weighted mean per pixel rather
        // than per row.
        weightTotal += weight * width;
    }
    const double mean = weightTotal > 0.0 ? weightedSum / weightTotal : 0.0;
    // Scaling by kMidGrey / mean brings the weighted mean luminance to kMidGrey; an all-black or
    // non-finite mean leaves exposure at 1.
    return mean > 0.0 && std::isfinite(mean) ? kMidGrey / mean : 1.0;
}

std::vector<std::uint8_t> RenderFloatImage(int width, int height, int channels,
                                           std::span<const float> values,
                                           const std::function<void(int percent)>& progress) {
    if (!ChannelCountIsValid(width, height, channels, values.size())) {
        // An invalid layout gives an empty result; a zero-width image also gives an empty vector,
        // and its loop never reaches the modulo by width.
        return {};
    }
    const double exposure = ExposureFactor(width, height, channels, values);
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> rgba(pixelCount * 4);
    const float* in = values.data();
    std::uint8_t* out = rgba.data();
    int lastPercent = -1;
    for (std::size_t i = 0; i < pixelCount; ++i, in += channels, out += 4) {
        if (channels < 3) {
            out[0] = out[1] = out[2] = EncodeSrgb(exposure * Clean(in[0]));
            out[3] = channels == 2 ? EncodeAlpha(in[1]) : 255;
        } else {
            out[0] = EncodeSrgb(exposure * Clean(in[0]));
            out[1] = EncodeSrgb(exposure * Clean(in[1]));
            out[2] = EncodeSrgb(exposure * Clean(in[2]));
            out[3] = channels == 4 ? EncodeAlpha(in[3]) : 255;
        }
        // Example with height 200: row 1 reports 0 %, row 2 reports 1 %, and row 3, still 1 %,
        // reports nothing.
        if (progress && (i + 1) % static_cast<std::size_t>(width) == 0) {
            // The row count is 64-bit so that 100 × rows cannot overflow int for very tall images.
            const auto rows = static_cast<std::int64_t>((i + 1) / static_cast<std::size_t>(width));
            const int percent = static_cast<int>(100 * rows / height);
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(percent);
            }
        }
    }
    return rgba;
}

}  // namespace hv
