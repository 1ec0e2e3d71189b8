// The main window's solution commands: the lighting data file, solution undo, the lock
// commands, the analysis window and the solution-info item; and Preferences.

#include "core/solution_ops.h"
#include "files/lighting_data_commands.h"
#include "window/analysis/analysis_window.h"
#include "window/main/main_window.h"
#include "window/preferences/preferences_dialog.h"

namespace hv {
namespace {

enum LockMode { kUnlockAll, kLockAll, kInvertLocks };

}  // namespace

void MainWindow::SolutionViewOn() {
    toggles_.samples = true;
    toggles_.heat = false;
}

void MainWindow::ClampHeldSolution() {
    if (!buffer_.IsEmpty()) {
        ClampSolution(solution_, buffer_.Width(), buffer_.Height());
    }
}

LightingDataContext MainWindow::LightingContext() {
    return LightingDataContext{
        prompter_,
        settings_,
        solution_,
        buffer_,
        [this](int percent, std::string_view detail) {
            ShowStatus(QString(), QString::fromUtf8(detail.data(), qsizetype(detail.size())),
                       percent);
        },
        [this] { RunPendingEvents(); },
        {}};
}

void MainWindow::CmdImportSolution() {
    EnableForm({}, false);
    LightingDataContext context = LightingContext();
    const LightingResult result =
        ImportLightingData(std::filesystem::path(settings_.saveFolder), context);
    // Only a solution actually read is announced: a cancelled dialog or question changed
    // nothing, and a file that could not be used has been explained in a message box already.
    if (result.ok()) {
        SolutionViewOn();
        RedrawViewport(RedrawMode::Full());
        ShowStatus(QStringLiteral("Existing solution imported"), QString(), 1);
    }
    EnableForm({}, true);
}

bool MainWindow::RunSaveSolution() {
    LightingDataContext context = LightingContext();
    const LightingResult result = SaveLightingData(context, SolutionFileColours());
    switch (result.outcome) {
        case LightingResult::Outcome::Done:
            ShowStatus(QStringLiteral("Solution succesfully saved"), QString(), 1);
            return true;
        case LightingResult::Outcome::Failed:
            // The writer only reports why; without this box the user would not learn it.
            ShowStatus(QStringLiteral("An error occured while saving the solution"), QString(), 1);
            prompter_.Tell(result.message, "Save solution", PromptIcon::Warning);
            return false;
        case LightingResult::Outcome::Declined:
            // The user chose a file and then kept the old one: the solution was not saved, which
            // the status line must not leave unsaid. The user knows why; no box.
            ShowStatus(QStringLiteral("An error occured while saving the solution"), QString(), 1);
            return false;
        case LightingResult::Outcome::Cancelled:
            break;
    }
    return false;
}

void MainWindow::CmdSaveSolution() {
    EnableForm({}, false);
    RunSaveSolution();
    EnableForm({}, true);
}

void MainWindow::CmdUndoSolution() {
    StepSolutionUndo(-1, "No more undo levels available...");
}

void MainWindow::CmdRedoSolution() {
    StepSolutionUndo(+1, "No more redo levels available...");
}

void MainWindow::StepSolutionUndo(long step, const char* noMoreNotice) {
    const long level = currentUndoLevel_ + step;
    if (!undoStore_.UndoLevelExists(level)) {
        ShowStatus(QString::fromUtf8(noMoreNotice), QString(), 1);
        return;
    }
    UndoLevelContent content = undoStore_.ReadUndoLevel(level);
    if (!content.problem.empty()) {
        // A damaged level would replace the solution with a part of it: keep what is there.
        prompter_.Tell(content.problem, "Solution undo", PromptIcon::Warning);
        return;
    }
    // The file keeps whole pixels and no energies: the level as this run stored it comes back
    // exactly, with the energies that went with it.
    Solution restored = std::move(content.solution);
    if (const ExactUndoLevels::Level* exact = exactUndo_.Find(level, restored)) {
        restored = exact->solution;
        ExactUndoLevels::Restore(*exact, radiance_);
    } else {
        // A level of no radiance command carries no fitted or imported energies, even where
        // its whole pixels equal the lights they were kept for (the level before a fit).
        radiance_.keptEnergies.reset();
    }
    // A level stored before a dome switch may hold rows the current image no longer has.
    SetSolution(ClampedSolution(std::move(restored), buffer_.Width(), buffer_.Height()));
    RedrawViewport(RedrawMode::Full());
    currentUndoLevel_ = level;
    ShowStatus(step < 0 ? QStringLiteral("Changes to solution undone")
                        : QStringLiteral("Changes to solution redone"),
               QString(), 1);
}

void MainWindow::CmdUnlockAll() {
    ChangeLocks(kUnlockAll);
}

void MainWindow::CmdLockAll() {
    ChangeLocks(kLockAll);
}

void MainWindow::CmdInvertLocked() {
    ChangeLocks(kInvertLocks);
}

void MainWindow::ChangeLocks(int mode) {
    if (!IsSolution(2) || !solution_.HasSolution()) {
        ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return;
    }
    Solution samples = solution_.GetSolution();
    for (Sample& sample : samples) {
        sample.unlocked = mode == kUnlockAll ? true : mode == kLockAll ? false : !sample.unlocked;
    }
    SetSolution(std::move(samples));
    ShowStatus(mode == kUnlockAll ? QStringLiteral("All samples unlocked")
               : mode == kLockAll ? QStringLiteral("All samples locked")
                                  : QStringLiteral("Locked status inverted"),
               QString(), 1);
    if (settings_.selectionUndo) {
        StoreSolutionUndoLevel();
    }
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdDeleteUnlocked() {
    if (!solution_.HasSolution()) {
        ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return;
    }
    Solution kept;
    for (const Sample& sample : solution_.View()) {
        if (!sample.unlocked) {
            kept.push_back(sample);
        }
    }
    // None kept: an empty list is "no solution".
    SetSolution(std::move(kept));
    ShowStatus(QStringLiteral("Unlocked samples deleted"), QString(), 1);
    RedrawViewport(RedrawMode::Overlay());
    StoreSolutionUndoLevel();
}

void MainWindow::CmdAnalyzeSolution() {
    ShowAnalysisWindow(*this);
}

void MainWindow::CmdSolutionInfo() {
    if (solution_.HasSolution()) {
        return;
    }
    prompter_.Tell(
        "There is no solution at this time.\r\nYou have to import or generate one first.",
        "Solution info", PromptIcon::Information);
}

void MainWindow::CmdPreferences() {
    ShowPreferences(*this);
}

}  // namespace hv
