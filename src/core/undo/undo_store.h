#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/prompter.h"
#include "base/status.h"
#include "core/sample.h"
#include "core/undo/undo_level_file.h"

namespace hv {

/// The local wall-clock time now (std::localtime).
std::tm CurrentLocalTime();
/// The user's locale from the environment, or the classic "C" locale when that cannot be made.
std::locale UserLocale();

/// The solution undo store: one text file per recorded level in a folder of its own (the
/// program folder's "SolutionUndo"), numbered as the undo and redo commands step through them.
///
/// Numbering. Levels are counted over the level files present, ordered by level number and
/// counted from 1: while the files are levels 1 ... N the file counted p is level p. Start-up
/// records level 0 into an empty store; the first change recorded after that counts the level-0
/// file as 1, deletes it and writes level 1, so undo never goes back to the start-up state.
/// Only level files ("00007.2pm", see UndoLevelFileName) count and are removed with levels;
/// other files in the folder are never counted or deleted.
///
/// Every operation creates the folder when it is missing. Level files are written atomically.
///
/// A folder that is a symbolic link or belongs to another user is not the store's own: nothing
/// in it is read, written or deleted, the first operation that meets it reports it once as a
/// non-fatal error, and SaveUndoLevel then keeps a failed LastSaveStatus (the program works on
/// without solution undo).
/// Nothing throws; failures to remove levels are reported through the prompter as a non-fatal
/// error of "Solution.RemoveUndoStates", and a failed write is kept in LastSaveStatus.
class UndoStore {
  public:
    /// Gives the local time for line 2 of every level file.
    using LocalClock = std::function<std::tm()>;

    /// `folder`: the store's folder. `version`: the program version written into every file.
    /// `prompter` is borrowed and must outlive the store. `locale` supplies the time and date
    /// formats of line 2 (the user's regional formats by default).
    UndoStore(std::filesystem::path folder, std::string version, Prompter& prompter,
              LocalClock clock = CurrentLocalTime, std::locale locale = UserLocale());

    /// Records `solution` (empty = no solution) as a level and returns the level number actually
    /// used, which the caller keeps as its current level. Callers ask for their current level
    /// + 1 (0 at start-up). A level beyond the files present, or a negative one, gives the next
    /// free number (the count of level files + 1). The levels from the one used on are deleted
    /// first (the redo branch), then the file is written. When the write fails the level number
    /// is still returned (the previous levels stay usable) and LastSaveStatus says why.
    long SaveUndoLevel(const Solution& solution, long level);

    /// The outcome of the last SaveUndoLevel's write.
    const Status& LastSaveStatus() const { return lastSaveStatus_; }

    /// Whether the file of `level` exists.
    bool UndoLevelExists(long level) const;

    /// The solution recorded as `level`, with positions rounded to whole pixels. Empty (no
    /// solution) when the file is missing, records no solution, or cannot be read (too large,
    /// binary). A damaged file gives the samples before the first damaged line (see
    /// ParseUndoLevel); ReadUndoLevel also says what is wrong with it.
    Solution LoadUndoLevel(long level) const { return ReadUndoLevel(level).solution; }

    /// LoadUndoLevel with the damage report: `problem` names the file and the line when the file
    /// cannot be read or is damaged, so a caller can tell the user and keep its solution. A
    /// missing file is no damage (the level does not exist).
    UndoLevelContent ReadUndoLevel(long level) const;

    /// Deletes the level files counted `level` or later (all of them for a level of 0 or less),
    /// read-only ones included. Returns the new current level, `level` - 1, when it did so;
    /// nullopt when `level` is beyond the files present or an error stopped it (reported as a
    /// non-fatal error; the files before the failing one are gone).
    std::optional<long> RemoveUndoStates(long level);

    /// Deletes the level files in the folder, and temporaries of level files left by a program
    /// that was killed while writing one. Nothing else: other files, sub-folders and whatever a
    /// symbolic link entry points to stay (a link named like a level goes, as a link). Always
    /// true.
    bool ClearUndoStore();

    const std::filesystem::path& folder() const { return folder_; }

  private:
    struct LevelFile {
        long level;
        std::filesystem::path path;
    };

    /// The level files present, ordered by level number.
    std::vector<LevelFile> ListLevelFiles(std::error_code& error) const;
    std::optional<std::filesystem::path> LevelPath(long level) const;
    /// Creates the folder when it is missing; an error for a refused folder.
    std::error_code EnsureFolder() const;
    /// Why the folder must not be used: it is a symbolic link or belongs to another user.
    /// Empty when it is the store's own (or does not exist yet).
    std::string FolderRefusal() const;
    /// False for a refused folder, which is reported once as a non-fatal error of `procedure`.
    bool FolderIsUsable(const char* procedure) const;
    /// "<time>   <date>" in the store's locale.
    std::string TimeStamp() const;

    std::filesystem::path folder_;
    std::string version_;
    Prompter& prompter_;
    LocalClock clock_;
    std::locale locale_;
    Status lastSaveStatus_;
    mutable bool refusalReported_ = false;
};

}  // namespace hv
