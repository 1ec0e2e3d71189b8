#pragma once

// OpenImageIO stays inside this library: only its .cpp files include this header.

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/span.h>

#include <array>

#include "imaging/filters/float_image.h"

namespace hv::filters {

/// Thread count for every OpenImageIO call: the program runs on one thread, and for images of
/// the dome's size waking a thread pool costs more than it saves.
inline constexpr int kOneThread = 1;

/// An OpenImageIO image over the float image's own values (no copy): OpenImageIO reads from it
/// and, as the destination of an operation, writes straight into it. The image must outlive the
/// view and keep its size while the view is used.
OIIO::ImageBuf ViewOf(FloatImage& image);

/// Per-channel constants as OpenImageIO takes them.
inline OIIO::cspan<float> AsSpan(const std::array<float, 3>& values) {
    return OIIO::cspan<float>(values.data(), 3);
}

}  // namespace hv::filters
