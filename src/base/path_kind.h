#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hv {

/// Why `path` cannot be opened as a file for reading, in words for a message ("does not exist",
/// "is a folder", "is a FIFO (named pipe)", "is a character device", "is a block device", "is a
/// socket", "lies in a loop of symbolic links", "is longer than the system allows", "cannot be
/// reached (permission denied)", ...). Empty when it is a regular file (through any symbolic
/// links). The text follows the quoted path: "\"x.5am\" is a folder".
std::string UnreadableFileReason(const std::filesystem::path& path);

/// The kind of a file that is no regular file, as a noun phrase: "a folder", "a FIFO (named
/// pipe)", "a character device", "a block device", "a socket"; "not a regular file" for kinds
/// without a name. `mode` is a stat() st_mode.
std::string FileKindName(unsigned mode);

/// Why the program must not use `path` as one of the files or folders it keeps for itself and
/// reads and replaces without asking (the settings files, the backup images, the undo folder):
/// `path` is a symbolic link, whose target may lie anywhere, so a write through it could change
/// a file outside the program's folder. "`what` \"path\" is a symbolic link" (what: "The undo
/// folder"); empty when `path` is no symbolic link or does not exist.
std::string SymbolicLinkRefusal(const std::filesystem::path& path, std::string_view what);

/// The words that follow SymbolicLinkRefusal's in the refusal of one of the program's own files.
inline constexpr const char* kNotThroughLinks =
    ": the program does not read or replace its own files through links, so that it never "
    "changes a file outside its folder.";

}  // namespace hv
