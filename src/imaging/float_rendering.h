#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace hv {

/// How floating-point (high dynamic range) images become 8-bit wrapper images:
/// 1. non-finite values are cleaned (NaN and negative values to 0, +infinity to the brightest
///    finite value the tone curve maps to white);
/// 2. exposure: every colour value is multiplied by one factor chosen so that the mean luminance
///    (Rec. 709 weights 0.2126 R + 0.7152 G + 0.0722 B), weighted by each row's solid angle on a
///    longitude-elevation map (sin of the polar angle of the row's centre), becomes 0.18 (mid
///    grey); infinite values are left out of the mean; an all-black image keeps factor 1;
/// 3. tone curve per channel: c (1 + c / 256) / (1 + c), extended Reinhard with white point 16,
///    clipped to 0..1, so that bright sources (sun, lamps) come out at or near 255;
/// 4. sRGB encoding and rounding (halves to even) to 8 bits.
/// Alpha, when present, is linear: clamped to 0..1 and scaled to 0..255.
inline constexpr double kMidGrey = 0.18;
inline constexpr double kToneWhitePoint = 16.0;

/// The exposure factor of step 2 for `channels` (1-4) interleaved values per pixel; channel 0
/// stands for grey in one- and two-channel images.
double ExposureFactor(int width, int height, int channels, std::span<const float> values);

/// Steps 1-4: width x height pixels of `channels` (1: grey, 2: grey + alpha, 3: RGB, 4: RGBA)
/// interleaved floats become row-major RGBA bytes. Returns an empty vector when `values` does not
/// hold width * height * channels values or channels is outside 1-4. `progress` (may be empty)
/// hears the percent of rows rendered, each whole percent once: the tone curve of a large image
/// takes as long as decoding it.
std::vector<std::uint8_t> RenderFloatImage(int width, int height, int channels,
                                           std::span<const float> values,
                                           const std::function<void(int percent)>& progress = {});

}  // namespace hv
