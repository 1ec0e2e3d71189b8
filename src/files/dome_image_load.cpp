#include "files/dome_image_load.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <fstream>
#include <optional>
#include <vector>

#include "base/progress_phases.h"
#include "base/rounding.h"
#include "core/sample.h"
#include "files/image_files.h"
#include "imaging/bmp_format.h"
#include "imaging/float_rendering.h"
#include "imaging/image_file_reader.h"
#include "imaging/image_input.h"
#include "imaging/image_limits.h"
#include "imaging/pcx_codec.h"
#include "radiance/float_format.h"
#include "radiance/radiance_loader.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// Where the decoding and the fitting end in the percent of a load; the rest reads the radiance.
// Measured on an 8192 x 4096 EXR on a busy machine: decoding with the tone mapping 26 s, the
// fit under 1 s, the radiance read 13 s.
constexpr int kDecodedPercent = 65;
constexpr int kFittedPercent = 67;

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool floatingPoint = false;
};

// The size a file declares, without decoding it; nullopt for files OpenImageIO does not open
// and for anything but a regular file (those go to the 8-bit reader, which words the failure
// or reads PCX).
std::optional<Header> ReadHeader(const fs::path& file) {
    // A named pipe or a device would block the open, or never end: the 8-bit reader refuses
    // them at once, with the reason; so it does a PNG whose chunks run past its end.
    std::error_code error;
    if (!fs::is_regular_file(file, error) || !PngChunkProblem(file).empty()) {
        return std::nullopt;
    }
    auto input = OpenImageInput(file, false, nullptr);
    if (!input)
        return std::nullopt;
    const ImageLayout& spec = input->Layout();
    Header header{spec.width, spec.height, spec.floatingFormat};
    for (const bool floating : spec.floatingChannels) {
        header.floatingPoint = header.floatingPoint || floating;
    }
    input->Close();
    (void)input->TakeError();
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

/// A floating-point image decoded whole: `channels` floats a pixel, row-major.
struct FloatPixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<float> values;
    float largestFinite = 0.0f;  ///< what a +infinity of the file reads as
};

// The values the 8-bit reader decodes a floating-point file into before its tone mapping
// (channels 0 to 3 as floats, through OpenImageIO, alpha as the file holds it), for a file that
// road reads whole. Nullopt for every other file (PCX, BMP, integer data, too large a picture)
// and for a decoding that met any problem: the two-read road then reads the file and says why.
std::optional<FloatPixels> DecodeFloatFile(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> head(2048);
    {
        std::ifstream in(file, std::ios::binary);
        in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    std::string ending = file.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The 8-bit reader's own decoders take these, whatever OpenImageIO would make of them.
    if (head.empty() || ending == ".pcx" || LooksLikePcx(head) || LooksLikeBmp(head) ||
        !PngChunkProblem(file).empty()) {
        return std::nullopt;
    }
    auto input = OpenImageInput(file, true, nullptr);
    if (!input) {
        return std::nullopt;
    }
    const ImageLayout& spec = input->Layout();
    FloatPixels pixels{spec.width,
                       spec.height,
                       std::min(spec.channels, 4),
                       {},
                       LargestFiniteValue(spec, std::min(spec.channels, 3))};
    const bool wanted = pixels.width >= 1 && pixels.height >= 1 && pixels.channels >= 1 &&
                        !spec.deep && spec.depth <= 1 &&
                        HoldsFloatingPoint(spec, pixels.channels) &&
                        HoldsFloatingPoint(spec, std::min(pixels.channels, 3)) &&
                        IsWithinImageLimits(spec.width, spec.height, kMaxFloatImagePixels) &&
                        IsWithinMapLimits(spec.width, spec.height);
    bool read = false;
    if (wanted) {
        pixels.values.resize(static_cast<std::size_t>(pixels.width) * pixels.height *
                             pixels.channels);
        read = input->ReadImage(0, pixels.channels, PixelType::Float, pixels.values.data());
    }
    // A reader that fills in what is missing and leaves only a message has met damage too.
    const std::string message = input->TakeError();
    input->Close();
    (void)input->TakeError();
    if (!read || !message.empty()) {
        return std::nullopt;
    }
    return pixels;
}

}  // namespace

DomeImageLoad LoadDomeImageDecodingOnce(const fs::path& file, bool completeSphere) {
    std::optional<FloatPixels> decoded;
    try {
        decoded = DecodeFloatFile(file);
    } catch (const std::exception&) {
        decoded.reset();
    }
    if (!decoded) {
        return LoadDomeImage(file, completeSphere);
    }
    DomeImageLoad result;
    result.image.SetUndoLevels(0);
    result.image.SetFireProgressEvent(false);
    const FloatPixels& pixels = *decoded;
    // Rendered as the 8-bit reader renders the file, and fitted as LoadDomeImage fits it.
    const bool assigned = result.image.Assign(
        pixels.width, pixels.height,
        RenderFloatImage(pixels.width, pixels.height, pixels.channels, pixels.values), kNoUndo);
    RadianceLoadResult radiance =
        RadianceFromFloatPixels(pixels.width, pixels.height, pixels.channels, pixels.values,
                                kDomeWidth, DomeHeight(completeSphere), pixels.largestFinite);
    if (!assigned || !radiance.status || !FitImageToDome(result.image, completeSphere)) {
        return LoadDomeImage(file, completeSphere);
    }
    result.cleanedPixels = radiance.cleanedPixels;
    result.deepestNegative = radiance.deepestNegative;
    result.negativeNoiseOnly = radiance.negativeNoiseOnly;
    result.clampedPixels = radiance.clampedPixels;
    result.largestFinite = radiance.largestFinite;
    result.image.SetRadiance(std::move(radiance.map));
    return result;
}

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
        // Within the 8-bit reader's limits the wrapper image is made as it always was: decoded,
        // fitted to the dome, and the file read once more for its radiance. The three steps
        // share the percent, weighed by what they cost on a large picture.
        ProgressPhases whole(progress);
        const auto reportInto = [&result](PercentCallback phase) {
            result.image.SetProgressCallback(
                [phase = std::move(phase)](int percent, std::string_view) { phase(percent); });
        };
        result.image.SetFireProgressEvent(static_cast<bool>(progress));
        reportInto(whole.Phase(0, kDecodedPercent));
        Status loaded = result.image.LoadFromFile(file, kNoUndo);
        reportInto(whole.Phase(kDecodedPercent, kFittedPercent));
        if (loaded) {
            loaded = FitImageToDome(result.image, completeSphere);
        }
        result.image.SetProgressCallback({});
        result.image.SetFireProgressEvent(false);
        if (!loaded) {
            result.status = loaded;
            return result;
        }
        RadianceLoadResult radiance =
            LoadRadianceMap(file, width, height, whole.Phase(kFittedPercent, 100));
        whole.Finish();
        if (radiance.status) {
            result.cleanedPixels = radiance.cleanedPixels;
            result.deepestNegative = radiance.deepestNegative;
            result.negativeNoiseOnly = radiance.negativeNoiseOnly;
            result.clampedPixels = radiance.clampedPixels;
            result.largestFinite = radiance.largestFinite;
            result.image.SetRadiance(std::move(radiance.map));
        } else {
            // Read once already, so this is a file the radiance reader words differently (or
            // one that changed in between): its radiance is that of the wrapper image.
            result.image.SetRadianceFromPixels();
            result.radianceStatus = radiance.status;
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
    ProgressPhases whole(progress);
    RadianceLoadResult radiance = LoadRadianceMap(file, width, height, whole.Phase(0, 99));
    if (!radiance.status) {
        result.status = radiance.status;
        return result;
    }
    result.image.Assign(width, height, RenderWrapper(radiance.map, radiance.floatingPoint),
                        kNoUndo);
    result.image.SetRadiance(std::move(radiance.map));
    result.cleanedPixels = radiance.cleanedPixels;
    result.deepestNegative = radiance.deepestNegative;
    result.negativeNoiseOnly = radiance.negativeNoiseOnly;
    result.clampedPixels = radiance.clampedPixels;
    result.largestFinite = radiance.largestFinite;
    result.reducedWhileReading = true;
    whole.Finish();
    return result;
}

}  // namespace hv
