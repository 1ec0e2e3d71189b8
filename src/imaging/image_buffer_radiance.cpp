/*
 * Keeps the optional radiance map, stored as a shared pointer that stays null when there is none.
 */
#include "imaging/image_buffer.h"
#include "radiance/radiance_resample.h"

// The radiance members of ImageBuffer.

namespace hv {

const RadianceMap& ImageBuffer::Radiance() const {
    static const RadianceMap kNone;
    // Callers always get a reference, to a shared empty map when none is set.
    return radiance_ ? *radiance_ : kNone;
}

void ImageBuffer::SetRadiance(RadianceMap radiance) {
    radiance_ =
        radiance.Empty() ? nullptr : std::make_shared<const RadianceMap>(std::move(radiance));
}

void ImageBuffer::SetRadianceFromPixels() {
    RadianceMap radiance(width_, height_);
    const std::uint8_t* in = pixels_.data();
    for (float& value : radiance.Values()) {
        value = SrgbToLinear(*in++);
        // After every third colour byte the pointer steps over alpha.
        if ((in - pixels_.data()) % 4 == 3)
            ++in;  // past the alpha
    }
    SetRadiance(std::move(radiance));
}

}  // namespace hv
