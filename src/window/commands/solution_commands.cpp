// The commands on the solution's samples: solution undo and redo, the lock commands, deleting
// the unlocked samples, and the solution-info item.

#include "window/commands/solution_commands.h"

#include <QString>
#include <utility>

#include "base/prompter.h"
#include "core/solution_ops.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"

namespace hv {
namespace {

enum LockMode { kUnlockAll, kLockAll, kInvertLocks };

}  // namespace

SolutionCommands::SolutionCommands(LightingDocument& document, Prompter& prompter,
                                   WindowServices& window)
    : document_(document), prompter_(prompter), window_(window) {}

void SolutionCommands::UndoSolution() {
    StepSolutionUndo(-1, "No more undo levels available...");
}

void SolutionCommands::RedoSolution() {
    StepSolutionUndo(+1, "No more redo levels available...");
}

void SolutionCommands::StepSolutionUndo(long step, const char* noMoreNotice) {
    const long level = document_.CurrentUndoLevel() + step;
    if (!document_.SolutionUndo().UndoLevelExists(level)) {
        window_.ShowStatus(QString::fromUtf8(noMoreNotice), QString(), 1);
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
    document_.SetSolution(ClampedSolution(std::move(restored), document_.Buffer().Width(),
                                          document_.Buffer().Height()));
    window_.RedrawViewport(RedrawMode::Full());
    document_.SetCurrentUndoLevel(level);
    window_.ShowStatus(step < 0 ? QStringLiteral("Changes to solution undone")
                                : QStringLiteral("Changes to solution redone"),
                       QString(), 1);
}

void SolutionCommands::UnlockAll() {
    ChangeLocks(kUnlockAll);
}

void SolutionCommands::LockAll() {
    ChangeLocks(kLockAll);
}

void SolutionCommands::InvertLocked() {
    ChangeLocks(kInvertLocks);
}

void SolutionCommands::ChangeLocks(int mode) {
    if (!document_.IsSolution(2) || !document_.HasSolution()) {
        window_.ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return;
    }
    Solution samples = document_.GetSolution();
    for (Sample& sample : samples) {
        sample.unlocked = mode == kUnlockAll ? true : mode == kLockAll ? false : !sample.unlocked;
    }
    document_.SetSolution(std::move(samples));
    window_.ShowStatus(mode == kUnlockAll ? QStringLiteral("All samples unlocked")
                       : mode == kLockAll ? QStringLiteral("All samples locked")
                                          : QStringLiteral("Locked status inverted"),
                       QString(), 1);
    if (document_.Settings().selectionUndo) {
        document_.StoreSolutionUndoLevel();
    }
    window_.RedrawViewport(RedrawMode::Full());
}

void SolutionCommands::DeleteUnlocked() {
    if (!document_.HasSolution()) {
        window_.ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return;
    }
    Solution kept;
    for (const Sample& sample : document_.SolutionView()) {
        if (!sample.unlocked) {
            kept.push_back(sample);
        }
    }
    // None kept: an empty list is "no solution".
    document_.SetSolution(std::move(kept));
    window_.ShowStatus(QStringLiteral("Unlocked samples deleted"), QString(), 1);
    window_.RedrawViewport(RedrawMode::Overlay());
    document_.StoreSolutionUndoLevel();
}

void SolutionCommands::SolutionInfo() {
    if (document_.HasSolution()) {
        return;
    }
    prompter_.Tell(
        "There is no solution at this time.\r\nYou have to import or generate one first.",
        "Solution info", PromptIcon::Information);
}

}  // namespace hv
