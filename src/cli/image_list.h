#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace hv::cli {

/// The most a list file may hold: far more than the largest map library, and small enough that
/// a wrong file (a map given as the list by mistake) is refused before it is read.
inline constexpr std::size_t kMaxImageListBytes = 16 * 1024 * 1024;
/// The longest path a line may hold (the system's own limit for a path).
inline constexpr std::size_t kMaxImageListLine = 4096;

/// The images of a list file, or why it cannot be used.
struct ImageList {
    std::vector<std::filesystem::path> images;  ///< in the order of the file
    std::string error;                          ///< empty on success
    bool ok() const { return error.empty(); }
};

/// Reads a --list file: one image path a line (LF or CR LF ends), after a UTF-8 byte-order mark
/// if the file starts with one. Spaces and tabs around a path
/// are dropped; empty lines and lines whose first other character is '#' are skipped. A relative
/// path is taken from the list file's folder, so a list can be moved with its maps. The file is
/// untrusted: one that is missing, larger than kMaxImageListBytes, not text (NUL bytes) or with a
/// line longer than kMaxImageListLine is refused with the reason (and the line's number). A list
/// without any image is not an error here; the caller decides.
ImageList ReadImageList(const std::filesystem::path& file);

}  // namespace hv::cli
