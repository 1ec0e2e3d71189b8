#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hv::soak {

/// What is known of one file: its size, its modification time and (when asked for) a hash of
/// its bytes.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t hash = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// Every file under a folder (not following symbolic links), by its path relative to it. Folders
/// themselves are not listed; a symbolic link is listed as a file of size 0.
using FolderSnapshot = std::map<std::string, FileStamp>;

/// The stamp of one regular file.
FileStamp StampOfFile(const std::filesystem::path& file, bool hashContent);

/// The files under `root` now; an absent folder gives an empty snapshot. `hashContent` reads
/// every byte (slower, and sure even when a write kept the size and the time).
FolderSnapshot TakeSnapshot(const std::filesystem::path& root, bool hashContent);

/// What differs between two snapshots of the same folder, one line per file ("changed x",
/// "added y", "removed z"); empty when nothing does.
std::vector<std::string> CompareSnapshots(const FolderSnapshot& before,
                                          const FolderSnapshot& after);

}  // namespace hv::soak
