#pragma once

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hv::testing {

/// Writes width x height RGB floats as an EXR (scanlines, or 16 x 16 tiles) of `type` (float or
/// half); false on failure.
inline bool WriteFloatImage(const std::filesystem::path& path, int width, int height,
                            const std::vector<float>& rgb, bool tiled = false,
                            OIIO::TypeDesc type = OIIO::TypeDesc::FLOAT) {
    auto out = OIIO::ImageOutput::create(path.string());
    if (!out)
        return false;
    OIIO::ImageSpec spec(width, height, 3, type);
    if (tiled) {
        spec.tile_width = 16;
        spec.tile_height = 16;
    }
    return out->open(path.string(), spec) && out->write_image(OIIO::TypeDesc::FLOAT, rgb.data()) &&
           out->close();
}

}  // namespace hv::testing
