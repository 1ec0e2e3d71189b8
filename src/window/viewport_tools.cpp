/*
 * Keeps borrowed references to the main window and viewport and is parented to the window; the
 * cursor call accepts any tool name and returns true.
 */
#include "window/viewport_tools.h"

#include "window/main_window.h"
#include "window/viewport_widget.h"

namespace hv {

ViewportTools::ViewportTools(MainWindow& window, ViewportWidget& viewport)
    : QObject(&window), window_(window), viewport_(viewport) {}

bool ViewportTools::AssignToolCursor(const std::string& strTool) {
    (void)strTool;
    return true;
}

}  // namespace hv
