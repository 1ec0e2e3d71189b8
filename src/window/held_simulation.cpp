/*
 * Holds the main window and the Solution toolbar; the QObject parent is the window.
 */
#include "window/held_simulation.h"

#include "window/main_window.h"
#include "window/toolbar_widget.h"

namespace hv {

HeldSimulation::HeldSimulation(MainWindow& window, ToolbarWidget& solutionToolbar)
    : QObject(&window), window_(window), toolbar_(solutionToolbar) {}

}  // namespace hv
