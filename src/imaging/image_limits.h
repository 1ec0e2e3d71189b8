#pragma once

#include <cstdint>
#include <string>

namespace hv {

#ifndef HV_FUZZING
/// Largest width or height of an image the program loads, resizes to or decodes: 16384 pixels.
inline constexpr std::int64_t kMaxImageSide = 16384;
/// Largest number of pixels of an 8-bit image: 100 megapixels (400 MB as RGBA).
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;
/// Largest number of pixels of a floating-point image (HDR, EXR), which is decoded as 32-bit
/// floats before it is rendered to 8 bits: 40 megapixels (an 8192 x 4096 panorama fits).
inline constexpr std::int64_t kMaxFloatImagePixels = 40'000'000;
#else
// The fuzz build (fuzz/CMakeLists.txt) reads with small limits: a header that claims a large
// image is then refused at once instead of costing a fuzzer seconds of decoding, and the code
// that checks and refuses sizes is the same, at another scale.
inline constexpr std::int64_t kMaxImageSide = 1024;
inline constexpr std::int64_t kMaxImagePixels = 1'000'000;
inline constexpr std::int64_t kMaxFloatImagePixels = 1'000'000;
#endif

/// Largest environment map the radiance road reads: 32768 pixels a side and 32768 x 16384
/// pixels. Such maps are read in bands of rows and reduced on the fly, never held whole.
inline constexpr std::int64_t kMaxMapSide = 32768;
inline constexpr std::int64_t kMaxMapPixels = kMaxMapSide * kMaxMapSide / 2;

/// Whether a width x height image lies within the limits above. Sizes below 1 never do.
inline bool IsWithinImageLimits(std::int64_t width, std::int64_t height,
                                std::int64_t maxPixels = kMaxImagePixels) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= maxPixels;
}

/// "W x H pixels; at most 16384 x 16384 and N megapixels": the text of "too large" messages.
inline std::string ImageLimitText(std::int64_t width, std::int64_t height,
                                  std::int64_t maxPixels = kMaxImagePixels) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) + " and " +
           std::to_string(maxPixels / 1'000'000) + " megapixels";
}

/// Whether a width x height map lies within the radiance road's bound (kMaxMapSide,
/// kMaxMapPixels).
inline bool IsWithinMapLimits(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxMapSide && height <= kMaxMapSide &&
           width * height <= kMaxMapPixels;
}

/// "W x H pixels; at most 32768 x 32768 and 536 megapixels": the text of "too large" messages
/// beyond that bound.
inline std::string MapLimitText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(kMaxMapSide) + " x " + std::to_string(kMaxMapSide) + " and " +
           std::to_string(kMaxMapPixels / 1'000'000) + " megapixels";
}

}  // namespace hv
