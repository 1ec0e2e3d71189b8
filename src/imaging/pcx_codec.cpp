/*
 * Reads PCX images into 8-bit RGBA and writes 24-bit run-length-encoded PCX, both wholly in
 * memory. DecodePcx validates the 128-byte header and sorts the image into one of three kinds:
 * 8-bit true colour, 256 colours with a palette at the end, or up to 4 bits a pixel with a palette
 * in the header. Before it allocates, it refuses sizes beyond the image limits and data too short
 * to decode that many lines. LineDecoder then yields one scanline at a time, holding every plane,
 * and each pixel is built from the planes and palette. EncodePcx24 writes a header and feeds each
 * row's R, G and B planes through AppendEncodedLine.
 */
#include "imaging/pcx_codec.h"

#include <algorithm>
#include <cstring>

#include "imaging/image_limits.h"

namespace hv {
namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint8_t kManufacturer = 0x0A;
constexpr std::uint8_t kPaletteMark = 0x0C;
constexpr std::size_t kPaletteSize = 768;
// A run's count lives in the low 6 bits of a byte whose top two bits are set, so 63 is the longest
// run.
constexpr int kMaxRun = 63;
// The header stores side minus 1 in 16 bits, and lines are padded to an even length; a width of
// 65535 would need 65536 bytes a line, which does not fit.
constexpr int kMaxEncodableSide = 65534;

// The caller must ensure at + 1 is in range; DecodePcx reads fields only after checking for a full
// header.
int ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

void WriteLe16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

PcxDecodeResult Failure(PcxProblem problem, std::string detail) {
    PcxDecodeResult result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

enum class PcxKind { TrueColour, Palette256, Palette16 };

/// Pulls decoded bytes out of the (possibly run-length encoded) pixel data. A run may go on
/// from one line into the next, as some writers do.
class LineDecoder {
  public:
    LineDecoder(std::span<const std::uint8_t> data, bool encoded)
        : data_(data), encoded_(encoded) {}

    /// Fills the whole line; false when the data ends first.
    bool Fill(std::span<std::uint8_t> line) {
        std::size_t at = 0;
        while (at < line.size()) {
            if (runLeft_ > 0) {
                const std::size_t count = std::min<std::size_t>(runLeft_, line.size() - at);
                std::memset(line.data() + at, runValue_, count);
                at += count;
                runLeft_ -= static_cast<int>(count);
                continue;
            }
            if (position_ >= data_.size()) {
                return false;
            }
            const std::uint8_t code = data_[position_++];
            // A byte with both top bits set is a count, and the next byte is the value: 0xC5 0x20
            // gives five 0x20 bytes. A count of 0 (0xC0) consumes two bytes and writes nothing.
            // Unencoded data treats every byte as a literal.
            if (encoded_ && (code & 0xC0) == 0xC0) {
                // A count byte with no value after it means the data is cut short.
                if (position_ >= data_.size()) {
                    return false;
                }
                runValue_ = data_[position_++];
                runLeft_ = code & 0x3F;
            } else {
                line[at++] = code;
            }
        }
        return true;
    }

  private:
    std::span<const std::uint8_t> data_;
    bool encoded_;
    std::size_t position_ = 0;
    std::uint8_t runValue_ = 0;
    int runLeft_ = 0;
};

// Runs are capped at 63 and never cross the line's end. For example, {7, 7, 7, 200} becomes 0xC3
// 0x07 0xC1 0xC8, because 200 has both top bits set.
void AppendEncodedLine(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
    std::size_t at = 0;
    while (at < line.size()) {
        const std::uint8_t value = line[at];
        std::size_t run = 1;
        while (at + run < line.size() && line[at + run] == value && run < kMaxRun) {
            ++run;
        }
        // A lone byte with both top bits set would read as a run count, so it becomes a run of 1.
        if (run > 1 || (value & 0xC0) == 0xC0) {
            out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        }
        out.push_back(value);
        at += run;
    }
}

}  // namespace

// Looks only at the first four bytes: manufacturer, version (0 or 2 to 5), encoding (0 or 1) and
// bits (1, 2, 4 or 8). Planes and sizes are not checked, so a true answer does not promise that
// DecodePcx succeeds.
bool LooksLikePcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != kManufacturer) {
        return false;
    }
    const std::uint8_t version = bytes[1];
    const std::uint8_t encoding = bytes[2];
    const std::uint8_t bits = bytes[3];
    return version <= 5 && version != 1 && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

PcxDecodeResult DecodePcx(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes[0] != kManufacturer) {
        return Failure(PcxProblem::NotPcx, "not a PCX file");
    }
    if (bytes.size() < kHeaderSize) {
        return Failure(PcxProblem::Damaged, "the file is shorter than the 128-byte PCX header");
    }
    const int version = bytes[1];
    const int encoding = bytes[2];
    const int bits = bytes[3];
    const int planes = bytes[65];
    if (version > 5) {
        return Failure(PcxProblem::Unsupported, "PCX version " + std::to_string(version));
    }
    if (encoding > 1) {
        return Failure(PcxProblem::Unsupported, "PCX encoding " + std::to_string(encoding));
    }

    PcxKind kind;
    if (bits == 8 && (planes == 3 || planes == 4)) {
        kind = PcxKind::TrueColour;
    } else if (bits == 8 && planes == 1) {
        kind = PcxKind::Palette256;
    } else if ((bits == 1 || bits == 2 || bits == 4) && planes >= 1 && bits * planes <= 4) {
        kind = PcxKind::Palette16;
    } else {
        return Failure(PcxProblem::Unsupported, "PCX images with " + std::to_string(bits) +
                                                    " bits per pixel in " + std::to_string(planes) +
                                                    " planes");
    }

    const int xMin = ReadLe16(bytes, 4);
    const int yMin = ReadLe16(bytes, 6);
    const int xMax = ReadLe16(bytes, 8);
    const int yMax = ReadLe16(bytes, 10);
    if (xMax < xMin || yMax < yMin) {
        return Failure(PcxProblem::Damaged, "the header gives an impossible image size");
    }
    // The coordinates are inclusive: xMin 0 and xMax 639 give a width of 640.
    const std::int64_t width = static_cast<std::int64_t>(xMax) - xMin + 1;
    const std::int64_t height = static_cast<std::int64_t>(yMax) - yMin + 1;
    if (!IsWithinImageLimits(width, height)) {
        return Failure(PcxProblem::TooLarge, ImageLimitText(width, height));
    }
    // The line length is given per plane and must hold width times bits bits; 640 pixels of 1 bit
    // need at least 80 bytes. This also keeps every bit index below within the line.
    const std::int64_t bytesPerLine = ReadLe16(bytes, 66);
    if (bytesPerLine * 8 < width * bits) {
        return Failure(PcxProblem::Damaged, "the header gives " + std::to_string(bytesPerLine) +
                                                " bytes per line for " + std::to_string(width) +
                                                " pixels");
    }

    std::size_t dataEnd = bytes.size();
    if (kind == PcxKind::Palette256) {
        // The file's last 769 bytes must be the 0x0C mark and 256 RGB triples; the pixel data
        // stops before the mark.
        if (bytes.size() < kHeaderSize + 1 + kPaletteSize ||
            bytes[bytes.size() - kPaletteSize - 1] != kPaletteMark) {
            return Failure(PcxProblem::Damaged,
                           "the 256-colour palette at the end of the file is missing");
        }
        dataEnd = bytes.size() - kPaletteSize - 1;
    }
    const std::span<const std::uint8_t> data = bytes.subspan(kHeaderSize, dataEnd - kHeaderSize);

    // Refuse before allocating: the declared lines must fit the image limits and the data must
    // be long enough to hold them even at the best possible compression.
    const std::int64_t lineBytes = bytesPerLine * planes;
    // The bound equals the bytes of the largest RGBA image. At most 65535 × 4 bytes a line times
    // 16384 lines, it cannot overflow int64.
    const std::int64_t decodedBytes = lineBytes * height;
    if (decodedBytes > 4 * kMaxImagePixels) {
        return Failure(PcxProblem::TooLarge, ImageLimitText(width, height) + " (lines of " +
                                                 std::to_string(lineBytes) + " bytes)");
    }
    const std::int64_t dataBytes = static_cast<std::int64_t>(data.size());
    // Two encoded bytes give at most 63 decoded bytes, and an odd leftover byte gives one literal;
    // 10 data bytes can yield at most 315. Unencoded data gives one byte per byte.
    const std::int64_t mostDecodable =
        encoding == 1 ? (dataBytes / 2) * kMaxRun + dataBytes % 2 : dataBytes;
    if (decodedBytes > mostDecodable) {
        return Failure(PcxProblem::Damaged,
                       "the pixel data ends early (the file is too short for " +
                           std::to_string(width) + " x " + std::to_string(height) + " pixels)");
    }

    const std::uint8_t* palette =
        kind == PcxKind::Palette256 ? bytes.data() + dataEnd + 1 : bytes.data() + 16;
    const bool blackAndWhite = kind == PcxKind::Palette16 && bits * planes == 1;

    PcxDecodeResult result;
    RgbaImage& image = result.image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width * height * 4));
    // One scanline holds every plane in turn, and plane p starts at p times bytesPerLine; padding
    // past the width is decoded but never read.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    LineDecoder decoder(data, encoding == 1);
    const std::size_t stride = static_cast<std::size_t>(bytesPerLine);
    const int mask = (1 << bits) - 1;

    for (std::int64_t y = 0; y < height; ++y) {
        if (!decoder.Fill(line)) {
            return Failure(PcxProblem::Damaged, "the pixel data ends early (line " +
                                                    std::to_string(y + 1) + " of " +
                                                    std::to_string(height) + ")");
        }
        std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y * width * 4);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x, out += 4) {
            // The planes are R, G, B and, with four planes, alpha; with three, alpha is opaque.
            if (kind == PcxKind::TrueColour) {
                out[0] = line[x];
                out[1] = line[stride + x];
                out[2] = line[2 * stride + x];
                out[3] = planes == 4 ? line[3 * stride + x] : 255;
                continue;
            }
            int index = 0;
            if (kind == PcxKind::Palette256) {
                index = line[x];
            } else {
                // Pixels are packed from the high bits down. With 2 bits, x = 5 sits at bitOffset
                // 10: byte 1, shift 4. Each plane adds the next group of bits, so with 1 bit in 4
                // planes the index is b0 | b1 << 1 | b2 << 2 | b3 << 3.
                const std::size_t bitOffset = x * static_cast<std::size_t>(bits);
                const int shift = 8 - bits - static_cast<int>(bitOffset % 8);
                for (int plane = 0; plane < planes; ++plane) {
                    const std::uint8_t packed = line[plane * stride + bitOffset / 8];
                    index |= ((packed >> shift) & mask) << (plane * bits);
                }
            }
            if (blackAndWhite) {
                // A 1-bit image ignores the palette: index 0 is black and 1 is white.
                const std::uint8_t level = index != 0 ? 255 : 0;
                out[0] = out[1] = out[2] = level;
            } else {
                out[0] = palette[index * 3];
                out[1] = palette[index * 3 + 1];
                out[2] = palette[index * 3 + 2];
            }
            out[3] = 255;
        }
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> EncodePcx24(int width, int height,
                                                     std::span<const std::uint8_t> rgba) {
    // Refuses sizes the header cannot store and an rgba span that is not exactly width × height ×
    // 4 bytes. Alpha is dropped, since only three planes are written.
    if (width < 1 || height < 1 || width > kMaxEncodableSide || height > kMaxEncodableSide ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return std::nullopt;
    }
    // Lines are padded to an even length: width 5 gives 6. The padding byte stays 0 because
    // planeLine starts zero-filled and only the first width bytes are ever set.
    const int bytesPerLine = width + (width & 1);
    std::vector<std::uint8_t> out(kHeaderSize, 0);
    out[0] = kManufacturer;
    out[1] = 5;  // version 3.0 and later: 24-bit and 256-colour images
    out[2] = 1;  // run-length encoded
    out[3] = 8;
    // xMin and yMin stay 0 from the zero-filled header, so the maxima are side minus 1.
    WriteLe16(out, 8, width - 1);
    WriteLe16(out, 10, height - 1);
    // Both resolutions are written as 72.
    WriteLe16(out, 12, 72);
    WriteLe16(out, 14, 72);
    out[65] = 3;
    WriteLe16(out, 66, bytesPerLine);
    WriteLe16(out, 68, 1);  // colour palette interpretation
    // Reserves room for the unencoded size only as a hint; a line of bytes with both top bits set
    // encodes to twice its length, and the vector then grows.
    out.reserve(kHeaderSize + static_cast<std::size_t>(height) * 3 * bytesPerLine);

    std::vector<std::uint8_t> planeLine(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        // Each row is written as its R, then G, then B plane, the order DecodePcx reads for true
        // colour.
        for (int channel = 0; channel < 3; ++channel) {
            for (int x = 0; x < width; ++x) {
                planeLine[x] = row[x * 4 + channel];
            }
            AppendEncodedLine(planeLine, out);
        }
    }
    return out;
}

}  // namespace hv
