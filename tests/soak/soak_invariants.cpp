/*
 * Checks the main window after each soak command, and the files around the run, turning every
 * broken rule into a Violation named by its invariant. CheckWindow runs the size checks, then
 * CheckSamples, CheckUndoStore and CheckMode, all appending to one shared list, so a single step
 * can report several invariants at once. TakeFileBaseline snapshots the protected folders once,
 * before the first step, in both stamp and hash form. CheckFiles later compares fresh snapshots
 * with whichever form `hashContent` picks, and filters the changes in the soak's own folder by the
 * step's save targets.
 */
#include "soak_invariants.h"

#include <QAction>
#include <algorithm>
#include <cmath>

#include "core/sample.h"
#include "core/undo/undo_level_file.h"
#include "window/main/image_buffer_view.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/widgets/window_geometry.h"

namespace hv::soak {
namespace fs = std::filesystem;
namespace {

// Upper bound on the solution's size: more samples than this is reported as "samples-inside" even
// when every one lies inside the image.
constexpr std::size_t kMostSamples = 32767;

/// The delivered assets beside the program (the build folder holds programs besides them,
/// which other builds may rewrite).
FolderSnapshot AssetSnapshot(const fs::path& assets, bool hashContent) {
    // Keys from the three folders carry their folder as a prefix ("Artwork/" + name), so equal
    // names in different folders never collide.
    FolderSnapshot snapshot;
    for (const char* folder : {"Artwork", "Cursors", "Spectra"}) {
        for (const auto& [name, stamp] : TakeSnapshot(assets / folder, hashContent)) {
            snapshot[std::string(folder) + "/" + name] = stamp;
        }
    }
    // The two single files are keyed by their bare name, and an absent one leaves no entry. The
    // error_code overload makes an unreadable path count as absent instead of throwing.
    for (const char* file : {"Default.jpg", "HVHelp.pdf"}) {
        std::error_code error;
        if (fs::is_regular_file(assets / file, error)) {
            snapshot[file] = StampOfFile(assets / file, hashContent);
        }
    }
    return snapshot;
}

std::string Describe(double x, double y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Works on a copy of the solution taken once, so the size, the bounds and the menu text are all
// checked against the same samples.
void CheckSamples(MainWindow& window, std::vector<Violation>& found) {
    const Solution solution = window.GetSolution();
    const int width = window.Buffer().Width();
    const int height = window.Buffer().Height();
    if (solution.size() > kMostSamples) {
        found.push_back({"samples-inside", std::to_string(solution.size()) + " samples"});
    }
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const Sample& sample = solution[i];
        // The bounds are inclusive: with width 600, x = 599.0 passes and 599.5 fails. NaN and
        // infinity fail through isfinite before any comparison.
        const bool inside = std::isfinite(sample.x) && std::isfinite(sample.y) && sample.x >= 0 &&
                            sample.y >= 0 && sample.x <= width - 1 && sample.y <= height - 1;
        if (!inside) {
            found.push_back({"samples-inside", "sample " + std::to_string(i) + " of " +
                                                   std::to_string(solution.size()) + " at " +
                                                   Describe(sample.x, sample.y) +
                                                   " lies outside the " + std::to_string(width) +
                                                   " x " + std::to_string(height) + " image"});
            // Only the first outside sample is reported, and the menu-count check is skipped for
            // that step.
            return;  // one is enough
        }
    }
    // The item's text must be the bare count, e.g. "12", or "no solution" when the solution is
    // empty. A missing action skips this check.
    const QAction* info = window.Action("mnuSolutionInfo");
    const QString expected =
        solution.empty() ? QStringLiteral("no solution") : QString::number(solution.size());
    if (info != nullptr && info->text() != expected) {
        found.push_back({"menu-count", "the solution-info item says \"" +
                                           info->text().toStdString() + "\" with " +
                                           std::to_string(solution.size()) + " samples"});
    }
}

void CheckUndoStore(MainWindow& window, std::vector<Violation>& found) {
    const fs::path folder = window.Folder().SolutionUndoFolder();
    std::vector<long> levels;
    std::error_code error;
    // Iteration stops quietly on an error, so an unreadable or missing folder yields no levels and
    // is then reported as not counted.
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<long> level = UndoLevelFromFileName(name);
        // A name that parses as no level, or an entry that is not a regular file, is reported and
        // left out of the numbering check.
        if (!level || !it->is_regular_file()) {
            found.push_back({"undo-store", "\"" + name + "\" in the undo folder is no level file"});
            continue;
        }
        levels.push_back(*level);
    }
    std::sort(levels.begin(), levels.end());
    // A lone level 0 is accepted as it is. Otherwise the sorted levels must be exactly 1 ... N:
    // [1, 2, 3] passes, [1, 3] fails at i = 1 (3 != 2), [0, 1] fails at i = 0, and an empty list
    // fails because `counted` starts false.
    const bool startLevel = levels.size() == 1 && levels[0] == 0;
    bool counted = !levels.empty();
    for (std::size_t i = 0; i < levels.size() && !startLevel; ++i) {
        counted = counted && levels[i] == long(i) + 1;
    }
    const long current = window.CurrentUndoLevel();
    std::string files;
    for (long level : levels) {
        files += (files.empty() ? "" : ", ") + std::to_string(level);
    }
    if (!counted) {
        found.push_back({"undo-store",
                         "the level files are [" + files + "]: neither level 0 alone nor 1 ... N"});
    }
    // binary_search relies on the sort above. The current level's file is read for a problem only
    // when it exists, so a missing level gives one violation, not two.
    if (!std::binary_search(levels.begin(), levels.end(), current)) {
        found.push_back({"undo-store", "the current level " + std::to_string(current) +
                                           " has no file (levels [" + files + "])"});
    } else if (const UndoLevelContent content = window.SolutionUndo().ReadUndoLevel(current);
               !content.problem.empty()) {
        found.push_back(
            {"undo-store", "level " + std::to_string(current) + ": " + content.problem});
    }
    const ImageBuffer& buffer = window.Buffer();
    // Clamped at zero, so a negative setting allows no image undo or redo levels at all.
    const int most = std::max(0, buffer.UndoLevels());
    if (buffer.Undos() > most || buffer.Redos() > most) {
        found.push_back({"undo-store", "the image keeps " + std::to_string(buffer.Undos()) +
                                           " undo and " + std::to_string(buffer.Redos()) +
                                           " redo levels, the setting allows " +
                                           std::to_string(most)});
    }
}

void CheckMode(MainWindow& window, std::vector<Violation>& found) {
    const bool viewShown = window.BufferView()->isVisible();
    const QAction* inspect = window.Action("mnuInspect");
    const bool inspecting = inspect != nullptr && inspect->isChecked();
    // The buffer's own view may cover the viewport only with the tool "CropSelect" or with inspect
    // mode checked.
    if (viewShown && window.CurrentTool() != "CropSelect" && !inspecting) {
        found.push_back({"mode", "the image view covers the viewport with the tool \"" +
                                     window.CurrentTool() + "\" and inspect mode off"});
    }
    // Outside both modes, the five menus, three toolbars and the viewport must all be enabled.
    // Every disabled one is gathered into one comma-separated violation, and menus without an
    // action are skipped.
    if (!viewShown && !inspecting) {
        std::string disabled;
        for (const char* name : {"mnuFile", "mnuImage", "mnuFilters", "mnuSolution", "mnuHelp"}) {
            const QAction* menu = window.Action(name);
            if (menu != nullptr && !menu->isEnabled()) {
                disabled += std::string(disabled.empty() ? "" : ", ") + name;
            }
        }
        for (ToolbarKind kind :
             {ToolbarKind::FileDisplay, ToolbarKind::FiltersEffects, ToolbarKind::Solution}) {
            if (!window.Toolbar(kind)->isEnabled()) {
                disabled += std::string(disabled.empty() ? "" : ", ") +
                            window.Toolbar(kind)->objectName().toStdString();
            }
        }
        if (!window.Viewport()->isEnabled()) {
            disabled += std::string(disabled.empty() ? "" : ", ") + "Viewport";
        }
        if (!disabled.empty()) {
            found.push_back({"mode", "after the command these stay disabled: " + disabled});
        }
    }
}

}  // namespace

FileBaseline TakeFileBaseline(fs::path testData, fs::path assets, fs::path home,
                              fs::path temporary) {
    // All four snapshots are taken before the paths are moved into the baseline, since afterwards
    // the parameters are moved-from. Taking both forms lets each CheckFiles call choose stamps or
    // hashes.
    FileBaseline baseline;
    baseline.testDataStamps = TakeSnapshot(testData, false);
    baseline.testDataHashes = TakeSnapshot(testData, true);
    baseline.assetStamps = AssetSnapshot(assets, false);
    baseline.assetHashes = AssetSnapshot(assets, true);
    baseline.testData = std::move(testData);
    baseline.assets = std::move(assets);
    baseline.home = std::move(home);
    baseline.temporary = std::move(temporary);
    return baseline;
}

std::vector<Violation> CheckWindow(MainWindow& window) {
    std::vector<Violation> found;
    const ImageBuffer& buffer = window.Buffer();
    const bool full = window.Settings().completeSphere;
    // Width is always 600; height is 300 in a full dome and 150 in a half dome.
    const int height = full ? 300 : 150;
    if (buffer.Width() != 600 || buffer.Height() != height) {
        found.push_back({"image-size", "the wrapper image is " + std::to_string(buffer.Width()) +
                                           " x " + std::to_string(buffer.Height()) + " in a " +
                                           (full ? "full" : "half") + " dome"});
    }
    const QSize viewport = window.Viewport()->size();
    // The viewport is the image plus kControlBorder on every side, e.g. (600 + 2 * kControlBorder)
    // x (150 + 2 * kControlBorder) in a half dome.
    const QSize expected(600 + 2 * kControlBorder, height + 2 * kControlBorder);
    if (viewport != expected) {
        found.push_back({"viewport-size", "the viewport is " + std::to_string(viewport.width()) +
                                              " x " + std::to_string(viewport.height()) + " in a " +
                                              (full ? "full" : "half") + " dome"});
    }
    CheckSamples(window, found);
    CheckUndoStore(window, found);
    CheckMode(window, found);
    return found;
}

std::vector<Violation> CheckUndoFolderEmpty(const fs::path& undoFolder) {
    std::vector<Violation> found;
    std::error_code error;
    // Any entry at all, file or folder, is a violation. A missing folder ends the loop at once and
    // gives none.
    for (fs::directory_iterator it(undoFolder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        found.push_back({"undo-store", "\"" + it->path().filename().string() +
                                           "\" is left in the undo folder after the shutdown"});
    }
    return found;
}

std::vector<Violation> CheckFiles(const FileBaseline& baseline, const FolderSnapshot& ownBefore,
                                  const FolderSnapshot& ownAfter,
                                  const std::vector<fs::path>& saveTargets,
                                  const fs::path& ownFolder, bool hashContent) {
    std::vector<Violation> found;
    const auto report = [&found](const std::string& where,
                                 const std::vector<std::string>& differences) {
        for (const std::string& difference : differences) {
            found.push_back({"foreign-files", where + ": " + difference});
        }
    };
    report("test data",
           CompareSnapshots(hashContent ? baseline.testDataHashes : baseline.testDataStamps,
                            TakeSnapshot(baseline.testData, hashContent)));
    report("assets", CompareSnapshots(hashContent ? baseline.assetHashes : baseline.assetStamps,
                                      AssetSnapshot(baseline.assets, hashContent)));
    // The per-user and temporary folders are compared with an empty snapshot, so everything found
    // in them is a difference.
    report("per-user folder", CompareSnapshots({}, TakeSnapshot(baseline.home, false)));
    report("temporary folder", CompareSnapshots({}, TakeSnapshot(baseline.temporary, false)));
    // The soak's own files: only what a save dialog of this step named may change.
    std::vector<std::string> allowed;
    for (const fs::path& target : saveTargets) {
        std::error_code error;
        // Save targets are made relative to the soak's folder, with '/' separators, so that they
        // can be matched against the names in the difference lines below.
        allowed.push_back(fs::relative(target, ownFolder, error).generic_string());
    }
    std::vector<std::string> unexpected;
    for (const std::string& difference : CompareSnapshots(ownBefore, ownAfter)) {
        // The name is the text after the first space of a difference line. Without a space, find
        // gives npos, npos + 1 wraps to 0, and the whole line is taken as the name.
        const std::string name = difference.substr(difference.find(' ') + 1);
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            unexpected.push_back(difference);
        }
    }
    report("the soak's files", unexpected);
    return found;
}

}  // namespace hv::soak
