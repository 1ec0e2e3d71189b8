#include "imaging/image_file_reader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/path_kind.h"
#include "base/progress_phases.h"
#include "imaging/bmp_format.h"
#include "imaging/float_rendering.h"
#include "imaging/image_input.h"
#include "imaging/image_library_loader.h"
#include "imaging/image_limits.h"
#include "imaging/pcx_codec.h"
#include "imaging/stderr_capture.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// Enough for every header the reader looks at itself: a BMP's headers and colour table.
constexpr std::size_t kHeadBytes = 2048;
// Raw 32-bit lines of the largest image, doubled for the worst run-length encoding, plus the
// header and palette: no valid PCX file within the image limits is longer.
constexpr std::uintmax_t kMaxPcxFileBytes = 8 * static_cast<std::uintmax_t>(kMaxImagePixels) + 1024;

Status LoadError(const fs::path& path, const std::string& why) {
    return Status::Error("Cannot load \"" + path.string() + "\": " + why + ".");
}

ImageFileReadResult Failed(const fs::path& path, const std::string& why) {
    return ImageFileReadResult{LoadError(path, why), {}};
}

std::string UnknownFormat() {
    return "unknown format (not an image file this program reads)";
}

std::string Damaged(const std::string& detail) {
    return detail.empty() ? "the file is damaged" : "the file is damaged (" + detail + ")";
}

// OpenImageIO's messages can run over several lines and repeat the file name; the first line
// says what matters.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() &&
           (std::isspace(static_cast<unsigned char>(line.back())) || line.back() == '.')) {
        line.pop_back();
    }
    return line;
}

bool HasPcxEnding(const fs::path& path) {
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".pcx";
}

std::vector<std::uint8_t> ReadFirstBytes(std::ifstream& in, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

ImageFileReadResult ReadBmpFile(const fs::path& path, std::span<const std::uint8_t> head,
                                bool& useLibrary) {
    useLibrary = false;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return Failed(path, "the file is unreadable (" + error.message() + ")");
    }
    const BmpInspection inspection = InspectBmp(head, size);
    switch (inspection.verdict) {
        case BmpVerdict::Ok:
            break;
        case BmpVerdict::NotBmp:
            useLibrary = true;
            return {};
        case BmpVerdict::Unsupported:
            return Failed(path, "unsupported kind of image (" + inspection.detail + ")");
        case BmpVerdict::Damaged:
            return Failed(path, Damaged(inspection.detail));
    }
    const BmpLayout& layout = inspection.layout;
    if (!IsWithinImageLimits(layout.width, layout.height)) {
        return Failed(
            path, "the image is too large (" + ImageLimitText(layout.width, layout.height) + ")");
    }
    if (layout.compression != 1 && layout.compression != 2) {
        useLibrary = true;  // checked: the library reads the rest
        return {};
    }
    // Run-length data: the library stumbles over an end-of-line after the last row, which
    // common writers put there, so the program decodes it itself. More than two bytes per
    // pixel and row end is never needed.
    const std::uintmax_t most =
        2 * static_cast<std::uintmax_t>(layout.width) * static_cast<std::uintmax_t>(layout.height) +
        4 * static_cast<std::uintmax_t>(layout.height) + 1024;
    const std::uintmax_t length = std::min<std::uintmax_t>(size - layout.dataOffset, most);
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(layout.dataOffset));
    const std::vector<std::uint8_t> data = ReadFirstBytes(in, static_cast<std::size_t>(length));
    if (data.size() != length) {
        return Failed(path, "the file is unreadable");
    }
    BmpRleResult decoded = DecodeBmpRle(layout, data);
    if (!decoded.problem.empty()) {
        return Failed(path, Damaged(decoded.problem));
    }
    return ImageFileReadResult{Status::Ok(), std::move(decoded.image)};
}

ImageFileReadResult ReadPcxFile(const fs::path& path, PcxDecodeResult& decoded) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return Failed(path, "the file is unreadable (" + error.message() + ")");
    }
    if (size > kMaxPcxFileBytes) {
        return Failed(path, "the file is too large (" + std::to_string(size) + " bytes)");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes = ReadFirstBytes(in, static_cast<std::size_t>(size));
    if (bytes.size() != size) {
        return Failed(path, "the file is unreadable");
    }
    decoded = DecodePcx(bytes);
    switch (decoded.problem) {
        case PcxProblem::None:
            return ImageFileReadResult{Status::Ok(), std::move(decoded.image)};
        case PcxProblem::NotPcx:
            return Failed(path, UnknownFormat());
        case PcxProblem::Unsupported:
            return Failed(path, "unsupported kind of image (" + decoded.detail + ")");
        case PcxProblem::TooLarge:
            return Failed(path, "the image is too large (" + decoded.detail + ")");
        case PcxProblem::Damaged:
            break;
    }
    return Failed(path, Damaged(decoded.detail));
}

std::vector<std::uint8_t> ExpandToRgba(std::size_t pixelCount, int channels,
                                       const std::vector<std::uint8_t>& values) {
    std::vector<std::uint8_t> rgba(pixelCount * 4);
    const std::uint8_t* in = values.data();
    std::uint8_t* out = rgba.data();
    for (std::size_t i = 0; i < pixelCount; ++i, in += channels, out += 4) {
        if (channels < 3) {
            out[0] = out[1] = out[2] = in[0];
            out[3] = channels == 2 ? in[1] : 255;
        } else {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = channels == 4 ? in[3] : 255;
        }
    }
    return rgba;
}

// Tells a damaged file of a known kind from a file of no kind OpenImageIO knows: the reader
// that its ending (or a look at its first bytes) names still recognises the file's signature.
// The marks at the start of the formats the program reads (Targa has none).
bool HasKnownSignature(std::span<const std::uint8_t> head) {
    const auto startsWith = [&](std::string_view mark) {
        return head.size() >= mark.size() &&
               std::equal(mark.begin(), mark.end(), head.begin(),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    using namespace std::string_view_literals;
    for (const std::string_view mark :
         {"\x89PNG\r\n\x1a\n"sv, "\xFF\xD8\xFF"sv, "8BPS"sv, "BM"sv, "II*\0"sv, "MM\0*"sv,
          "\x76\x2F\x31\x01"sv, "#?RADIANCE"sv, "#?RGBE"sv, "GIF8"sv}) {
        if (startsWith(mark)) {
            return true;
        }
    }
    return false;
}

std::string WhyOpenFailed(ImageLibrary& library, const fs::path& path, const std::string& message,
                          std::span<const std::uint8_t> head) {
    if (HasKnownSignature(head)) {
        // A reader that cannot even open a file with its format's mark (a truncated PSD) has
        // met a damaged file, not an unknown one.
        (void)library.TakeGlobalError();
        return Damaged(message);
    }
    const bool recognised = library.IsValidFile(path.string());
    (void)library.TakeGlobalError();
    return recognised ? Damaged(message) : UnknownFormat();
}

// Rows decoded per call to the library when the file is not tiled: small enough that a large
// image reports its progress in many steps, large enough that the calls cost nothing.
constexpr int kDecodeBandRows = 32;
// Where decoding a floating-point image ends in its percent; the rest renders it to 8 bits.
constexpr int kFloatDecodedPercent = 40;

// Decodes the whole first image into `data` (channels 0 to `channels`, as `type`, tightly
// packed) a band of rows at a time, in file order: a row of tiles for tiled files, a few
// scanlines for the others. `progress` hears the percent of rows decoded after each band.
bool DecodeInBands(ImageInputFile& input, int channels, PixelType type, void* data,
                   const std::function<void(int percent)>& progress) {
    const ImageLayout& spec = input.Layout();
    const int band = spec.tileWidth > 0 ? std::max(spec.tileHeight, 1) : kDecodeBandRows;
    const std::size_t rowBytes = static_cast<std::size_t>(spec.width) *
                                 static_cast<std::size_t>(channels) * PixelTypeSize(type);
    for (int first = 0; first < spec.height; first += band) {
        const int rows = std::min(band, spec.height - first);
        const int y0 = spec.y + first;
        void* rowsData =
            static_cast<std::uint8_t*>(data) + rowBytes * static_cast<std::size_t>(first);
        const bool read =
            spec.tileWidth > 0
                ? input.ReadTiles(spec.x, spec.x + spec.width, y0, y0 + rows, spec.z, spec.z + 1, 0,
                                  channels, type, rowsData)
                : input.ReadScanlines(y0, y0 + rows, spec.z, 0, channels, type, rowsData);
        if (!read) {
            return false;
        }
        if (progress) {
            progress(static_cast<int>(100LL * (first + rows) / spec.height));
        }
    }
    return true;
}

// Decodes an opened file; `libraryLines` holds what the libraries printed meanwhile.
ImageFileReadResult ReadOpened(ImageInputFile& file, const fs::path& path,
                               const std::function<void(int percent)>& progress,
                               const StderrCapture& libraryLines) {
    ImageInputFile* input = &file;
    const ImageLayout spec = input->Layout();
    const int channels = std::min(spec.channels, 4);
    if (spec.width < 1 || spec.height < 1 || channels < 1) {
        (void)input->TakeError();
        return Failed(path, Damaged("the header gives no pixels"));
    }
    if (spec.deep || spec.depth > 1) {
        (void)input->TakeError();
        return Failed(path, "unsupported kind of image (deep or volume data)");
    }
    const bool floating = HoldsFloatingPoint(spec, channels);
    const std::int64_t maxPixels = floating ? kMaxFloatImagePixels : kMaxImagePixels;
    if (!IsWithinImageLimits(spec.width, spec.height, maxPixels)) {
        (void)input->TakeError();
        return Failed(path, "the image is too large (" +
                                ImageLimitText(spec.width, spec.height, maxPixels) + ")");
    }

    const std::size_t pixelCount = static_cast<std::size_t>(spec.width) * spec.height;
    const std::size_t valueCount = pixelCount * static_cast<std::size_t>(channels);
    RgbaImage image;
    image.width = spec.width;
    image.height = spec.height;
    bool read = false;
    if (floating) {
        // Rendering to 8 bits takes about as long as decoding (measured on an 8192 x 4096 EXR:
        // 10 s and 15 s on a busy machine): the two share the percent.
        ProgressPhases whole(progress);
        std::vector<float> values(valueCount);
        read = DecodeInBands(*input, channels, PixelType::Float, values.data(),
                             whole.Phase(0, kFloatDecodedPercent));
        if (read && !input->HasError()) {
            image.pixels = RenderFloatImage(spec.width, spec.height, channels, values,
                                            whole.Phase(kFloatDecodedPercent, 100));
        }
    } else {
        std::vector<std::uint8_t> values(valueCount);
        read = DecodeInBands(*input, channels, PixelType::UInt8, values.data(), progress);
        if (read && !input->HasError()) {
            image.pixels = ExpandToRgba(pixelCount, channels, values);
        }
    }
    // Some readers (JPEG) fill in what is missing from a truncated file, report success and
    // leave only a message behind: that is damage too.
    const std::string message = FirstLine(input->TakeError());
    input->Close();
    (void)input->TakeError();
    if (!read || !message.empty() || !image.IsConsistent()) {
        return Failed(path, Damaged(message.empty() ? FirstLine(libraryLines.Text()) : message));
    }
    return ImageFileReadResult{Status::Ok(), std::move(image)};
}

ImageFileReadResult ReadWithOpenImageIo(const fs::path& path, std::span<const std::uint8_t> head,
                                        const std::function<void(int percent)>& progress) {
    // The libraries under OpenImageIO print complaints of their own ("libpng error: ...");
    // they belong in the one message of a failed load, not on the terminal before it.
    const StderrCapture libraryLines;
    if (std::unique_ptr<ImageInputFile> exr = OpenExrDirectly(path)) {
        ImageFileReadResult direct = ReadOpened(*exr, path, progress, libraryLines);
        if (direct.status.ok()) {
            return direct;
        }
        // The library words what is wrong with the file, as it always has.
    }
    std::string missing;
    ImageLibrary* library = LoadImageLibrary(&missing);
    if (!library) {
        return Failed(path, missing);
    }
    // Colours as the file holds them: no premultiplication by alpha.
    auto input = library->Create(path.string(), true);
    if (!input) {
        return Failed(path,
                      WhyOpenFailed(*library, path, FirstLine(library->TakeGlobalError()), head));
    }
    // Readers tried before the right one (a PNG named .jpg) may have left messages behind.
    (void)library->TakeGlobalError();
    return ReadOpened(*input, path, progress, libraryLines);
}

}  // namespace

std::string PngChunkProblem(const fs::path& path) {
    constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[8] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes) ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes)) {
        return {};
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return {};
    }
    // Each chunk: 4 bytes of length, 4 of type, the data, 4 of checksum; IEND ends the list.
    for (std::uintmax_t at = 8; at + 8 <= size;) {
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
            return {};
        }
        const std::uintmax_t length = (std::uintmax_t{bytes[0]} << 24) |
                                      (std::uintmax_t{bytes[1]} << 16) |
                                      (std::uintmax_t{bytes[2]} << 8) | std::uintmax_t{bytes[3]};
        if (length > size - at - 8) {
            return "a PNG chunk of " + std::to_string(length) +
                   " bytes runs past the end of the file";
        }
        if (std::equal(bytes + 4, bytes + 8, "IEND")) {
            break;
        }
        at += 12 + length;
    }
    return {};
}

ImageFileReadResult ReadImageFile(const fs::path& path,
                                  const std::function<void(int percent)>& progress) {
    if (const std::string reason = UnreadableFileReason(path); !reason.empty()) {
        return Failed(path, reason == "does not exist"
                                ? "the file does not exist"
                                : "the file is unreadable (it " + reason + ")");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Failed(path, "the file is unreadable");
    }
    const std::vector<std::uint8_t> head = ReadFirstBytes(in, kHeadBytes);
    in.close();
    if (head.empty()) {
        return Failed(path, Damaged("the file is empty"));
    }
    try {
        const bool namedPcx = HasPcxEnding(path);
        if (namedPcx || LooksLikePcx(head)) {
            PcxDecodeResult decoded;
            ImageFileReadResult pcx = ReadPcxFile(path, decoded);
            // A file that only looked like PCX may still be something else (a Targa header can
            // start with the same bytes).
            if (pcx.status.ok() || (namedPcx && decoded.problem != PcxProblem::NotPcx)) {
                return pcx;
            }
            ImageFileReadResult other = ReadWithOpenImageIo(path, head, progress);
            return other.status.ok() || namedPcx ? std::move(other) : std::move(pcx);
        }
        if (const std::string problem = PngChunkProblem(path); !problem.empty()) {
            return Failed(path, Damaged(problem));
        }
        if (LooksLikeBmp(head)) {
            bool useLibrary = false;
            ImageFileReadResult bmp = ReadBmpFile(path, head, useLibrary);
            if (!useLibrary) {
                return bmp;
            }
        }
        return ReadWithOpenImageIo(path, head, progress);
    } catch (const std::bad_alloc&) {
        return Failed(path, "not enough memory to decode the image");
    } catch (const std::exception& e) {
        return Failed(path, Damaged(e.what()));
    }
}

}  // namespace hv
