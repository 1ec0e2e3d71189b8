/*
 * Replaces a file's content through a fresh temporary in the same folder that is written, flushed
 * to disk and then renamed over the file, so the old content stays until the new one is whole. The
 * path is first followed through its symbolic links (FinalTarget), so a link keeps pointing at the
 * replaced file. Anything not a regular file, and read-only files, are refused before any write.
 * Temporaries left by processes that no longer run are removed first. Errors come back as text,
 * and an empty string means success.
 */
#include "base/atomic_write.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "base/path_kind.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// With this bound, a chain gets at most 41 lstat checks before it counts as a loop.
constexpr int kMaxLinkHops = 40;

using Hook = std::function<void(const fs::path&, const fs::path&)>;

// Empty unless SetAtomicWriteHookForTests set it; WriteFileAtomically calls it between closing the
// temporary and the rename.
Hook& TheHook() {
    static Hook hook;
    return hook;
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string SystemReason() {
    return std::strerror(errno);
}

/// The file a write to `path` lands in: `path` itself, or the end of its chain of symbolic
/// links. `error` is set when the chain cannot be followed.
fs::path FinalTarget(const fs::path& path, std::string& error) {
    // Each hop reads one link; a relative link is resolved against the folder of the link holding
    // it, so "a -> sub/b" in /x gives /x/sub/b.
    fs::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return current;  // a new file (or a dangling link's new target)
            }
            error = "Cannot write " + Quoted(path) + ": " + SystemReason() + ".";
            return {};
        }
        if (!S_ISLNK(info.st_mode)) {
            return current;
        }
        std::error_code linkError;
        const fs::path next = fs::read_symlink(current, linkError);
        if (linkError) {
            error = "Cannot write " + Quoted(path) + ": " + linkError.message() + ".";
            return {};
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = "Cannot write " + Quoted(path) + ": it lies in a loop of symbolic links.";
    return {};
}

bool IsReadOnly(const fs::path& target, const struct stat& info) {
    // The owner's write bit is checked first because a root user's access() would report the file
    // writable.
    if ((info.st_mode & S_IWUSR) == 0) {
        return true;  // marked read-only, which even a root user respects here
    }
    return ::geteuid() != 0 && ::access(target.c_str(), W_OK) != 0;
}

/// The target's name and the process id in a temporary's name ".NAME.tmp<pid>-<number>".
std::optional<std::pair<std::string, long>> ParseTemporaryName(std::string_view entry) {
    // rfind takes the last ".tmp", so a name that itself holds ".tmp" still parses:
    // ".a.tmp.b.tmp12-7" gives name "a.tmp.b" and pid 12.
    const std::size_t marker = entry.rfind(".tmp");
    // marker < 2 refuses an empty NAME, as in ".tmp12-7".
    if (entry.size() < 2 || entry[0] != '.' || marker == std::string_view::npos || marker < 2) {
        return std::nullopt;
    }
    const std::string_view rest = entry.substr(marker + 4);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) {
        return std::nullopt;
    }
    // Only the first dash is exempt, so "12-7-8" fails on its second dash.
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) {
            return std::nullopt;
        }
    }
    long pid = 0;
    const auto [end, problem] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (problem != std::errc() || pid <= 0) {
        return std::nullopt;
    }
    return std::make_pair(std::string(entry.substr(1, marker - 1)), pid);
}

bool ProcessIsGone(long pid) {
    // A number above pid_t's range cannot be a running process; the check also keeps the cast from
    // wrapping.
    if (pid > static_cast<long>(std::numeric_limits<pid_t>::max())) {
        return true;
    }
    // EPERM means the process exists but belongs to someone else, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
    std::error_code error;
    std::vector<fs::path> stale;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        std::error_code statusError;
        // The prefix test is a cheap filter; comparing the parsed name keeps ".a.tmp" from
        // claiming ".ab.tmp5-1". symlink_status keeps links out of the removal.
        if (entry.starts_with("." + name + ".tmp") && StaleTemporaryTarget(entry) == name &&
            fs::is_regular_file(it->symlink_status(statusError))) {
            stale.push_back(it->path());
        }
    }
    // Removal waits until the listing ends, so the folder is not changed under the iterator.
    for (const fs::path& path : stale) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

/// Creates a fresh temporary beside `target`; never opens an existing file or follows a link.
int CreateTemporary(const fs::path& target, fs::path& temporary) {
    std::random_device device;
    const std::string stem =
        "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target.parent_path() / (stem + std::to_string(device() % 1000000));
        // O_EXCL and O_NOFOLLOW make open fail on any existing entry, link or not; 0666 is still
        // reduced by the process's umask.
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name collision is retried; any other failure returns -1 with errno still set for
        // the caller's message.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the content, so the rest is sent again until nothing is
        // left.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void KeepOwnerAndMode(int fd, const struct stat& old) {
    // Where the system allows it: a root user keeps the file's owner, others at least its group.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // When the owner cannot be changed, only the group is tried.
        if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // the temporary keeps the writer's group
        }
    }
    (void)::fchmod(fd, old.st_mode & 0777);
}

}  // namespace

// Returns the target's name only for a well-formed temporary whose process is gone; a live
// writer's temporary is left alone.
std::optional<std::string> StaleTemporaryTarget(std::string_view entry) {
    const auto parsed = ParseTemporaryName(entry);
    if (!parsed || !ProcessIsGone(parsed->second)) {
        return std::nullopt;
    }
    return parsed->first;
}

// Falls back to the given path when the link chain cannot be followed.
fs::path WrittenFile(const fs::path& path) {
    std::string error;
    fs::path target = FinalTarget(path, error);
    return error.empty() ? target : path;
}

void SetAtomicWriteHookForTests(Hook hook) {
    TheHook() = std::move(hook);
}

std::string WriteRefusal(const fs::path& path) {
    std::string error;
    const fs::path target = FinalTarget(path, error);
    if (!error.empty()) {
        return error;
    }
    struct stat old {};
    // A target that cannot be stat'ed, such as one not yet created, is not refused.
    if (::stat(target.c_str(), &old) != 0) {
        return {};
    }
    if (!S_ISREG(old.st_mode)) {
        return Quoted(path) + " is " + FileKindName(old.st_mode) +
               ", not a file; nothing was written.";
    }
    if (IsReadOnly(target, old)) {
        return Quoted(path) + " is read-only.";
    }
    return {};
}

std::string WriteFileAtomically(const fs::path& path, std::string_view content) {
    std::string error;
    const fs::path target = FinalTarget(path, error);
    if (!error.empty()) {
        return error;
    }
    struct stat old {};
    // A new file skips the kind and read-only checks and takes no owner or mode from an old one.
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        return Quoted(path) + " is " + FileKindName(old.st_mode) +
               ", not a file; nothing was written.";
    }
    if (exists && IsReadOnly(target, old)) {
        return Quoted(path) + " is read-only.";
    }

    // Runs before the temporary is created, so this call's own temporary is never a candidate.
    RemoveStaleTemporaries(target.parent_path(), target.filename().string());
    fs::path temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        return "Cannot create a file in the folder of " + Quoted(path) + ": " + SystemReason() +
               ".";
    }
    // The owner and mode are set after the content but before fsync, so the flush covers them too.
    bool written = WriteAll(fd, content);
    if (written && exists) {
        KeepOwnerAndMode(fd, old);
    }
    written = written && ::fsync(fd) == 0;
    const int closed = ::close(fd);
    if (!written || closed != 0) {
        // errno is captured before unlink, which may overwrite it.
        const std::string reason = SystemReason();
        ::unlink(temporary.c_str());
        return "Cannot write " + Quoted(path) + ": " + reason + ".";
    }
    if (TheHook()) {
        TheHook()(temporary, target);
    }
    // The temporary lies in the target's folder, so rename stays within one file system and
    // replaces the target in a single step.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = SystemReason();
        ::unlink(temporary.c_str());
        return "Cannot replace " + Quoted(path) + ": " + reason + ".";
    }
    return {};
}

}  // namespace hv
