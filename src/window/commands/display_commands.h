#pragma once

namespace hv {

class LightingDocument;
class WindowServices;

/// The display toggles of the Image menu, over a document: each flips its toggle, says so and
/// redraws in full. Both are borrowed and must outlive the commands.
class DisplayCommands {
  public:
    DisplayCommands(LightingDocument& document, WindowServices& window)
        : document_(document), window_(window) {}

    void ToggleGrid();
    void ToggleIntensity();
    void ToggleSolution();

  private:
    LightingDocument& document_;
    WindowServices& window_;
};

}  // namespace hv
