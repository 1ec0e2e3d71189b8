// The Filters menu and the Filters/Effects toolbar: the filters themselves are FilterCommands
// (window/commands/filter_commands); the toolbar's crop selection and image undo are the
// window's.

#include "window/commands/filter_commands.h"
#include "window/main/main_window.h"

namespace hv {

// Builds the FilterCommands and wires the menu items to it. Items that Action cannot find are
// skipped without error. The lambdas hold a raw pointer owned by filterCommands_, so that object
// must outlive these connections.
void MainWindow::ConnectFilterCommands() {
    filterCommands_ = std::make_unique<FilterCommands>(document_, prompter_, *this);
    FilterCommands* commands = filterCommands_.get();
    // Each dialog filter's item runs its own row, because row is captured by value.
    for (int row = 0; row < FilterCommands::DialogFilterCount(); ++row) {
        if (QAction* action = Action(FilterCommands::DialogFilterItem(row))) {
            connect(action, &QAction::triggered, this,
                    [commands, row] { commands->RunDialogFilter(row); });
        }
    }
    // Wires the menu items that run a FilterCommands method taking no arguments, using a member
    // pointer.
    const auto wire = [this, commands](const char* name, void (FilterCommands::*command)()) {
        if (QAction* action = Action(name)) {
            connect(action, &QAction::triggered, this,
                    [commands, command] { (commands->*command)(); });
        }
    };
    wire("mnuHistogramEqualize", &FilterCommands::EqualizeHistogram);
    wire("mnuNegative", &FilterCommands::Negative);
    wire("mnuColorize", &FilterCommands::Colorize);
    wire("mnuDuotone", &FilterCommands::Duotone);
    wire("mnuGeoCorrection", &FilterCommands::GeometricCorrection);
}

void MainWindow::FiltersToolbarReleased(int button, Qt::MouseButton mouseButton) {
    // Middle and other mouse buttons are ignored before any button is looked at.
    if (mouseButton != Qt::LeftButton && mouseButton != Qt::RightButton) {
        return;
    }
    const bool left = mouseButton == Qt::LeftButton;
    switch (button) {
        case 3:
            EnterCropSelection();
            return;
        case 12:
            if (left) {
                // On the undo button, a left click undoes and a right click redoes. Either way the
                // status line reports whether a level was available.
                const bool undone = StepImageHistory(false);
                ShowStatus(undone ? QStringLiteral("Changes to wrapper undone")
                                  : QStringLiteral("No more undo levels available"),
                           QString(), 1);
            } else {
                const bool redone = StepImageHistory(true);
                ShowStatus(redone ? QStringLiteral("Changes to wrapper redone")
                                  : QStringLiteral("No more redo levels available"),
                           QString(), 1);
            }
            // Redraws even when no step was taken.
            RedrawViewport(RedrawMode::Full());
            return;
        default:
            // Every other button goes to FilterCommands, along with which mouse button released
            // it.
            filterCommands_->ToolbarFilter(button, mouseButton);
            return;
    }
}

}  // namespace hv
