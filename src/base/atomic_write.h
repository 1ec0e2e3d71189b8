#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

/// Writes `content` to `path` so that a failure, or the process being killed at any moment,
/// leaves the previous file exactly as it was. Every file the program writes goes through here.
///
/// - A symbolic link is followed (through any chain of links) and its target is written; the link
///   stays a link.
/// - A target that exists but is no regular file (a folder, a device, a FIFO, a socket) is
///   refused: nothing is written to or in place of it.
/// - A read-only target (its owner's write bit is clear, or the user may not write it) is
///   refused with "... is read-only."; it is not replaced.
/// - Otherwise the content goes into a new temporary file beside the target,
///   ".NAME.tmp<process id>-<number>", which is flushed to the disk, given the old file's
///   permission bits (and owner, where the system allows) and then renamed over the target.
/// - Temporaries of the same target left behind by a process that is no longer running (a
///   program that was killed during a save) are removed first. Only files of exactly that name
///   pattern, which are regular files, and whose process is gone, are touched.
///
/// Returns an empty string on success, otherwise a message that names the file and the reason.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

/// Why WriteFileAtomically(path, ...) would refuse to write `path` without trying (a link loop,
/// a target that is no regular file, a read-only target), in its words; empty when it would try.
/// Lets a caller refuse before long work whose result could not be saved.
std::string WriteRefusal(const std::filesystem::path& path);

/// The file WriteFileAtomically(path, ...) would write: the end of the chain of symbolic links
/// that starts at `path` (also when that end does not exist yet), or `path` itself. A chain that
/// cannot be followed (a loop) gives `path`.
std::filesystem::path WrittenFile(const std::filesystem::path& path);

/// When `entry` (a file name) is a temporary of WriteFileAtomically whose process is no longer
/// running, the name of the file it was meant to replace; otherwise nullopt.
std::optional<std::string> StaleTemporaryTarget(std::string_view entry);

/// For tests only: called with the temporary file's path and the target after the temporary has
/// been written and before it replaces the target (a test stops or kills the process there).
/// Empty: none.
void SetAtomicWriteHookForTests(
    std::function<void(const std::filesystem::path& temporary, const std::filesystem::path& target)>
        hook);

}  // namespace hv
