/*
 * Defines ShowAnalysisWindow with a body that leaves the window as it is.
 */
#include "window/analysis_window.h"

namespace hv {

void ShowAnalysisWindow(MainWindow& window) {
    (void)window;
}

}  // namespace hv
