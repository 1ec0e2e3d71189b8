/*
 * Turns output paths into forms that let two names of one file be matched, and checks whether the
 * folder a file lands in accepts new files. The path form comes from std::filesystem with errors
 * swallowed, so it also works for files not yet written, while the same-file key and the folder
 * check ask POSIX stat() and access() directly.
 */
#include "cli/output_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/atomic_write.h"
#include "files/image_files.h"

namespace hv::cli {
namespace fs = std::filesystem;

fs::path ComparableTarget(const fs::path& file) {
    std::error_code error;
    // The path is made absolute first so that weakly_canonical resolves a relative name against
    // the working folder. If either step fails, the path as given is kept rather than failing.
    fs::path absolute = fs::absolute(file, error);
    if (error) {
        absolute = file;
    }
    const fs::path written = WrittenFile(absolute);
    fs::path canonical = fs::weakly_canonical(written, error);
    if (error) {
        canonical = written;
    }
    return canonical.lexically_normal();
}

std::string SameFileKey(const fs::path& file) {
    struct stat info {};
    // stat() follows symbolic links, so a link and its target get the same device:inode key, and
    // so do hard links.
    if (::stat(file.c_str(), &info) == 0) {
        // Not a path: canonical paths are absolute and start with '/'.
        return "inode " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }
    return ComparableTarget(file).string();
}

std::vector<fs::path> ExportTargets(const fs::path& file) {
    if (ExportTypeOfName(file)) {
        return {file};
    }
    fs::path bitmap = file;
    // The ending is appended, not replaced: "out.xyz" also lists "out.xyz.bmp".
    bitmap += ".bmp";
    return {file, bitmap};
}

fs::path OutputFolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::string FolderWriteProblem(const fs::path& folder) {
    const std::string quoted = "the folder \"" + folder.string() + "\"";
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // ENOENT and ENOTDIR both mean that some part of the path is missing. Any other error,
        // such as a permission error on a parent, is reported through its strerror text.
        return errno == ENOENT || errno == ENOTDIR
                   ? quoted + " does not exist"
                   : quoted + " cannot be reached (" + std::strerror(errno) + ")";
    }
    if (!S_ISDIR(info.st_mode)) {
        return quoted + " is no folder";
    }
    // The owner's write bit is checked before access(), so a root user, for whom access() would
    // succeed, still gets "is read-only".
    if ((info.st_mode & S_IWUSR) == 0) {
        return quoted + " is read-only";
    }
    // access() is skipped for root because it would grant write access regardless of the mode
    // bits.
    if (::geteuid() != 0 && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        return quoted + " cannot be written (" + std::strerror(errno) + ")";
    }
    return {};
}

}  // namespace hv::cli
