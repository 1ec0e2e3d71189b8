/*
 * Wraps a float image's own value array, unchanged and uncopied, as an OpenImageIO float buffer.
 */
#include "imaging/filters/oiio_view.h"

namespace hv::filters {

OIIO::ImageBuf ViewOf(FloatImage& image) {
    const OIIO::ImageSpec spec(image.width, image.height, image.channels, OIIO::TypeDesc::FLOAT);
    return OIIO::ImageBuf(spec, image.values.data());
}

}  // namespace hv::filters
