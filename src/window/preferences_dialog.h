#pragma once

namespace hv {

class MainWindow;

/// Shows the preferences dialog over `window` and returns when the user has closed it.
void ShowPreferences(MainWindow& window);

}  // namespace hv
