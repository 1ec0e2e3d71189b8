#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

/// Writes `content` to `path` atomically: into a temporary file beside it, flushed, then renamed
/// over the old file. A failure at any point leaves the previous file exactly as it was.
/// Returns an empty string on success, otherwise a message that names the file and the reason.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

/// The outcome of reading a text file as untrusted input.
struct TextFileLines {
    std::vector<std::string> lines;  ///< without their CR LF or LF ends
    std::string error;               ///< empty on success
    bool ok() const { return error.empty(); }
};

/// Reads a text file line by line, accepting CR LF and LF ends. Refuses files larger than
/// `maxBytes` and files that hold NUL bytes (binary data) with a message naming the file, so no
/// caller ever allocates on the strength of an unchecked size.
TextFileLines ReadTextFileLines(const std::filesystem::path& path, std::size_t maxBytes);

/// Joins lines with CR LF after every line, the last one included: the line ends of every text
/// file the program writes.
std::string JoinWithCrLf(const std::vector<std::string>& lines);

}  // namespace hv
