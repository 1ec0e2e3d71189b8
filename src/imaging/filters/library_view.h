#pragma once

#include <array>

#include "imaging/filters/float_image.h"
#include "imaging/image_library.h"

namespace hv::filters {

/// Thread count for every image library operation: the program runs on one thread, and for
/// images of the dome's size waking a thread pool costs more than it saves.
inline constexpr int kOneThread = 1;

/// The image library for a filter's operation (loaded on first use); null when the module cannot
/// be loaded, and the filter then fails.
ImageLibrary* FilterLibrary();

/// The float image's own values as the library sees them (no copy): the library reads from them
/// and, as the destination of an operation, writes straight into them. The image must keep its
/// size while the planes are used.
inline PixelPlanes PlanesOf(FloatImage& image) {
    return PixelPlanes{image.values.data(), image.width, image.height, image.channels,
                       PixelType::Float};
}

}  // namespace hv::filters
