// Wiring of the main window's menu commands to their handlers.
//
// Every item of MainMenuTable exists and is enabled from start-up on; the items whose
// commands are not connected here do nothing yet.

#include "window/main_window.h"

namespace hv {

void MainWindow::ConnectMenuCommands() {
    const auto wire = [this](const char* name, void (MainWindow::*handler)()) {
        if (QAction* action = Action(name)) {
            connect(action, &QAction::triggered, this, handler);
        }
    };
    // File
    wire("mnuImport", &MainWindow::CmdImportImage);
    wire("mnuCopy", &MainWindow::CmdCopyImage);
    wire("mnuPaste", &MainWindow::CmdPasteImage);
    wire("mnuExport", &MainWindow::CmdExportImage);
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
    // Help
    wire("mnuContextHelp", &MainWindow::CmdContextHelp);
    wire("mnuInfo", &MainWindow::CmdAbout);
    wire("mnuCredits", &MainWindow::CmdCredits);
}

}  // namespace hv
