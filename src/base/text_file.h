#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_write.h"  // WriteFileAtomically, for the text file writers

namespace hv {

/// The outcome of reading a text file as untrusted input.
struct TextFileLines {
    std::vector<std::string> lines;  ///< without their CR LF or LF ends
    std::string error;               ///< empty on success
    bool ok() const { return error.empty(); }
};

/// No limit on the number of lines: the whole file is read.
inline constexpr std::size_t kAllLines = static_cast<std::size_t>(-1);

/// Reads a text file line by line, accepting CR LF and LF ends. Refuses files larger than
/// `maxBytes` and files that hold NUL bytes (binary data) with a message naming the file, so no
/// caller ever allocates on the strength of an unchecked size. A path that is no readable file
/// is refused with what it is ("does not exist", "is a folder, not a file", ...).
///
/// With `maxLines`, only the first `maxLines` lines are read (a reader whose format has a fixed
/// number of lines ignores whatever follows them); the file may then be of any size, but those
/// lines must lie within the first `maxBytes` bytes.
TextFileLines ReadTextFileLines(const std::filesystem::path& path, std::size_t maxBytes,
                                std::size_t maxLines = kAllLines);

/// Joins lines with CR LF after every line, the last one included: the line ends of every text
/// file the program writes.
std::string JoinWithCrLf(const std::vector<std::string>& lines);

}  // namespace hv
