#pragma once

#include <Qt>
#include <string>

namespace hv {

class LightingDocument;
class Prompter;
class WindowServices;

/// The image filters of the Filters menu and of the Filters/Effects toolbar, over a document.
/// Each filter procedure records its own image undo level and returns its notice; the commands
/// collect the parameters (the numeric settings dialog and the colour picker through the
/// prompter, the settings), keep them in the settings, show the notice and redraw in full.
/// All three are borrowed and must outlive the commands.
class FilterCommands {
  public:
    FilterCommands(LightingDocument& document, Prompter& prompter, WindowServices& window);

    /// The Filters menu items that ask for their value first: their count and control names
    /// ("mnuGaussianBlur", ...); row `row` runs with RunDialogFilter(row).
    static int DialogFilterCount();
    static const char* DialogFilterItem(int row);
    /// Asks for the filter's value (or two), applies the filter and keeps value 1 in its
    /// setting; a cancelled dialog changes nothing.
    void RunDialogFilter(int row);

    void EqualizeHistogram();
    void Negative();
    /// Asks for a colour (starting from white); the chosen one is kept as the colorize colour.
    void Colorize();
    /// Asks for a colour (starting from the duotone colour), which is kept.
    void Duotone();
    void GeometricCorrection();

    /// The filter buttons of the Filters/Effects toolbar (1, 2, 4-11; a left or right release):
    /// quick filters with fixed values, or a dialog first. False, with nothing done, for the
    /// buttons that are no filter (3: crop selection, 12: image undo) and other mouse buttons.
    bool ToolbarFilter(int button, Qt::MouseButton mouseButton);

  private:
    /// Shows a filter's notice and redraws in full.
    void Finish(const std::string& notice);

    LightingDocument& document_;
    Prompter& prompter_;
    WindowServices& window_;
};

}  // namespace hv
