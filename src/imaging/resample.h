#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace hv {

/// The outcome of ResampleRgba: the new pixels, or an error message.
struct ResampleResult {
    std::vector<std::uint8_t> pixels;
    std::string error;  ///< empty on success
};

/// Resamples 8-bit RGBA pixels (row-major, straight alpha, each channel on its own) to
/// targetWidth x targetHeight with one of the filters "lanczos3", "sinc" (width 4) or
/// "catmull-rom", named as OpenImageIO names them: the whole source maps onto the whole target,
/// whatever the proportions. The filter is separable; when shrinking it is widened by the
/// shrink factor so that every source pixel counts. Near the edges only source pixels inside the
/// image take part, and every target pixel's weights are normalised to sum to 1, so a flat image
/// stays exactly flat at any sizes. The result is rounded halves to even into 8 bits. Memory
/// beyond the result is one source row of floats. `progress` (may be empty) is told the percent
/// of target rows done each time it reaches a new whole percent, ending with 100. Sizes are the
/// caller's to check; an unknown filter name is an error.
ResampleResult ResampleRgba(int width, int height, std::span<const std::uint8_t> rgba,
                            int targetWidth, int targetHeight, const char* filterName,
                            const std::function<void(int percent)>& progress);

}  // namespace hv
