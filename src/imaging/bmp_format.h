#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/rgba_image.h"

namespace hv {

/// What the headers of a Windows bitmap (BMP) file say.
struct BmpLayout {
    int width = 0;
    int height = 0;        ///< always positive; see topDown
    bool topDown = false;  ///< rows stored from the top (a negative height in the file)
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;       ///< 0 none, 1 RLE8, 2 RLE4, 3 bit fields, ...
    std::uint32_t dataOffset = 0;        ///< where the pixel data starts in the file
    std::vector<std::uint32_t> palette;  ///< 0xRRGGBB per entry, for 1 to 8 bits per pixel
};

/// The verdict on a BMP file's headers.
enum class BmpVerdict {
    Ok,           ///< the headers are sound and the data is long enough (RLE: see below)
    NotBmp,       ///< no "BM" mark
    Unsupported,  ///< a kind of BMP the program does not read (JPEG or PNG inside)
    Damaged,      ///< an unknown compression code, impossible values, data cut short
};

struct BmpInspection {
    BmpVerdict verdict = BmpVerdict::NotBmp;
    std::string detail;  ///< why, for the user, without the file name
    BmpLayout layout;
};

/// Whether the bytes start with the BMP mark "BM".
bool LooksLikeBmp(std::span<const std::uint8_t> head);

/// Checks the headers in `head` (the first bytes of the file, at least the headers and the
/// colour table: 2048 bytes suffice) against the file's real size: a known compression code,
/// sizes and bit depths that fit together, a colour table that is complete, and, for
/// uncompressed data, pixel data long enough for every row. Run-length encoded data is checked
/// by DecodeBmpRle. The input is untrusted; nothing is allocated on the strength of its values.
BmpInspection InspectBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize);

/// The outcome of DecodeBmpRle.
struct BmpRleResult {
    RgbaImage image;
    std::string problem;  ///< empty on success; otherwise why the data is damaged
};

/// Decodes run-length encoded pixel data (compression 1 with 8 bits, 2 with 4 bits per pixel;
/// `data` starts at the layout's dataOffset) through the layout's colour table into RGBA
/// (alpha 255). Pixels that the data skips (by a delta or an early end) take colour 0. An
/// end-of-line after the last row, runs that reach past the end of a row and a missing
/// end-of-bitmap mark are tolerated; data that ends before the last row is reached, a colour
/// index outside the table and an unknown escape are damage. The size must have been checked
/// against the image limits by the caller.
BmpRleResult DecodeBmpRle(const BmpLayout& layout, std::span<const std::uint8_t> data);

}  // namespace hv
