// Wiring of the main window's menu commands to their handlers. The Filters menu is wired with
// its table in main_window_filter_commands.cpp.

#include "window/commands/solution_commands.h"
#include "window/main/main_window.h"

namespace hv {

void MainWindow::ConnectMenuCommands() {
    const auto wire = [this](const char* name, void (MainWindow::*handler)()) {
        if (QAction* action = Action(name)) {
            connect(action, &QAction::triggered, this, handler);
        }
    };
    // File
    wire("mnuImportSolution", &MainWindow::CmdImportSolution);
    wire("mnuImport", &MainWindow::CmdImportImage);
    wire("mnuCopy", &MainWindow::CmdCopyImage);
    wire("mnuPaste", &MainWindow::CmdPasteImage);
    wire("mnuSave", &MainWindow::CmdSaveSolution);
    wire("mnuExport", &MainWindow::CmdExportImage);
    wire("mnuCreatePalette", &MainWindow::CmdCreatePalette);
    wire("mnuCreateDefaultWrapper", &MainWindow::CmdCreateDefaultWrapper);
    wire("mnuPreferences", &MainWindow::CmdPreferences);
    if (QAction* quit = Action("mnuQuit")) {
        // Closing runs the shutdown sequence (closeEvent), once, whichever way it is asked for.
        connect(quit, &QAction::triggered, this, &QWidget::close);
    }
    // Image
    wire("mnuUndo", &MainWindow::CmdUndoImage);
    wire("mnuRedo", &MainWindow::CmdRedoImage);
    wire("mnuToggleGrid", &MainWindow::CmdToggleGrid);
    wire("mnuToggleIntensity", &MainWindow::CmdToggleIntensity);
    wire("mnuToggleSolution", &MainWindow::CmdToggleSolution);
    wire("mnuIntensityAnalysis", &MainWindow::CmdIntensityAnalysis);
    // "180° environment" is the full dome here, while the toolbar button of that tooltip is
    // the half dome: users of both have learned them that way.
    wire("mnu360Environment", &MainWindow::CmdFullDomeEnvironment);
    wire("mnu180Environment", &MainWindow::CmdHalfDomeEnvironment);
    wire("mnuInspect", &MainWindow::CmdInspectMode);
    // Filters
    ConnectFilterCommands();
    // Solution
    solutionCommands_ = std::make_unique<SolutionCommands>(document_, prompter_, *this);
    SolutionCommands* solution = solutionCommands_.get();
    const auto wireSolution = [this, solution](const char* name,
                                               void (SolutionCommands::*command)()) {
        if (QAction* action = Action(name)) {
            connect(action, &QAction::triggered, this,
                    [solution, command] { (solution->*command)(); });
        }
    };
    wireSolution("mnuSolutionUndo", &SolutionCommands::UndoSolution);
    wireSolution("mnuSolutionRedo", &SolutionCommands::RedoSolution);
    wireSolution("mnuSelectAll", &SolutionCommands::UnlockAll);
    wireSolution("mnuDeselectAll", &SolutionCommands::LockAll);
    wireSolution("mnuInvertSelection", &SolutionCommands::InvertLocked);
    wireSolution("mnuDeleteSelection", &SolutionCommands::DeleteUnlocked);
    wire("mnuanalyzeSolution", &MainWindow::CmdAnalyzeSolution);
    wireSolution("mnuSolutionInfo", &SolutionCommands::SolutionInfo);
    AddRadianceCommands();
    // Help
    wire("mnuContextHelp", &MainWindow::CmdContextHelp);
    wire("mnuInfo", &MainWindow::CmdAbout);
    wire("mnuCredits", &MainWindow::CmdCredits);
}

}  // namespace hv
