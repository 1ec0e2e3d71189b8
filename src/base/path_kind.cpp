/*
 * Turns stat results into short phrases for user messages. FileKindName names the type of a file
 * that is not regular. UnreadableFileReason follows links and turns a failed stat, or a target
 * that is not regular, into a reason. SymbolicLinkRefusal examines the path itself rather than its
 * target.
 */
#include "base/path_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace hv {

std::string FileKindName(unsigned mode) {
    // Masking with S_IFMT keeps only the file-type field, so permission bits never affect the
    // match.
    switch (mode & S_IFMT) {
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO (named pipe)";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
#ifdef S_IFSOCK
        case S_IFSOCK:
            return "a socket";
#endif
        default:
            break;
    }
    return "not a regular file";
}

std::string UnreadableFileReason(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // stat follows symbolic links, so a link to a regular file counts as readable, and a loop
        // of links shows up here as ELOOP.
        switch (errno) {
            case ENOENT:
                return "does not exist";
            case ENOTDIR:
                return "does not exist (a part of the path is no folder)";
            case ELOOP:
                return "lies in a loop of symbolic links";
            case ENAMETOOLONG:
                return "is longer than the system allows";
            case EACCES:
                return "cannot be reached (permission denied)";
            default:
                return "cannot be reached (" + std::string(std::strerror(errno)) + ")";
        }
    }
    if (S_ISREG(info.st_mode)) {
        return {};
    }
    const std::string kind = FileKindName(info.st_mode);
    // The fallback phrase is no noun, so it gets no ", not a file" suffix: "is not a regular
    // file", but "is a folder, not a file".
    return kind == "not a regular file" ? "is " + kind : "is " + kind + ", not a file";
}

std::string SymbolicLinkRefusal(const std::filesystem::path& path, std::string_view what) {
    struct stat info {};
    // lstat looks at the link itself; a path that is missing or is not a link gives no refusal.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return {};
    }
    return std::string(what) + " \"" + path.string() + "\" is a symbolic link";
}

}  // namespace hv
