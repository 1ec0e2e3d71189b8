/*
 * Validates the directory of a Windows cursor file from raw bytes, and reads such a file from disk
 * with a size cap. ParseCursorDirectory checks the header, then each 16-byte entry in turn, and
 * stops at the first bad one with a message naming it. ReadCursorFileBytes refuses missing,
 * unreadable or oversized files before allocating. Its bytes are what the parser is meant to take.
 */
#include "files/cursor_file.h"

#include <fstream>
#include <system_error>

namespace hv {
namespace {

// The header holds three 16-bit fields: reserved, type and image count.
constexpr std::size_t kHeaderBytes = 6;
// Within an entry: width at 0, height at 1, hotspot at 4 and 6, data size at 8, data offset at 12.
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint16_t kCursorType = 2;

// Little-endian, e.g. bytes 0x02 0x00 read as 2.
std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(Read16(bytes, at)) |
           (static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16);
}

/// The directory stores sizes in one byte each, 0 standing for 256.
int ImageSide(std::uint8_t stored) {
    return stored == 0 ? 256 : stored;
}

CursorDirectory Failure(std::string message) {
    CursorDirectory directory;
    directory.error = std::move(message);
    return directory;
}

}  // namespace

CursorDirectory ParseCursorDirectory(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes) {
        return Failure("the file is too short for a cursor header");
    }
    if (Read16(bytes, 0) != 0 || Read16(bytes, 2) != kCursorType) {
        return Failure("the file is no cursor file");
    }
    const std::size_t count = Read16(bytes, 4);
    if (count == 0) {
        return Failure("the cursor file holds no image");
    }
    // Count is at most 65535, so the end is at most 6 + 65535 * 16 = 1048566 and cannot overflow.
    const std::size_t directoryEnd = kHeaderBytes + count * kEntryBytes;
    if (directoryEnd > bytes.size()) {
        return Failure("the cursor file's directory runs past its end");
    }
    CursorDirectory directory;
    directory.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeaderBytes + i * kEntryBytes;
        CursorImageEntry entry;
        entry.width = ImageSide(bytes[at]);
        entry.height = ImageSide(bytes[at + 1]);
        entry.hotspotX = Read16(bytes, at + 4);
        entry.hotspotY = Read16(bytes, at + 6);
        entry.dataSize = Read32(bytes, at + 8);
        entry.dataOffset = Read32(bytes, at + 12);
        const std::string which = "cursor image " + std::to_string(i + 1);
        // Compared as differences so that no sum of two file values can overflow.
        if (entry.dataSize == 0 || entry.dataOffset < directoryEnd ||
            entry.dataOffset > bytes.size() || entry.dataSize > bytes.size() - entry.dataOffset) {
            return Failure(which + " lies outside the file");
        }
        // Hotspots are zero-based, so a 32-pixel-wide image allows x from 0 to 31.
        if (entry.hotspotX >= entry.width || entry.hotspotY >= entry.height) {
            return Failure(which + " has its hotspot outside the image");
        }
        directory.entries.push_back(entry);
    }
    return directory;
}

CursorFileBytes ReadCursorFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    CursorFileBytes result;
    std::error_code error;
    // The error_code overloads report failures instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        result.error = "The cursor file " + file.string() + " does not exist";
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        result.error = "The cursor file " + file.string() + " cannot be read";
        return result;
    }
    // Checked before the resize below, so an oversized file never causes an allocation.
    if (size > maxBytes) {
        result.error = "The cursor file " + file.string() + " is too large to be a cursor";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    result.bytes.resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(result.bytes.data()),
                        static_cast<std::streamsize>(size))) {
        // On a failed read the bytes are emptied, so only a successful result carries data.
        result.bytes.clear();
        result.error = "The cursor file " + file.string() + " cannot be read";
    }
    return result;
}

}  // namespace hv
