/*
 * Encodes an RGBA buffer into a complete file image in memory, and only then hands the bytes to
 * WriteFileAtomically. WriteImageFile checks the buffer size and bit depth, decides whether alpha
 * is kept, and then picks one encoder: the PCX codec, the libpng fast path for opaque fast PNGs,
 * or the loaded image library through EncodeWithOpenImageIo, whose writer name comes from
 * OpenImageIoFormat. An allocation failure while encoding becomes a save error instead of escaping
 * as an exception.
 */
#include "imaging/image_file_writer.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "imaging/fast_png.h"
#include "imaging/image_library_loader.h"
#include "imaging/pcx_codec.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// Every failure message starts with the quoted path and ends with a period, e.g. Cannot save
// "a.png": there is no image to save.
Status SaveError(const fs::path& path, const std::string& why) {
    return Status::Error("Cannot save \"" + path.string() + "\": " + why + ".");
}

// Maps a file type to the library's writer name. PCX, and any value outside the enum, yields
// nullopt, which sends WriteImageFile to its PCX or unknown-type branch.
std::optional<const char*> OpenImageIoFormat(ImageFileType type) {
    switch (type) {
        case ImageFileType::Jpeg:
            return "jpeg";
        case ImageFileType::Png:
            return "png";
        case ImageFileType::Tiff:
            return "tiff";
        case ImageFileType::Tga:
            return "targa";
        case ImageFileType::Bmp:
            return "bmp";
        case ImageFileType::Pcx:
            break;
    }
    return std::nullopt;
}

bool HoldsAlpha(ImageFileType type) {
    return type == ImageFileType::Png || type == ImageFileType::Tiff ||
           type == ImageFileType::Tga || type == ImageFileType::Bmp;
}

// Reads every fourth byte from index 3 on, which is each pixel's alpha. For 8 bytes it checks
// indexes 3 and 7, and it stops at the first value below 255.
bool AnyTranslucentPixel(std::span<const std::uint8_t> rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return true;
        }
    }
    return false;
}

// Keeps the text up to the first newline, or all of it when there is none, since find then returns
// npos.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Encodes through an in-memory stream, so that nothing reaches the disk before the whole file
// has been produced.
Status EncodeWithOpenImageIo(const fs::path& path, const char* format, int width, int height,
                             int channels, std::span<const std::uint8_t> rgba, bool fast,
                             std::vector<unsigned char>& bytes) {
    std::string missing;
    ImageLibrary* library = LoadImageLibrary(&missing);
    if (!library) {
        return SaveError(path, missing);
    }
    // pixelBytes stays 4 because the source buffer is always RGBA, even when only 3 channels are
    // requested.
    EncodeRequest request;
    request.format = format;
    request.path = path.string();
    request.width = width;
    request.height = height;
    request.channels = channels;
    request.type = PixelType::UInt8;
    request.pixels = rgba.data();
    request.pixelBytes = 4;
    // The pixels carry straight alpha; without this the writers would divide by alpha.
    request.intAttributes.emplace_back("oiio:UnassociatedAlpha", 1);
    if (std::string_view(format) == "jpeg") {
        request.stringAttributes.emplace_back("Compression", "jpeg:95");
    }
    if (fast && std::string_view(format) == "png") {
        request.intAttributes.emplace_back("png:compressionLevel", 1);
        request.intAttributes.emplace_back("png:filter", 8);  // PNG_FILTER_NONE
    }
    if (std::string_view(format) == "tiff") {
        // An Exif directory written through a stream comes out broken with this OpenImageIO.
        request.intAttributes.emplace_back("tiff:write_exif", 0);
    }
    const EncodeOutcome outcome = library->Encode(request, bytes);
    if (!outcome.writerFound) {
        return SaveError(
            path, "no " + std::string(format) + " writer (" + FirstLine(outcome.message) + ")");
    }
    const std::string message = FirstLine(outcome.message);
    // A non-empty library message fails the save even when the writer reports success. A failed
    // write with no message gets a generic reason.
    if (!outcome.written || !message.empty()) {
        return SaveError(path, message.empty() ? "the image could not be encoded" : message);
    }
    return Status::Ok();
}

}  // namespace

Status WriteImageFile(const fs::path& path, int width, int height,
                      std::span<const std::uint8_t> rgba, ImageFileType type, int bitsPerPixel,
                      bool fast) {
    // For 3 x 2 pixels the buffer must be exactly 24 bytes. The products are taken in size_t, so
    // large dimensions do not overflow int.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return SaveError(path, "there is no image to save");
    }
    if (bitsPerPixel != 0 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        return SaveError(path, std::to_string(bitsPerPixel) +
                                   " bits per pixel are not supported (0, 24 or 32 are)");
    }
    // Alpha is kept only by formats that hold it. A JPEG asked for 32 bits still gets 3 channels,
    // and with 0 bits a PNG whose one pixel has alpha 254 gets 4.
    const bool withAlpha = HoldsAlpha(type) &&
                           (bitsPerPixel == 32 || (bitsPerPixel == 0 && AnyTranslucentPixel(rgba)));

    std::vector<unsigned char> bytes;
    try {
        if (type == ImageFileType::Pcx) {
            // PCX ignores bitsPerPixel and withAlpha. The codec returns nothing when the image is
            // too large for the format.
            std::optional<std::vector<std::uint8_t>> pcx = EncodePcx24(width, height, rgba);
            if (!pcx) {
                return SaveError(path, "PCX files hold at most 65534 x 65534 pixels");
            }
            bytes = std::move(*pcx);
        } else if (fast && type == ImageFileType::Png && !withAlpha) {
            // The file the library would write, without loading it: a library run writes a
            // picture for every map, and a run on EXR maps otherwise never needs the library.
            std::string why;
            if (!EncodeFastPng(width, height, rgba, bytes, why)) {
                return SaveError(path, why);
            }
        } else if (const std::optional<const char*> format = OpenImageIoFormat(type)) {
            Status encoded = EncodeWithOpenImageIo(path, *format, width, height, withAlpha ? 4 : 3,
                                                   rgba, fast, bytes);
            if (!encoded.ok()) {
                return encoded;
            }
        } else {
            return SaveError(path, "unknown file type " + std::to_string(static_cast<int>(type)));
        }
    } catch (const std::bad_alloc&) {
        return SaveError(path, "not enough memory to encode the image");
    }

    // Runs only after encoding succeeded, so a failure above never touches the file on disk. The
    // returned message is empty on success.
    const std::string failure = WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!failure.empty()) {
        return Status::Error(failure);
    }
    return Status::Ok();
}

}  // namespace hv
