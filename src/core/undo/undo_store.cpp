/*
 * Keeps solution undo levels as one file per level in a single folder, and refuses any folder that
 * is a symbolic link or belongs to another user. FolderRefusal judges the folder, FolderIsUsable
 * reports a refusal once, and EnsureFolder creates a missing folder. SaveUndoLevel and
 * RemoveUndoStates count levels as positions in the sorted list from ListLevelFiles, while
 * LevelPath turns a level number into its file name.
 */
#include "core/undo/undo_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "base/atomic_write.h"
#include "base/path_kind.h"
#include "base/text_file.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

constexpr const char* kRemoveProcedure = "Solution.RemoveUndoStates";
constexpr const char* kClearProcedure = "Solution.ClearUndoStore";
/// The error number of a refused folder: the system's "Path/File access error".
constexpr int kFolderRefused = 75;
/// The source named in error reports: the program, as for every error raised in its own code.
constexpr const char* kErrorSource = "HV2";

/// Deletes one file. Where the system refuses to delete a read-only file (Windows), the file is
/// made writable and deleted again.
void RemoveFile(const fs::path& path, std::error_code& error) {
    fs::remove(path, error);
    if (!error) {
        return;
    }
    std::error_code ignored;
    // symlink_status does not follow a link, so a link's target never gets its permissions
    // changed; a directory or a link keeps the first error.
    if (fs::is_regular_file(fs::symlink_status(path, ignored))) {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
        error.clear();
        fs::remove(path, error);
    }
}

}  // namespace

std::tm CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return local;
}

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // An environment naming a locale that is not installed.
        return std::locale::classic();
    }
}

UndoStore::UndoStore(fs::path folder, std::string version, Prompter& prompter, LocalClock clock,
                     std::locale locale)
    : folder_(std::move(folder)),
      version_(std::move(version)),
      prompter_(prompter),
      clock_(std::move(clock)),
      locale_(std::move(locale)) {}

std::string UndoStore::FolderRefusal() const {
    struct stat info {};
    // When lstat fails, most often because the folder does not exist yet, nothing is refused and
    // EnsureFolder creates it later.
    if (::lstat(folder_.c_str(), &info) != 0) {
        return {};  // made when it is needed
    }
    const std::string quoted = "\"" + folder_.string() + "\"";
    if (std::string refusal = SymbolicLinkRefusal(folder_, "The undo folder"); !refusal.empty()) {
        return refusal;
    }
    if (S_ISDIR(info.st_mode) && info.st_uid != ::geteuid()) {
        return "The undo folder " + quoted + " belongs to another user";
    }
    return {};
}

bool UndoStore::FolderIsUsable(const char* procedure) const {
    const std::string refusal = FolderRefusal();
    if (refusal.empty()) {
        return true;
    }
    // refusalReported_ is mutable so this const check can record that the one report was made;
    // later refusals, under any procedure, return false silently.
    if (!refusalReported_) {
        refusalReported_ = true;
        ReportNonFatalError(
            prompter_, procedure, kFolderRefused, kErrorSource,
            refusal + "; nothing in it is deleted and no undo levels are kept there.");
    }
    return false;
}

std::error_code UndoStore::EnsureFolder() const {
    if (!FolderRefusal().empty()) {
        return std::make_error_code(std::errc::permission_denied);
    }
    std::error_code error;
    fs::create_directories(folder_, error);
    return error;
}

std::optional<fs::path> UndoStore::LevelPath(long level) const {
    const std::optional<std::string> name = UndoLevelFileName(level);
    if (!name) {
        return std::nullopt;
    }
    return folder_ / *name;
}

std::vector<UndoStore::LevelFile> UndoStore::ListLevelFiles(std::error_code& error) const {
    std::vector<LevelFile> files;
    error.clear();
    // Iteration stops at the first error, which is left in error; the level files met before it
    // are still returned.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::optional<long> level = UndoLevelFromFileName(it->path().filename().string());
        std::error_code statusError;
        // Only names that parse as level files count, and a link, even one to a directory, is
        // counted as a file because symlink_status does not follow it.
        if (level && !fs::is_directory(it->symlink_status(statusError))) {
            files.push_back({*level, it->path()});
        }
    }
    // Ordered by number rather than by name, so "100000.2pm" follows "99999.2pm".
    std::sort(files.begin(), files.end(),
              [](const LevelFile& a, const LevelFile& b) { return a.level < b.level; });
    return files;
}

std::string UndoStore::TimeStamp() const {
    const std::tm now = clock_();
    std::ostringstream text;
    text.imbue(locale_);
    text << std::put_time(&now, "%X") << "   " << std::put_time(&now, "%x");
    return text.str();
}

// Example: with files for levels 1 to 5, next is 6; asking for 3 deletes the third to fifth files
// and writes 3, while asking for 9 or -1 writes 6. At start-up 0 is written; the next save asks
// for 1, next is 2, so the level-0 file is deleted first.
long UndoStore::SaveUndoLevel(const Solution& solution, long level) {
    if (!FolderIsUsable(kRemoveProcedure)) {
        // Nothing is written for a refused folder; the requested level, or 0 for a negative one,
        // is returned unchanged.
        lastSaveStatus_ = Status::Error(FolderRefusal() + "; the undo level was not stored.");
        return level >= 0 ? level : 0;
    }
    (void)EnsureFolder();
    std::error_code error;
    // A listing error is not checked: only the files counted before it decide next.
    const long next = static_cast<long>(ListLevelFiles(error).size()) + 1;
    const long used = level >= 0 && level < next ? level : next;
    // The redo branch goes whether or not the removal succeeds; a failure has been reported.
    (void)RemoveUndoStates(used);

    const std::string message = WriteFileAtomically(
        *LevelPath(used), FormatUndoLevel(solution, used, TimeStamp(), version_));
    lastSaveStatus_ = message.empty() ? Status::Ok() : Status::Error(message);
    return used;
}

bool UndoStore::UndoLevelExists(long level) const {
    if (EnsureFolder()) {
        return false;
    }
    const std::optional<fs::path> path = LevelPath(level);
    std::error_code error;
    return path && fs::is_regular_file(*path, error);
}

UndoLevelContent UndoStore::ReadUndoLevel(long level) const {
    if (!UndoLevelExists(level)) {
        return {};
    }
    // UndoLevelExists only returns true when LevelPath gave a path, so this dereference has a
    // value.
    const fs::path path = *LevelPath(level);
    const TextFileLines file = ReadTextFileLines(path, kMaxUndoLevelFileBytes);
    if (!file.ok()) {
        return {{}, file.error};
    }
    UndoLevelContent content = ParseUndoLevel(file.lines);
    if (!content.problem.empty()) {
        // The parser's problem text is wrapped with the file's path; a read error above passes
        // through unchanged.
        content.problem =
            "The undo level file \"" + path.string() + "\" is damaged: " + content.problem + ".";
    }
    return content;
}

std::optional<long> UndoStore::RemoveUndoStates(long level) {
    const auto report = [this](const std::error_code& error, const fs::path& path) {
        ReportNonFatalError(prompter_, kRemoveProcedure, error.value(), kErrorSource,
                            error.message() + " (" + path.string() + ")");
    };
    if (!FolderIsUsable(kRemoveProcedure)) {
        return std::nullopt;
    }
    if (const std::error_code error = EnsureFolder()) {
        report(error, folder_);
        return std::nullopt;
    }
    std::error_code error;
    const std::vector<LevelFile> files = ListLevelFiles(error);
    if (error) {
        report(error, folder_);
        return std::nullopt;
    }
    const long count = static_cast<long>(files.size());
    // Example: with 5 level files, a level of 6 or more returns nullopt, deletes nothing and
    // reports nothing.
    if (level >= count + 1) {
        return std::nullopt;
    }
    // Positions start at 1, so a level of 0 or less deletes every file yet still returns level -
    // 1, e.g. -1 for 0.
    for (long p = std::max(level, 1L); p <= count; ++p) {
        const fs::path& path = files[static_cast<std::size_t>(p - 1)].path;
        RemoveFile(path, error);
        if (error) {
            report(error, path);
            return std::nullopt;
        }
    }
    return level - 1;
}

bool UndoStore::ClearUndoStore() {
    if (!FolderIsUsable(kClearProcedure)) {
        // A refused folder is reported once and left untouched, and the call still answers true.
        return true;
    }
    (void)EnsureFolder();
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // StaleTemporaryTarget names the file a leftover temporary was meant to become; the
        // temporary counts as ours when that name is a level file's.
        const std::optional<std::string> temporaryOf = StaleTemporaryTarget(name);
        const bool ours = UndoLevelFromFileName(name).has_value() ||
                          (temporaryOf && UndoLevelFromFileName(*temporaryOf).has_value());
        std::error_code statusError;
        const fs::file_type type = it->symlink_status(statusError).type();
        // A link is removed as a link: what it points to is never touched.
        if (ours && (type == fs::file_type::regular || type == fs::file_type::symlink)) {
            files.push_back(it->path());
        }
    }
    // Deleting after the listing keeps the iteration off a changing folder.
    for (const fs::path& path : files) {
        std::error_code ignored;
        RemoveFile(path, ignored);
    }
    return true;
}

}  // namespace hv
