/*
 * Hands each filter the image library through the shared loader.
 */
#include "imaging/filters/library_view.h"

#include "imaging/image_library_loader.h"

namespace hv::filters {

ImageLibrary* FilterLibrary() {
    return LoadImageLibrary();
}

}  // namespace hv::filters
