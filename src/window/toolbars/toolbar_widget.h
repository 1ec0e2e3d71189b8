#pragma once

#include <QImage>
#include <QPoint>

#include "window/toolbars/toolbar_buttons.h"
#include "window/widgets/picture_box.h"

class QMouseEvent;

namespace hv {

/// One of the three toolbars: a picture box showing the toolbar's artwork (600 x 48, drawn from
/// the top-left corner of the drawing area) whose buttons are found by position. Folded, only
/// the fold strip shows.
///
/// The mouse, in pixels of the drawing area:
/// - hovering (no left button held) sets the tooltip of the button under the pointer, or
///   "Fold | Unfold toolbar" over the fold strip;
/// - a press below the fold strip draws the sunken frame of the button under the pointer (File/
///   Display and Filters/Effects take only the left and right buttons, Solution takes any);
/// - dragging with the left button held moves the frame from button to button;
/// - the release clears the frame, then asks for a fold (fold strip) or reports the button under
///   the pointer (below the fold strip, or below the toolbar: the mouse stays with the toolbar
///   while a button is held). A release above the toolbar only clears the frame.
/// What a button does is the receiver's business.
class ToolbarWidget : public PictureBox {
    Q_OBJECT
  public:
    ToolbarWidget(ToolbarKind kind, QWidget* parent = nullptr);

    ToolbarKind Kind() const { return kind_; }

    /// Draws a sunken frame from `topLeft` to `bottomRight` (inclusive, drawing-area pixels)
    /// over the toolbar's picture: the top and left edges dark, the right and bottom edges
    /// light. Always true.
    bool DrawButtonHighlight(QPoint topLeft, QPoint bottomRight);
    /// Takes every frame off again: back to the bare artwork.
    void ClearDrawings();
    /// True while a frame is drawn.
    bool HasDrawings() const { return drawn_; }

    /// While background work runs (Relax lights, Fit light energies) the toolbar takes no
    /// clicks: busy, it is veiled in grey and its tooltip says why, so that it does not look
    /// ready. `why` is that tooltip.
    void SetBusy(bool busy, const QString& why = QString());
    bool Busy() const { return !busyTip_.isEmpty(); }

    /// The colours of the pressed frame.
    static QColor HighlightDark() { return QColor(111, 125, 169); }
    static QColor HighlightLight() { return QColor(221, 226, 242); }

  signals:
    /// The user released a mouse button in the fold strip.
    void FoldRequested(hv::ToolbarKind kind);
    /// The user released `mouseButton` below the fold strip (or below the toolbar) with the
    /// pointer over button `button` (1-12) by its release range, or outside every button (0).
    /// The pressed frame is cleared by then. The receiver runs the button's command.
    void ButtonReleased(hv::ToolbarKind kind, int button, Qt::MouseButton mouseButton);
    /// The user pressed `mouseButton` over button `button` (by its press range) below the fold
    /// strip; its frame is drawn by then. The Solution toolbar's held simulations start here,
    /// and run inside this signal's receiver until the release.
    void ButtonPressed(hv::ToolbarKind kind, int button, Qt::MouseButton mouseButton);
    /// Solution toolbar only: a mouse button was released. Emitted first thing in the release,
    /// before anything else can run, so that a held simulation stops after its step in progress.
    void SimulationStopRequested();

  protected:
    bool event(QEvent* event) override;
    /// Folded, the strip also says which toolbar it is and that it unfolds.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    /// Draws the frame of button `number` (1-12), which always spans rows 9-49.
    void DrawButtonFrame(int number);

    ToolbarKind kind_;
    // The picture as it was before the first frame went on; a clear brings it back.
    QImage artwork_;
    bool drawn_ = false;
    QString busyTip_;
};

}  // namespace hv
