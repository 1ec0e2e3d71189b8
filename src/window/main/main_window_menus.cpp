// Wiring of the main window's menu commands to their handlers. The Filters menu is wired with
// its table in main_window_filter_commands.cpp.

#include "window/commands/display_commands.h"
#include "window/commands/image_file_commands.h"
#include "window/commands/solution_commands.h"
#include "window/main/main_window.h"

namespace hv {

void MainWindow::ConnectMenuCommands() {
    const auto wire = [this](const char* name, void (MainWindow::*handler)()) {
        if (QAction* action = Action(name)) {
            connect(action, &QAction::triggered, this, handler);
        }
    };
    imageFileCommands_ = std::make_unique<ImageFileCommands>(document_, prompter_, *this);
    displayCommands_ = std::make_unique<DisplayCommands>(document_, *this);
    ImageFileCommands* files = imageFileCommands_.get();
    DisplayCommands* display = displayCommands_.get();
    // A menu item to a command of one of the command families.
    const auto wireTo = [this](const char* name, auto* commands, auto command) {
        if (QAction* action = Action(name)) {
            connect(action, &QAction::triggered, this,
                    [commands, command] { (commands->*command)(); });
        }
    };
    // File
    wire("mnuImportSolution", &MainWindow::CmdImportSolution);
    wire("mnuImport", &MainWindow::CmdImportImage);
    wireTo("mnuCopy", files, &ImageFileCommands::CopyImage);
    wire("mnuPaste", &MainWindow::CmdPasteImage);
    wire("mnuSave", &MainWindow::CmdSaveSolution);
    wireTo("mnuExport", files, &ImageFileCommands::ExportImage);
    wireTo("mnuCreatePalette", files, &ImageFileCommands::SaveAsPalette);
    wireTo("mnuCreateDefaultWrapper", files, &ImageFileCommands::SaveAsDefaultWrapper);
    wire("mnuPreferences", &MainWindow::CmdPreferences);
    if (QAction* quit = Action("mnuQuit")) {
        // Closing runs the shutdown sequence (closeEvent), once, whichever way it is asked for.
        connect(quit, &QAction::triggered, this, &QWidget::close);
    }
    // Image
    wire("mnuUndo", &MainWindow::CmdUndoImage);
    wire("mnuRedo", &MainWindow::CmdRedoImage);
    wireTo("mnuToggleGrid", display, &DisplayCommands::ToggleGrid);
    wireTo("mnuToggleIntensity", display, &DisplayCommands::ToggleIntensity);
    wireTo("mnuToggleSolution", display, &DisplayCommands::ToggleSolution);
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
    wireTo("mnuSolutionUndo", solution, &SolutionCommands::UndoSolution);
    wireTo("mnuSolutionRedo", solution, &SolutionCommands::RedoSolution);
    wireTo("mnuSelectAll", solution, &SolutionCommands::UnlockAll);
    wireTo("mnuDeselectAll", solution, &SolutionCommands::LockAll);
    wireTo("mnuInvertSelection", solution, &SolutionCommands::InvertLocked);
    wireTo("mnuDeleteSelection", solution, &SolutionCommands::DeleteUnlocked);
    wire("mnuanalyzeSolution", &MainWindow::CmdAnalyzeSolution);
    wireTo("mnuSolutionInfo", solution, &SolutionCommands::SolutionInfo);
    AddRadianceCommands();
    // Help
    wire("mnuContextHelp", &MainWindow::CmdContextHelp);
    wire("mnuInfo", &MainWindow::CmdAbout);
    wire("mnuCredits", &MainWindow::CmdCredits);
}

}  // namespace hv
