/*
 * Validates a BMP file's headers against its real size and expands run-length encoded pixels into
 * an RGBA image. InspectBmp reads the file and info headers from the first bytes and rejects
 * impossible sizes, depths and compression codes. It reads the colour table into
 * BmpLayout::palette and, for uncompressed data, checks that every padded row fits. DecodeBmpRle
 * takes that layout, relying on InspectBmp having limited RLE to 8 bits (code 1) or 4 bits (code
 * 2) with bottom-up rows and a colour table.
 */
#include "imaging/bmp_format.h"

#include <algorithm>
#include <cstdlib>

namespace hv {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;

// Little-endian read of four bytes at `at`; the caller has checked that they lie inside `b`. The
// bytes 36 00 00 00 give 54.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

BmpInspection Verdict(BmpVerdict verdict, std::string detail) {
    BmpInspection inspection;
    inspection.verdict = verdict;
    inspection.detail = std::move(detail);
    return inspection;
}

BmpInspection Damaged(std::string detail) {
    return Verdict(BmpVerdict::Damaged, std::move(detail));
}

bool IsKnownDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> head) {
    return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

BmpInspection InspectBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    if (!LooksLikeBmp(head)) {
        return Verdict(BmpVerdict::NotBmp, "no BMP mark");
    }
    // The info header's size sits at bytes 14 to 17, so at least 18 bytes must be present, both in
    // `head` and in the file.
    if (head.size() < kFileHeaderBytes + 4 || fileSize < kFileHeaderBytes + 4) {
        return Damaged("the file ends inside its header");
    }
    BmpLayout layout;
    layout.dataOffset = U32(head, 10);
    const std::uint32_t infoSize = U32(head, kFileHeaderBytes);
    const bool core = infoSize == 12;  // the old OS/2 header: 16-bit sizes, 3-byte colours
    // Only the 12-byte core header or one of at least 40 bytes is accepted; every field read below
    // lies within the first 40.
    if (!core && infoSize < 40) {
        return Damaged("the header size " + std::to_string(infoSize) + " is not a BMP's");
    }
    // Nothing past 124 bytes of info header is read, so `head` need hold no more than that even
    // when infoSize is larger.
    const std::size_t infoEnd =
        kFileHeaderBytes + (core ? 12 : std::min<std::uint32_t>(infoSize, 124));
    if (infoSize > 124 && infoSize > fileSize) {
        return Damaged("the header size " + std::to_string(infoSize) + " is not a BMP's");
    }
    if (head.size() < infoEnd || fileSize < kFileHeaderBytes + infoSize) {
        return Damaged("the file ends inside its header");
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t colours = 0;
    if (core) {
        // Core sizes are unsigned 16-bit, so a core bitmap is never top-down.
        width = U16(head, 18);
        height = U16(head, 20);
        layout.bitsPerPixel = U16(head, 24);
    } else {
        width = static_cast<std::int32_t>(U32(head, 18));
        height = static_cast<std::int32_t>(U32(head, 22));
        layout.bitsPerPixel = U16(head, 28);
        layout.compression = U32(head, 30);
        colours = U32(head, 46);
    }
    // INT32_MIN is refused because its absolute value, 2147483648, does not fit in the int height.
    if (width < 1 || height == 0 || height == INT32_MIN) {
        return Damaged("the header gives no pixels (" + std::to_string(width) + " x " +
                       std::to_string(height) + ")");
    }
    layout.topDown = height < 0;
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(std::llabs(height));

    switch (layout.compression) {
        case 0:  // none
        case 3:  // bit fields
        case 6:  // bit fields with alpha
            break;
        case 1:
        case 2:
            // RLE runs only over palette indices of the matching width: code 1 requires 8 bits per
            // pixel, code 2 requires 4.
            if (layout.bitsPerPixel != (layout.compression == 1 ? 8 : 4)) {
                return Damaged("run-length compression " + std::to_string(layout.compression) +
                               " with " + std::to_string(layout.bitsPerPixel) + " bits per pixel");
            }
            // DecodeBmpRle places rows bottom-up, so a top-down run-length bitmap is refused.
            if (layout.topDown) {
                return Damaged("run-length encoded rows stored from the top");
            }
            break;
        case 4:
        case 5:
            return Verdict(BmpVerdict::Unsupported,
                           layout.compression == 4 ? "a JPEG inside a BMP" : "a PNG inside a BMP");
        default:
            return Damaged("unknown compression code " + std::to_string(layout.compression));
    }
    if (!IsKnownDepth(layout.bitsPerPixel)) {
        return Damaged(std::to_string(layout.bitsPerPixel) + " bits per pixel");
    }

    std::uint64_t tableStart = kFileHeaderBytes + infoSize;
    // A 40-byte header keeps its bit-field masks after it: three of 4 bytes, or four with alpha.
    // Larger headers hold them inside, so the colour table starts straight after the info header.
    if (infoSize == 40 && (layout.compression == 3 || layout.compression == 6)) {
        tableStart += layout.compression == 3 ? 12 : 16;  // the channel masks
    }
    if (layout.bitsPerPixel <= 8) {
        // A depth of n bits addresses 2^n colours, e.g. 256 for 8 bits; a declared count of 0
        // means a full table.
        const std::uint32_t most = 1u << layout.bitsPerPixel;
        if (colours > most) {
            return Damaged("a colour table of " + std::to_string(colours) + " entries for " +
                           std::to_string(layout.bitsPerPixel) + " bits per pixel");
        }
        const std::uint32_t entries = colours == 0 ? most : colours;
        const std::uint32_t entryBytes = core ? 3 : 4;
        // Computed in 64 bits. For a 40-byte header at 8 bits with a full table: 14 + 40 + 256 × 4
        // = 1078.
        const std::uint64_t tableEnd = tableStart + std::uint64_t{entries} * entryBytes;
        if (tableEnd > fileSize || tableEnd > head.size()) {
            return Damaged("the colour table is cut short");
        }
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = static_cast<std::size_t>(tableStart) + i * entryBytes;
            // Entries are stored as blue, green, red (then a spare byte unless core), packed here
            // as 0xRRGGBB.
            layout.palette.push_back(static_cast<std::uint32_t>(head[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(head[at + 1]) << 8 | head[at]);
        }
        tableStart = tableEnd;
    }
    // The pixel data may start no earlier than byte 26 and no later than the end of the file,
    // which also keeps the subtraction below from wrapping.
    if (layout.dataOffset < kFileHeaderBytes + std::min<std::uint32_t>(infoSize, 12) ||
        layout.dataOffset > fileSize) {
        return Damaged("the pixel data would start at byte " + std::to_string(layout.dataOffset) +
                       " of " + std::to_string(fileSize));
    }
    // Run-length data has no fixed size, so its length is checked while decoding.
    if (layout.compression != 1 && layout.compression != 2) {
        // Rows are padded to whole 4-byte words: 3 pixels at 24 bits are 72 bits, and (72 + 31) /
        // 32 × 4 = 12 bytes.
        const std::uint64_t rowBytes =
            (static_cast<std::uint64_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
        const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(layout.height);
        const std::uint64_t present = fileSize - layout.dataOffset;
        if (present < needed) {
            return Damaged("the pixel data is cut short (" + std::to_string(present) + " of " +
                           std::to_string(needed) + " bytes)");
        }
    }
    BmpInspection inspection;
    inspection.verdict = BmpVerdict::Ok;
    inspection.layout = std::move(layout);
    return inspection;
}

BmpRleResult DecodeBmpRle(const BmpLayout& layout, std::span<const std::uint8_t> data) {
    BmpRleResult result;
    const bool four = layout.compression == 2;
    const std::size_t width = static_cast<std::size_t>(layout.width);
    const std::size_t height = static_cast<std::size_t>(layout.height);
    // Zero-filled, so pixels that a delta or an early end skip keep index 0.
    std::vector<std::uint8_t> indices(width * height, 0);
    const std::size_t colours = layout.palette.size();

    std::size_t x = 0;
    std::size_t row = 0;  // counted from the bottom, as the data runs
    std::size_t at = 0;
    bool bad = false;
    // Stores one index at the current position, flipping the bottom-up row into top-down order:
    // with height 4, data row 0 lands in image row 3. An index beyond the colour table is flagged
    // even when the pixel itself is dropped.
    const auto put = [&](std::uint8_t index) {
        if (index >= colours) {
            bad = true;
        }
        if (row < height && x < width) {
            indices[(height - 1 - row) * width + x] = index;
        }
        ++x;  // pixels past the end of a row are dropped
    };
    bool ended = false;
    // Stops at the end-of-bitmap mark or once the row reaches the height, so an end-of-line after
    // the last row ends decoding without reading further.
    while (!ended && row < height) {
        if (at + 2 > data.size()) {
            result.problem = "the pixel data is cut short (row " + std::to_string(row + 1) +
                             " of " + std::to_string(height) + ")";
            return result;
        }
        const std::uint8_t count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run
            for (int i = 0; i < count; ++i) {
                // At 4 bits a run alternates the high and low nibble: count 5 with value 0x12
                // gives 1, 2, 1, 2, 1.
                put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0F)
                         : value);
            }
        } else if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            ended = true;
        } else if (value == 2) {  // delta
            if (at + 2 > data.size()) {
                result.problem = "the pixel data is cut short (row " + std::to_string(row + 1) +
                                 " of " + std::to_string(height) + ")";
                return result;
            }
            // A delta may move past the last row, which ends the loop; pixels beyond the row's end
            // are dropped by `put`.
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {  // `value` literal pixels, padded to an even number of bytes
            // 4-bit literals pack two pixels a byte, rounded up: 5 pixels take 3 bytes.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > data.size()) {
                result.problem = "the pixel data is cut short (row " + std::to_string(row + 1) +
                                 " of " + std::to_string(height) + ")";
                return result;
            }
            for (int i = 0; i < value; ++i) {
                const std::uint8_t byte = data[at + static_cast<std::size_t>(four ? i / 2 : i)];
                put(four ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
            }
            // Skips the pad byte after an odd byte count: 3 bytes advance `at` by 4.
            at += bytes + (bytes % 2);
        }
        // Checked after each command, so decoding stops at the command holding the first bad
        // index.
        if (bad) {
            result.problem =
                "a colour index beyond the colour table of " + std::to_string(colours) + " entries";
            return result;
        }
    }
    result.image.width = layout.width;
    result.image.height = layout.height;
    result.image.pixels.resize(width * height * 4);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::uint32_t colour = layout.palette.empty() ? 0 : layout.palette[indices[i]];
        result.image.pixels[i * 4] = static_cast<std::uint8_t>(colour >> 16);
        result.image.pixels[i * 4 + 1] = static_cast<std::uint8_t>(colour >> 8);
        result.image.pixels[i * 4 + 2] = static_cast<std::uint8_t>(colour);
        result.image.pixels[i * 4 + 3] = 255;
    }
    return result;
}

}  // namespace hv
