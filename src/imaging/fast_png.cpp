#include "imaging/fast_png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace hv {
namespace {

// What libpng's callbacks reach: libpng is C and leaves by longjmp, so nothing here has a
// destructor, and C++ exceptions never cross it.
struct Sink {
    std::vector<unsigned char>* bytes = nullptr;
    bool outOfMemory = false;
    char message[200] = {};
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
    }
    if (sink->outOfMemory) {
        png_error(png, "not enough memory to encode the image");
    }
}

void Flush(png_structp) {}

void Fail(png_structp png, png_const_charp text) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::strncpy(sink->message, text, sizeof sink->message - 1);
    png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// Between setjmp and the last libpng call only plain data lives here, so that a longjmp skips
// no destructor.
bool Encode(png_structp png, png_infop info, int width, int height, const std::uint8_t* rgba) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The image library writes the image's origin, here 0, 0.
    png_set_oFFs(png, info, 0, 0, PNG_OFFSET_PIXEL);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // the rows' fourth byte is left out
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgba + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool EncodeFastPng(int width, int height, std::span<const std::uint8_t> rgba,
                   std::vector<unsigned char>& bytes, std::string& message) {
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        message = "there is no image to save";
        return false;
    }
    Sink sink;
    sink.bytes = &bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Fail, Warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        message = "not enough memory to encode the image";
        return false;
    }
    png_set_write_fn(png, &sink, Append, Flush);
    const bool encoded = Encode(png, info, width, height, rgba.data());
    png_destroy_write_struct(&png, &info);
    if (!encoded) {
        message = sink.message[0] != '\0' ? sink.message : "the image could not be encoded";
    }
    return encoded;
}

}  // namespace hv
