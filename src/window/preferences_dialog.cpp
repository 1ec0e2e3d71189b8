/*
 * Defines ShowPreferences, taking the main window it belongs to.
 */
#include "window/preferences_dialog.h"

namespace hv {

void ShowPreferences(MainWindow& window) {
    (void)window;
}

}  // namespace hv
