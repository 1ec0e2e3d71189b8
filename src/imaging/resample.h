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

/// Resamples 8-bit RGBA pixels (row-major, straight alpha) to targetWidth x targetHeight with
/// one of OpenImageIO's filters ("lanczos3", "sinc", "catmull-rom", ... at its default width):
/// the whole source maps onto the whole target, whatever the proportions. The target is
/// computed in floating point one band of rows at a time (so memory stays small whatever the
/// size) and rounded halves to even into 8 bits. `progress` (may be empty) is told the percent
/// done after each band. Sizes are the caller's to check.
ResampleResult ResampleRgba(int width, int height, std::span<const std::uint8_t> rgba,
                            int targetWidth, int targetHeight, const char* filterName,
                            const std::function<void(int percent)>& progress);

}  // namespace hv
