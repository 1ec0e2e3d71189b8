// The main window's solution commands: the lighting data file, the analysis window; and
// Preferences. Solution undo, the lock commands and the solution-info item are SolutionCommands
// (window/commands/solution_commands).

#include "core/solution_ops.h"
#include "files/lighting_data_commands.h"
#include "window/analysis/analysis_window.h"
#include "window/main/main_window.h"
#include "window/preferences/preferences_dialog.h"

namespace hv {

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

void MainWindow::CmdAnalyzeSolution() {
    ShowAnalysisWindow(document_, *this);
}

void MainWindow::CmdPreferences() {
    ShowPreferences(document_, *this);
}

}  // namespace hv
