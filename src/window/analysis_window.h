#pragma once

namespace hv {

class MainWindow;

/// Opens the lightdome analysis window of `window` without waiting, or brings it forward when
/// it is open already.
void ShowAnalysisWindow(MainWindow& window);

}  // namespace hv
