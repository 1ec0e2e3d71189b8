#pragma once

#include <optional>
#include <span>
#include <string>

namespace hv {

/// The three toolbars of the main window.
enum class ToolbarKind { FileDisplay, FiltersEffects, Solution };

/// What a pointer position is looked up for. The x-ranges a button answers to differ slightly
/// between hovering, pressing, dragging and releasing on some buttons.
enum class ToolbarUse { Tooltip, Press, Drag, Release };

/// Inclusive pixel range along x.
struct PixelRange {
    int first = 0;
    int last = -1;
    bool Contains(int x) const { return x >= first && x <= last; }
};

/// One toolbar button: its number (1-12 from the left), tooltip, the x-ranges of its uses and
/// the x-range of its pressed frame (which always spans y 9-49).
struct ToolbarButton {
    int number = 0;
    const char* tooltip = "";
    PixelRange tooltipRange;
    PixelRange pressRange;
    PixelRange dragRange;
    PixelRange releaseRange;
    PixelRange frame;
};

/// The hit-testing geometry of one toolbar, in pixels of its 600 x 48 drawing area. Toolbars are
/// pictures, not button controls: this table says which button lies under the pointer.
class ToolbarButtons {
  public:
    /// The band y < 9 along the top of every toolbar that folds and unfolds it.
    static constexpr int kFoldStripHeight = 9;
    /// The pressed frame's top and bottom rows (the bottom lies just below the drawing area).
    static constexpr int kFrameTop = 9;
    static constexpr int kFrameBottom = 49;
    static constexpr const char* kFoldTooltip = "Fold | Unfold toolbar";

    static const ToolbarButtons& For(ToolbarKind kind);

    static bool InFoldStrip(int y) { return y < kFoldStripHeight; }

    /// The number of the button whose range for `use` contains x; where two ranges overlap the
    /// lower-numbered button wins. Nothing for a gap between buttons.
    std::optional<int> ButtonAt(int x, ToolbarUse use) const;
    /// The button numbered 1-12.
    const ToolbarButton& Button(int number) const;
    /// The tooltip for the pointer at (x, y): the fold text over the fold strip, else the
    /// tooltip of the button there, else empty (UTF-8).
    std::string TooltipAt(int x, int y) const;

    std::span<const ToolbarButton> Buttons() const { return buttons_; }

  private:
    explicit ToolbarButtons(std::span<const ToolbarButton> buttons) : buttons_(buttons) {}
    std::span<const ToolbarButton> buttons_;
};

}  // namespace hv
