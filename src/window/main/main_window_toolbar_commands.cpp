// The toolbars' button releases and the commands of the File/Display toolbar. The toolbar
// widgets find the button under the pointer; the commands for the other two toolbars are in
// main_window_filter_commands.cpp and main_window_solution_toolbar.cpp.

#include <QClipboard>
#include <QGuiApplication>

#include "files/image_files.h"
#include "window/main/image_transfer.h"
#include "window/main/main_window.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/viewport_tools/viewport_tools.h"

namespace hv {

// Each of the three toolbars feeds its ButtonReleased signal into the one slot. The slot tells the
// toolbars apart by the ToolbarKind that the signal carries, along with the button's number and
// the mouse button.
void MainWindow::ConnectToolbarCommands() {
    for (ToolbarWidget* toolbar : {toolbarFileDisplay_, toolbarFiltersEffects_, toolbarSolution_}) {
        connect(toolbar, &ToolbarWidget::ButtonReleased, this, &MainWindow::ToolbarButtonReleased);
    }
}

// Only dispatches. The button numbers mean something different on each toolbar, so each kind's
// handler reads its own numbering.
void MainWindow::ToolbarButtonReleased(ToolbarKind kind, int button, Qt::MouseButton mouseButton) {
    switch (kind) {
        case ToolbarKind::FileDisplay:
            FileDisplayToolbarReleased(button, mouseButton);
            break;
        case ToolbarKind::FiltersEffects:
            FiltersToolbarReleased(button, mouseButton);
            break;
        case ToolbarKind::Solution:
            SolutionToolbarReleased(button, mouseButton);
            break;
    }
}

// Buttons 1 to 3 disable the form around their command, so no second command can start while a
// dialog or file operation runs. The form is enabled again on each of their paths. Numbers outside
// 1 to 12 do nothing.
void MainWindow::FileDisplayToolbarReleased(int button, Qt::MouseButton mouseButton) {
    switch (button) {
        case 1: {
            EnableForm({}, false);
            const CommandResult result = RunImportImage();
            // A result that is not done and has an empty message is taken as a cancelled dialog. A
            // failure that carries a message gets no status line from this handler.
            if (!result.done && result.message.empty()) {
                // The toolbar answers a cancelled dialog too.
                ShowStatus(QStringLiteral("No image was loaded"), QString(), 1);
            }
            EnableForm({}, true);
            return;
        }
        case 2:
            EnableForm({}, false);
            RunSaveSolution();
            EnableForm({}, true);
            return;
        case 3: {
            EnableForm({}, false);
            const CommandResult result =
                ExportImage(document_.Buffer(), document_.Settings(), prompter_);
            // Three outcomes: done gives the success line, a message gives the error line, and
            // neither (a cancelled dialog) leaves the status line alone.
            if (result.done) {
                ShowStatus(QStringLiteral("Wrapper succesfully exported"), QString(), 1);
            } else if (!result.message.empty()) {
                // A cancelled dialog is no error.
                ShowStatus(QStringLiteral("An error occured while exporting the wrapper"),
                           QString(), 1);
            }
            EnableForm({}, true);
            return;
        }
        case 4:
            // The left mouse button copies and any other button pastes. Copying an empty buffer
            // does nothing, not even a status line.
            if (mouseButton == Qt::LeftButton) {
                if (!document_.Buffer().IsEmpty()) {
                    QGuiApplication::clipboard()->setImage(ToQImage(document_.Buffer()));
                    ShowStatus(QStringLiteral("Wrapper placed on clipboard"), QString(), 1);
                }
            } else if (PasteImage()) {
                ShowStatus(QStringLiteral("Wrapper succesfully loaded from clipboard"), QString(),
                           1);
            } else {
                ShowStatus(QStringLiteral("No image data could be found on the clipboard"),
                           QString(), 1);
            }
            return;
        case 5:
            // The grid asks only for an overlay redraw; the other display toggles redraw in full.
            document_.Toggles().grid = !document_.Toggles().grid;
            ShowStatus(QStringLiteral("Grid display toggled..."), QString(), 1);
            RedrawViewport(RedrawMode::Overlay());
            return;
        case 6:
            document_.Toggles().intensity = !document_.Toggles().intensity;
            ShowStatus(QStringLiteral("Intensity display toggled..."), QString(), 1);
            RedrawViewport(RedrawMode::Full());
            return;
        case 7:
            // Without the samples on screen their tools have nothing to work on.
            if (currentTool_ == "AddDelete" || currentTool_ == "PinchBulge") {
                SetCurrentTool("Nothing");
                Tools().AssignToolCursor("Nothing");
            }
            document_.Toggles().samples = !document_.Toggles().samples;
            ShowStatus(QStringLiteral("Solution display toggled..."), QString(), 1);
            RedrawViewport(RedrawMode::Full());
            return;
        case 8:
            ShowStatus(QStringLiteral("Histogram display triggered..."), QString(), 1);
            document_.Toggles().histogram = !document_.Toggles().histogram;
            RedrawViewport(RedrawMode::Full());
            return;
        case 9:
            ShowStatus(QStringLiteral("Image warmth display triggered..."), QString(), 1);
            document_.Toggles().heat = !document_.Toggles().heat;
            // Unlike button 7, this resets the tool whichever tool is active.
            SetCurrentTool("Nothing");
            Tools().AssignToolCursor("Nothing");
            RedrawViewport(RedrawMode::Full());
            return;
        case 10:
            // Buttons 10 and 11 make the same call and differ only in the flag and the label.
            SwitchEnvironment(false, "Half dome");
            return;
        case 11:
            SwitchEnvironment(true, "Full dome");
            return;
        case 12:
            ShowStatus(QStringLiteral("Helpfile triggered..."), QString(), 1);
            // OpenManual's result is dropped because it tells the user itself when the manual
            // cannot be opened.
            OpenManual(folder_, prompter_, services_.openUrl);
            return;
        default:
            return;
    }
}

}  // namespace hv
