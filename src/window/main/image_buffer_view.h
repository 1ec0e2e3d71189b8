#pragma once

#include <QPoint>
#include <QRect>

#include "imaging/filters/filter_procedures.h"
#include "window/widgets/picture_box.h"

namespace hv {

/// The image buffer's own view: the plain wrapper image, without overlays, in a box the size of
/// the viewport. The main window keeps it hidden and lays it over the viewport only while the
/// user works directly on the image: crop selection (drag a rectangle) and inspect mode (a
/// magnifier that follows the pointer). It shows the picture it is handed and changes nothing.
class ImageBufferView : public PictureBox {
    Q_OBJECT
  public:
    /// What the mouse does over the view.
    enum class MouseTool { None = 0, Selection = 1, Magnifier = 12 };

    static constexpr int kMinZoomRate = 2;
    static constexpr int kMaxZoomRate = 10;

    explicit ImageBufferView(QWidget* parent = nullptr);

    MouseTool Tool() const { return tool_; }
    /// Switches the mouse tool; any selection drawn so far disappears.
    void SetTool(MouseTool tool);

    /// The rectangle dragged with the selection tool, in image pixels. Width and height are
    /// negative when it was dragged leftwards or upwards. All zero when there is none.
    const ImageSelection& Selection() const { return selection_; }
    ImageSelection& Selection() { return selection_; }
    void ClearSelection();

    /// The magnifier: its size in pixels and how many times it enlarges.
    int MagnifierWidth() const { return magnifierWidth_; }
    int MagnifierHeight() const { return magnifierHeight_; }
    void SetMagnifierSize(int width, int height);
    int MagnifierZoomRate() const { return zoomRate_; }
    void SetMagnifierZoomRate(int rate);

  signals:
    /// The wheel turned over the view: `scrollValue` above 0 away from the user, 0 or less
    /// towards the user. The owner decides what it means.
    void MouseWheelScrolled(int scrollValue);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    /// The selection as a rectangle with positive extent, in drawing-area pixels.
    QRect NormalisedSelection() const;
    void PaintSelection(QPainter& painter) const;
    void PaintMagnifier(QPainter& painter) const;

    MouseTool tool_ = MouseTool::None;
    ImageSelection selection_;
    bool dragging_ = false;
    bool moving_ = false;
    QPoint dragStart_;
    ImageSelection selectionAtPress_;

    int magnifierWidth_ = 200;
    int magnifierHeight_ = 200;
    int zoomRate_ = kMinZoomRate;
    // Where the pointer is over the drawing area; nothing while it is elsewhere.
    bool pointerInside_ = false;
    QPoint pointer_;
};

}  // namespace hv
