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
    document_.Toggles().samples = true;
    document_.Toggles().heat = false;
}

void MainWindow::ClampHeldSolution() {
    if (!document_.Buffer().IsEmpty()) {
        if (ClampSolution(document_.HeldSolution(), document_.Buffer().Width(),
                          document_.Buffer().Height())) {
            document_.NoteSolutionChanged();
        }
    }
}

LightingDataContext MainWindow::LightingContext() {
    return LightingDataContext{
        prompter_,
        document_.Settings(),
        document_.HeldSolution(),
        document_.Buffer(),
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
        ImportLightingData(std::filesystem::path(document_.Settings().saveFolder), context);
    // Only a solution actually read is announced: a cancelled dialog or question changed
    // nothing, and a file that could not be used has been explained in a message box already.
    if (result.ok()) {
        document_.NoteSolutionChanged();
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
    const long level = document_.CurrentUndoLevel() + step;
    if (!document_.SolutionUndo().UndoLevelExists(level)) {
        ShowStatus(QString::fromUtf8(noMoreNotice), QString(), 1);
        return;
    }
    UndoLevelContent content = document_.SolutionUndo().ReadUndoLevel(level);
    if (!content.problem.empty()) {
        // A damaged level would replace the solution with a part of it: keep what is there.
        prompter_.Tell(content.problem, "Solution undo", PromptIcon::Warning);
        return;
    }
    // The file keeps whole pixels and no energies: the level as this run stored it comes back
    // exactly, with the energies that went with it.
    Solution restored = std::move(content.solution);
    if (const ExactUndoLevels::Level* exact = document_.ExactUndo().Find(level, restored)) {
        restored = exact->solution;
        ExactUndoLevels::Restore(*exact, document_.RadianceState());
    } else {
        // A level of no radiance command carries no fitted or imported energies, even where
        // its whole pixels equal the lights they were kept for (the level before a fit).
        document_.RadianceState().keptEnergies.reset();
    }
    // A level stored before a dome switch may hold rows the current image no longer has.
    SetSolution(ClampedSolution(std::move(restored), document_.Buffer().Width(),
                                document_.Buffer().Height()));
    RedrawViewport(RedrawMode::Full());
    document_.SetCurrentUndoLevel(level);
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
    if (!IsSolution(2) || !document_.HasSolution()) {
        ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return;
    }
    Solution samples = document_.GetSolution();
    for (Sample& sample : samples) {
        sample.unlocked = mode == kUnlockAll ? true : mode == kLockAll ? false : !sample.unlocked;
    }
    SetSolution(std::move(samples));
    ShowStatus(mode == kUnlockAll ? QStringLiteral("All samples unlocked")
               : mode == kLockAll ? QStringLiteral("All samples locked")
                                  : QStringLiteral("Locked status inverted"),
               QString(), 1);
    if (document_.Settings().selectionUndo) {
        StoreSolutionUndoLevel();
    }
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdDeleteUnlocked() {
    if (!document_.HasSolution()) {
        ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return;
    }
    Solution kept;
    for (const Sample& sample : document_.SolutionView()) {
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
    ShowAnalysisWindow(document_, *this);
}

void MainWindow::CmdSolutionInfo() {
    if (document_.HasSolution()) {
        return;
    }
    prompter_.Tell(
        "There is no solution at this time.\r\nYou have to import or generate one first.",
        "Solution info", PromptIcon::Information);
}

void MainWindow::CmdPreferences() {
    ShowPreferences(document_, *this);
}

}  // namespace hv
