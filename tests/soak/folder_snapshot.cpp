/*
 * Records every file under a folder as a map from its relative path to its size, modification time
 * and, when asked, an FNV-1a hash of its bytes. CompareSnapshots then lists the entries that
 * differ between two such maps, so one snapshot taken before a run and one taken after show what
 * the run changed on disk.
 */
#include "folder_snapshot.h"

#include <fstream>

namespace hv::soak {
namespace fs = std::filesystem;
namespace {

std::uint64_t HashOfFile(const fs::path& file) {
    // FNV-1a, 64 bits: enough to notice a change.
    std::uint64_t hash = 14695981039346656037ull;
    std::ifstream in(file, std::ios::binary);
    char buffer[65536];
    // read fails on the last, partial chunk, but gcount still holds that chunk's length, so the
    // chunk is hashed before the next call ends the loop. A file that cannot be opened hashes to
    // the starting value.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ std::uint8_t(buffer[i])) * 1099511628211ull;
        }
    }
    return hash;
}

}  // namespace

FileStamp StampOfFile(const fs::path& file, bool hashContent) {
    FileStamp stamp;
    std::error_code error;
    // Errors are not checked here. With an error_code, a failure gives file_size's (uintmax_t)-1
    // and last_write_time's minimum time, and these are still compared as a stamp.
    stamp.size = fs::file_size(file, error);
    stamp.modified = fs::last_write_time(file, error).time_since_epoch().count();
    if (hashContent) {
        stamp.hash = HashOfFile(file);
    }
    return stamp;
}

FolderSnapshot TakeSnapshot(const fs::path& root, bool hashContent) {
    FolderSnapshot snapshot;
    std::error_code error;
    // An absent root sets error, so the loop never runs and the snapshot is empty.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        // symlink_status keeps links from being followed. Entries that are neither folders nor
        // regular files keep a stamp of zeros.
        const fs::file_status status = entry.symlink_status(error);
        if (error || fs::is_directory(status)) {
            continue;
        }
        FileStamp stamp;
        if (fs::is_regular_file(status)) {
            stamp = StampOfFile(entry.path(), hashContent);
        }
        // generic_string writes '/' on every platform, so the keys look the same whatever
        // separator the system uses.
        snapshot[fs::relative(entry.path(), root, error).generic_string()] = stamp;
    }
    return snapshot;
}

std::vector<std::string> CompareSnapshots(const FolderSnapshot& before,
                                          const FolderSnapshot& after) {
    std::vector<std::string> differences;
    // Both maps are ordered by name, so removals and changes come out in name order, followed by
    // the additions.
    for (const auto& [name, stamp] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            differences.push_back("removed " + name);
        } else if (!(found->second == stamp)) {
            differences.push_back("changed " + name);
        }
    }
    for (const auto& [name, stamp] : after) {
        if (!before.contains(name)) {
            differences.push_back("added " + name);
        }
    }
    return differences;
}

}  // namespace hv::soak
