#pragma once

#include "window/picture_box.h"
#include "window/toolbar_buttons.h"

namespace hv {

/// One of the three toolbars: a picture box showing the toolbar's artwork (600 x 48, drawn from
/// the top-left corner of the drawing area) whose buttons are found by position. Folded, only
/// the fold strip shows.
///
/// It forwards what the mouse does and decides nothing else: a release in the fold strip asks
/// for a fold (the owner changes the height and lays the window out again); hovering shows the
/// tooltip of the button under the pointer.
class ToolbarWidget : public PictureBox {
    Q_OBJECT
  public:
    ToolbarWidget(ToolbarKind kind, QWidget* parent = nullptr);

    ToolbarKind Kind() const { return kind_; }

  signals:
    /// The user released a mouse button in the fold strip.
    void FoldRequested(hv::ToolbarKind kind);
    /// The user released `mouseButton` below the fold strip (or below the toolbar) with the
    /// pointer over button `button` (1-12) by its release range, or outside every button (0).
    /// The pressed frame is cleared by then. The receiver runs the button's command.
    void ButtonReleased(hv::ToolbarKind kind, int button, Qt::MouseButton mouseButton);

  protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    ToolbarKind kind_;
};

}  // namespace hv
