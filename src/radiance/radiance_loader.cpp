#include "radiance/radiance_loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image_file_reader.h"
#include "imaging/image_input.h"
#include "imaging/image_library_loader.h"
#include "imaging/image_limits.h"
#include "imaging/pcx_codec.h"
#include "radiance/float_format.h"
#include "radiance/radiance_resample.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// Rows decoded at once: a few megabytes even for the widest map, and a multiple of the chunk
// heights of compressed EXR files (16 or 32 rows) so that no chunk is decoded twice.
constexpr int kBandRows = 64;

RadianceLoadResult Failed(const fs::path& path, const std::string& why) {
    RadianceLoadResult result;
    result.status = Status::Error("Cannot load \"" + path.string() + "\": " + why + ".");
    return result;
}

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() &&
           (std::isspace(static_cast<unsigned char>(line.back())) || line.back() == '.')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

float LargestFiniteValue(const ImageLayout& layout, int channels) {
    bool allHalf = layout.halfChannels.empty() ? layout.halfFormat : channels > 0;
    for (int c = 0; c < channels && c < static_cast<int>(layout.halfChannels.size()); ++c) {
        allHalf = allHalf && layout.halfChannels[c];
    }
    return allHalf ? kLargestHalf : std::numeric_limits<float>::max();
}

namespace {

bool IsPcx(const fs::path& path) {
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".pcx")
        return true;
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, 128> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    return LooksLikePcx(std::span(head.data(), static_cast<std::size_t>(in.gcount())));
}

// Files OpenImageIO does not open (PCX, and everything that fails) take the image reader's way:
// it reads PCX within the 8-bit limits and words every failure as the wrapper image's load does.
RadianceLoadResult LoadThroughImageReader(const fs::path& path, int width, int height) {
    ImageFileReadResult read = ReadImageFile(path);
    RadianceLoadResult result;
    result.status = read.status;
    if (!read.status)
        return result;
    result.sourceWidth = read.image.width;
    result.sourceHeight = read.image.height;
    result.map =
        RadianceFromRgba(read.image.width, read.image.height, read.image.pixels, width, height);
    return result;
}

// sRGB decoding of integer data, read as 16 bits (8-bit values k arrive as k * 257, exactly).
const std::vector<float>& SrgbTable16() {
    static const std::vector<float> table = [] {
        std::vector<float> t(65536);
        for (int i = 0; i < 65536; ++i) {
            const double c = i / 65535.0;
            t[i] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// Pixels that held invalid values, by what became of them.
struct InvalidPixels {
    std::int64_t cleaned = 0;     ///< NaN, -infinity or negative: counted as 0
    std::int64_t clamped = 0;     ///< +infinity: the format's largest finite value
    std::int64_t unreadable = 0;  ///< of the cleaned: NaN or -infinity
    float deepestNegative = 0.0f;
};

/// The cleaned pixels' record in `result`, once its map is made.
void RecordInvalid(const InvalidPixels& invalid, RadianceLoadResult& result) {
    result.cleanedPixels = invalid.cleaned;
    result.clampedPixels = invalid.clamped;
    result.deepestNegative = invalid.deepestNegative;
    double sum = 0.0;
    for (const float value : result.map.Values())
        sum += value;
    const std::size_t count = result.map.Values().size();
    result.negativeNoiseOnly =
        IsNegativeNoise(invalid.cleaned, invalid.unreadable, invalid.deepestNegative,
                        count > 0 ? sum / static_cast<double>(count) : 0.0);
}

// One band of decoded rows to linear RGB; +infinity becomes `largest` (a light too bright for
// its format, such as a sun stored as half floats, stays the brightest light rather than
// vanishing) and NaN, -infinity and negative values become 0; the pixels that held one are
// counted. Pixels lie `stride` values apart (the channels read, or more when the band holds
// channels the radiance does not use).
void ToLinearRgb(const float* floats, const std::uint16_t* integers, std::size_t pixels,
                 int channels, float* rgb, int stride, float largest, InvalidPixels& invalid) {
    if (integers) {
        const std::vector<float>& table = SrgbTable16();
        for (std::size_t i = 0; i < pixels; ++i, integers += stride, rgb += 3) {
            rgb[0] = table[integers[0]];
            rgb[1] = table[integers[channels < 3 ? 0 : 1]];
            rgb[2] = table[integers[channels < 3 ? 0 : 2]];
        }
        return;
    }
    for (std::size_t i = 0; i < pixels; ++i, floats += stride, rgb += 3) {
        bool bad = false;
        bool unreadable = false;
        bool infinite = false;
        for (int c = 0; c < 3; ++c) {
            const float v = floats[channels < 3 ? 0 : c];
            if (v == std::numeric_limits<float>::infinity()) {
                rgb[c] = largest;
                infinite = true;
                continue;
            }
            const bool good = std::isfinite(v) && v >= 0.0f;
            rgb[c] = good ? v : 0.0f;
            bad = bad || !good;
            if (!good && std::isfinite(v)) {
                invalid.deepestNegative = std::max(invalid.deepestNegative, -v);
            } else if (!good) {
                unreadable = true;
            }
        }
        invalid.cleaned += bad ? 1 : 0;
        invalid.unreadable += unreadable ? 1 : 0;
        invalid.clamped += infinite ? 1 : 0;
    }
}

RadianceLoadResult ReadInBands(ImageInputFile& input, const fs::path& path, int width, int height,
                               const RadianceProgress& progress) {
    const ImageLayout& spec = input.Layout();
    const int channels = std::min(spec.channels, 3);
    if (spec.width < 1 || spec.height < 1 || channels < 1) {
        return Failed(path, "the file is damaged (the header gives no pixels)");
    }
    if (spec.deep || spec.depth > 1) {
        return Failed(path, "unsupported kind of image (deep or volume data)");
    }
    if (!IsWithinMapLimits(spec.width, spec.height)) {
        return Failed(path,
                      "the image is too large (" + MapLimitText(spec.width, spec.height) + ")");
    }
    RadianceLoadResult result;
    result.floatingPoint = HoldsFloatingPoint(spec, channels);
    result.largestFinite = LargestFiniteValue(spec, channels);
    InvalidPixels invalid;
    result.sourceWidth = spec.width;
    result.sourceHeight = spec.height;

    // Tiled files are read a row of tiles at a time, scanline files a band at a time.
    const int band = spec.tileWidth > 0 ? std::max(spec.tileHeight, 1) : kBandRows;
    const std::size_t bandValues = static_cast<std::size_t>(spec.width) * band * channels;
    std::vector<float> floats(result.floatingPoint ? bandValues : 0);
    std::vector<std::uint16_t> integers(result.floatingPoint ? 0 : bandValues);
    std::vector<float> rgb(static_cast<std::size_t>(spec.width) * band * 3);
    // A map at the image's own size takes the rows as they are: no averaging, and none of the
    // averager's memory (six doubles a pixel), which a map of the full resolution cannot afford.
    const bool ownSize = width == spec.width && height == spec.height;
    std::optional<AreaAverager> averager;
    if (ownSize)
        result.map = RadianceMap(width, height);
    else
        averager.emplace(spec.width, spec.height, width, height);
    const std::size_t rowValues = static_cast<std::size_t>(spec.width) * 3;
    const PixelType type = result.floatingPoint ? PixelType::Float : PixelType::UInt16;
    void* data = result.floatingPoint ? static_cast<void*>(floats.data())
                                      : static_cast<void*>(integers.data());
    int lastPercent = -1;
    for (int first = 0; first < spec.height; first += band) {
        const int rows = std::min(band, spec.height - first);
        const int y0 = spec.y + first;
        const bool read = spec.tileWidth > 0
                              ? input.ReadTiles(spec.x, spec.x + spec.width, y0, y0 + rows, spec.z,
                                                spec.z + 1, 0, channels, type, data)
                              : input.ReadScanlines(y0, y0 + rows, spec.z, 0, channels, type, data);
        if (!read || input.HasError()) {
            return Failed(path, "the file is damaged (" + FirstLine(input.TakeError()) + ")");
        }
        ToLinearRgb(result.floatingPoint ? floats.data() : nullptr,
                    result.floatingPoint ? nullptr : integers.data(),
                    static_cast<std::size_t>(spec.width) * rows, channels, rgb.data(), channels,
                    result.largestFinite, invalid);
        if (ownSize) {
            std::copy_n(
                rgb.begin(), static_cast<std::size_t>(rows) * rowValues,
                result.map.Values().begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * rowValues));
        } else {
            for (int r = 0; r < rows; ++r) {
                averager->AddRow(first + r,
                                 std::span<const float>(rgb).subspan(r * rowValues, rowValues));
            }
        }
        const int percent = static_cast<int>(100LL * (first + rows) / spec.height);
        if (progress && percent != lastPercent)
            progress(percent);
        lastPercent = percent;
    }
    if (averager)
        result.map = averager->Result();
    RecordInvalid(invalid, result);
    return result;
}

}  // namespace

bool IsNegativeNoise(std::int64_t cleanedPixels, std::int64_t unreadablePixels,
                     double deepestNegative, double meanValue) {
    return cleanedPixels > 0 && unreadablePixels == 0 && std::isfinite(meanValue) &&
           deepestNegative <= kNegativeNoiseFraction * meanValue;
}

RadianceLoadResult RadianceFromFloatPixels(int sourceWidth, int sourceHeight, int channels,
                                           std::span<const float> values, int width, int height,
                                           float largestFinite) {
    RadianceLoadResult result;
    const std::size_t rowValues = static_cast<std::size_t>(std::max(sourceWidth, 0)) *
                                  static_cast<std::size_t>(std::max(channels, 0));
    if (sourceWidth < 1 || sourceHeight < 1 || channels < 1 || channels > 4 || width < 1 ||
        height < 1 || 2LL * height > width ||
        values.size() != rowValues * static_cast<std::size_t>(sourceHeight)) {
        result.status = Status::Error("the decoded pixels give no radiance map");
        return result;
    }
    result.floatingPoint = true;
    result.largestFinite = largestFinite;
    InvalidPixels invalid;
    result.sourceWidth = sourceWidth;
    result.sourceHeight = sourceHeight;
    AreaAverager averager(sourceWidth, sourceHeight, width, height);
    std::vector<float> rgb(static_cast<std::size_t>(sourceWidth) * 3);
    for (int row = 0; row < sourceHeight; ++row) {
        ToLinearRgb(values.data() + rowValues * static_cast<std::size_t>(row), nullptr,
                    static_cast<std::size_t>(sourceWidth), std::min(channels, 3), rgb.data(),
                    channels, largestFinite, invalid);
        averager.AddRow(row, rgb);
    }
    result.map = averager.Result();
    RecordInvalid(invalid, result);
    return result;
}

RadianceLoadResult LoadRadianceMap(const fs::path& file, int width, int height,
                                   const RadianceProgress& progress) {
    if (width < 1 || height < 1 || 2LL * height > width) {
        return Failed(file, "a map of " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels is no dome");
    }
    std::error_code error;
    // The 8-bit reader words the refusal of a PNG whose chunks run past its end.
    if (!fs::is_regular_file(file, error) || IsPcx(file) || !PngChunkProblem(file).empty()) {
        return LoadThroughImageReader(file, width, height);
    }
    try {
        if (std::unique_ptr<ImageInputFile> exr = OpenExrDirectly(file)) {
            RadianceLoadResult result = ReadInBands(*exr, file, width, height, progress);
            if (result.status) {
                return result;
            }
            // The library words what is wrong with the file, as it always has.
        }
        std::string missing;
        ImageLibrary* library = LoadImageLibrary(&missing);
        if (!library) {
            return Failed(file, missing);
        }
        auto input = library->Open(file.string(), true);
        if (!input) {
            (void)library->TakeGlobalError();
            return LoadThroughImageReader(file, width, height);
        }
        (void)library->TakeGlobalError();
        RadianceLoadResult result = ReadInBands(*input, file, width, height, progress);
        input->Close();
        (void)input->TakeError();
        return result;
    } catch (const std::bad_alloc&) {
        return Failed(file, "not enough memory to decode the image");
    } catch (const std::exception& e) {
        return Failed(file, "the file is damaged (" + std::string(e.what()) + ")");
    }
}

}  // namespace hv

namespace hv {

RadianceLoadResult LoadRadianceMapAtOwnSize(const fs::path& file,
                                            const RadianceProgress& progress) {
    // The image's width sets the map's; its height follows from the dome (an image of another
    // shape is stretched over the sphere as every load stretches it).
    int width = 0;
    std::error_code error;
    if (fs::is_regular_file(file, error) && !IsPcx(file) && PngChunkProblem(file).empty()) {
        try {
            if (std::unique_ptr<ImageInputFile> input = OpenImageInput(file, true, nullptr)) {
                width = input->Layout().width;
                input->Close();
                (void)input->TakeError();
            }
        } catch (const std::exception&) {
            width = 0;
        }
    }
    if (width < 1) {
        ImageFileReadResult read = ReadImageFile(file);
        if (!read.status) {
            RadianceLoadResult result;
            result.status = read.status;
            return result;
        }
        width = read.image.width;
    }
    width = std::max(2, width - width % 2);
    return LoadRadianceMap(file, width, width / 2, progress);
}

}  // namespace hv
