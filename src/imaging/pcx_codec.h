#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "imaging/rgba_image.h"

namespace hv {

/// Why a PCX file could not be decoded.
enum class PcxProblem {
    None,         ///< decoded
    NotPcx,       ///< the first byte is not the ZSoft mark 0x0A
    Unsupported,  ///< a PCX kind this codec does not read (e.g. 2 bits in 3 planes)
    TooLarge,     ///< the header declares more than the image limits (image_limits.h)
    Damaged,      ///< impossible header values, missing palette, data that ends early
};

/// The outcome of DecodePcx: the image, or the problem and a short description of it for the
/// user ("the pixel data ends early (line 12 of 300)"), without the file name.
struct PcxDecodeResult {
    PcxProblem problem = PcxProblem::None;
    std::string detail;
    RgbaImage image;
    bool ok() const { return problem == PcxProblem::None; }
};

/// Whether the first bytes look like a PCX header (mark 0x0A, version 0-5, encoding 0 or 1,
/// 1, 2, 4 or 8 bits per pixel). Used to recognise PCX files by content, whatever their name.
bool LooksLikePcx(std::span<const std::uint8_t> bytes);

/// Decodes a whole PCX file held in memory. The input is untrusted: every header value is
/// checked, and the declared size is refused before any pixel memory is allocated when it
/// exceeds the image limits or when the data could not possibly hold it (RLE expands at most
/// 63 bytes per 2). Reads run-length encoded (and raw) files of these kinds:
/// - 8 bits in 3 or 4 planes: RGB, or RGBA;
/// - 8 bits in 1 plane with the 256-colour palette (0x0C + 768 bytes) at the end of the file;
/// - 1, 2 or 4 bits in 1 to 4 planes (at most 4 bits per pixel together): colours from the
///   16-entry header palette; 1 bit in 1 plane is black and white.
/// A run that goes on past the last line is cut off there. Alpha is 255 except for 4 planes.
PcxDecodeResult DecodePcx(std::span<const std::uint8_t> bytes);

/// Encodes width x height RGBA pixels (row-major) as a 24-bit PCX (version 5, 3 planes of 8 bits,
/// run-length encoded, each plane line padded to an even byte count). Alpha is dropped. Returns
/// nothing when the size is below 1 or above 65534 in either direction (the format's 16-bit
/// fields) or `rgba` does not hold width * height * 4 bytes.
std::optional<std::vector<std::uint8_t>> EncodePcx24(int width, int height,
                                                     std::span<const std::uint8_t> rgba);

}  // namespace hv
