#include "files/dome_image_load.h"

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <optional>
#include <vector>

#include "base/rounding.h"
#include "core/sample.h"
#include "files/image_files.h"
#include "imaging/float_rendering.h"
#include "imaging/image_limits.h"
#include "radiance/radiance_loader.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool floatingPoint = false;
};

// The size a file declares, without decoding it; nullopt for files OpenImageIO does not open
// (those go to the 8-bit reader, which words the failure or reads PCX).
std::optional<Header> ReadHeader(const fs::path& file) {
    auto input = OIIO::ImageInput::open(file.string());
    (void)OIIO::geterror();
    if (!input)
        return std::nullopt;
    const OIIO::ImageSpec& spec = input->spec();
    Header header{spec.width, spec.height, spec.format.is_floating_point()};
    for (const OIIO::TypeDesc& format : spec.channelformats) {
        header.floatingPoint = header.floatingPoint || format.is_floating_point();
    }
    input->close();
    (void)input->geterror();
    return header;
}

std::uint8_t EncodeSrgbByte(float linear) {
    const double c = std::clamp<double>(linear, 0.0, 1.0);
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::clamp(RoundToInt(encoded * 255.0), 0, 255));
}

std::vector<std::uint8_t> RenderWrapper(const RadianceMap& radiance, bool floatingPoint) {
    if (floatingPoint) {
        return RenderFloatImage(radiance.Width(), radiance.Height(), 3, radiance.Values());
    }
    std::vector<std::uint8_t> rgba;
    rgba.reserve(radiance.Values().size() / 3 * 4);
    const std::span<const float> values = radiance.Values();
    for (std::size_t i = 0; i < values.size(); i += 3) {
        rgba.insert(rgba.end(), {EncodeSrgbByte(values[i]), EncodeSrgbByte(values[i + 1]),
                                 EncodeSrgbByte(values[i + 2]), 255});
    }
    return rgba;
}

}  // namespace

DomeImageLoad LoadDomeImage(const fs::path& file, bool completeSphere,
                            const std::function<void(int percent)>& progress) {
    const int width = kDomeWidth, height = DomeHeight(completeSphere);
    DomeImageLoad result;
    result.image.SetUndoLevels(0);
    result.image.SetFireProgressEvent(false);

    const std::optional<Header> header = ReadHeader(file);
    const bool large = header && !IsWithinImageLimits(header->width, header->height,
                                                      header->floatingPoint ? kMaxFloatImagePixels
                                                                            : kMaxImagePixels);
    if (!large) {
        // Within the 8-bit reader's limits the wrapper image is made as it always was.
        if (Status status = result.image.LoadFromFile(file, kNoUndo); !status) {
            result.status = status;
            return result;
        }
        if (Status status = FitImageToDome(result.image, completeSphere); !status) {
            result.status = status;
            return result;
        }
        RadianceLoadResult radiance = LoadRadianceMap(file, width, height, progress);
        if (radiance.status) {
            result.cleanedPixels = radiance.cleanedPixels;
            result.image.SetRadiance(std::move(radiance.map));
        } else {
            // Read once already, so this is a file the radiance reader words differently (or
            // one that changed in between): its radiance is that of the wrapper image.
            result.image.SetRadianceFromPixels();
        }
        return result;
    }

    return LoadDomeImageInBands(file, completeSphere, progress);
}

DomeImageLoad LoadDomeImageInBands(const fs::path& file, bool completeSphere,
                                   const std::function<void(int percent)>& progress) {
    const int width = kDomeWidth, height = DomeHeight(completeSphere);
    DomeImageLoad result;
    result.image.SetUndoLevels(0);
    result.image.SetFireProgressEvent(false);
    RadianceLoadResult radiance = LoadRadianceMap(file, width, height, progress);
    if (!radiance.status) {
        result.status = radiance.status;
        return result;
    }
    result.image.Assign(width, height, RenderWrapper(radiance.map, radiance.floatingPoint),
                        kNoUndo);
    result.image.SetRadiance(std::move(radiance.map));
    result.cleanedPixels = radiance.cleanedPixels;
    result.reducedWhileReading = true;
    return result;
}

}  // namespace hv
