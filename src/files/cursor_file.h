#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hv {

/// One image of a Windows cursor file (".cur"): its size in pixels, the hotspot (the pixel that
/// is the pointer's position, counted from the image's top-left corner) and where its picture
/// lies in the file.
struct CursorImageEntry {
    int width = 0;   ///< 1-256 (the file writes 256 as 0)
    int height = 0;  ///< 1-256, likewise
    int hotspotX = 0;
    int hotspotY = 0;
    std::uint32_t dataSize = 0;
    std::uint32_t dataOffset = 0;
};

/// The directory at the start of a cursor file, or why it is not a usable one.
struct CursorDirectory {
    std::vector<CursorImageEntry> entries;  ///< at least one on success
    std::string error;                      ///< empty on success
    bool ok() const { return error.empty(); }
};

/// Reads the directory of a cursor file held in `bytes`, which come from disk and are checked as
/// untrusted input: the header must say "cursor" (type 2; an icon's directory has no hotspot),
/// hold at least one image, and every image must lie wholly inside the file, after the
/// directory, with its hotspot inside the image. The pictures themselves are not decoded.
CursorDirectory ParseCursorDirectory(std::span<const std::uint8_t> bytes);

/// The largest cursor file read (a 256 x 256 32-bit cursor needs about 270 KB).
inline constexpr std::size_t kMaxCursorFileBytes = 1024 * 1024;

/// The bytes of a cursor file, or why they could not be read.
struct CursorFileBytes {
    std::vector<std::uint8_t> bytes;
    std::string error;  ///< empty on success; names the file
    bool ok() const { return error.empty(); }
};

/// Reads a whole cursor file, refusing a missing file, an unreadable one and one larger than
/// `maxBytes` before anything is allocated for it.
CursorFileBytes ReadCursorFileBytes(const std::filesystem::path& file,
                                    std::size_t maxBytes = kMaxCursorFileBytes);

}  // namespace hv
