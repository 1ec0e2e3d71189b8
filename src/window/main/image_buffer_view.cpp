/*
 * Adds two mouse tools to PictureBox's drawing: a drag that draws or moves a selection rectangle,
 * and a magnifier that follows the pointer. Mouse events work in drawing-area coordinates through
 * ToDrawingArea. Painting adds kControlBorder to get back to widget coordinates. A drag remembers
 * its start point and the selection at press, so each move recomputes the rectangle from those
 * rather than from the previous move. paintEvent lets PictureBox draw first, then overlays the
 * outline or the magnifier for the current tool.
 */
#include "window/main/image_buffer_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "window/widgets/sunken_frame.h"
#include "window/widgets/window_geometry.h"

namespace hv {
namespace {

/// Keeps a drawing-area point on the picture (its far edges included, so that a drag can take
/// in the last row and column).
QPoint OntoPicture(QPoint at, const QImage& picture) {
    // std::max keeps each upper bound at least 0, as std::clamp needs lo <= hi. For a
    // 600-pixel-wide picture, x ranges over 0..600, one past the last column.
    return {std::clamp(at.x(), 0, std::max(picture.width(), 0)),
            std::clamp(at.y(), 0, std::max(picture.height(), 0))};
}

}  // namespace

ImageBufferView::ImageBufferView(QWidget* parent) : PictureBox(parent) {
    // The magnifier follows the pointer without a button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ImageBufferView::SetTool(MouseTool tool) {
    tool_ = tool;
    // Ends any drag in progress so that a later move cannot resume it under the new tool.
    dragging_ = false;
    moving_ = false;
    ClearSelection();
    setCursor(tool == MouseTool::Selection ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ImageBufferView::ClearSelection() {
    selection_ = {};
    update();
}

void ImageBufferView::SetMagnifierSize(int width, int height) {
    // At least 1 pixel each way, so the source area in PaintMagnifier is never empty.
    magnifierWidth_ = std::max(width, 1);
    magnifierHeight_ = std::max(height, 1);
    update();
}

void ImageBufferView::SetMagnifierZoomRate(int rate) {
    // Held in 2..10, so 15 becomes 10. The rate is never zero, which matters because
    // PaintMagnifier divides by it.
    zoomRate_ = std::clamp(rate, kMinZoomRate, kMaxZoomRate);
    update();
}

QRect ImageBufferView::NormalisedSelection() const {
    int left = selection_.left;
    int top = selection_.top;
    int width = selection_.width;
    int height = selection_.height;
    // Example: left 50 with width -20 becomes left 30 with width 20, the same pixels seen from the
    // other corner.
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    return {left, top, width, height};
}

void ImageBufferView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Every press is accepted, but only a left press with the selection tool starts a drag.
    if (tool_ != MouseTool::Selection || event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = OntoPicture(ToDrawingArea(event->position().toPoint()), Picture());
    dragging_ = true;
    dragStart_ = at;
    selectionAtPress_ = selection_;
    // A press inside the rectangle drawn so far moves it; anywhere else starts a new one.
    const QRect drawn = NormalisedSelection();
    moving_ = !drawn.isEmpty() && drawn.contains(at);
    if (!moving_) {
        // A new rectangle starts at the press point with zero extent, and later moves set its
        // size.
        selection_ = {at.x(), at.y(), 0, 0};
    }
    update();
}

void ImageBufferView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    pointerInside_ = true;
    pointer_ = ToDrawingArea(event->position().toPoint());
    if (dragging_) {
        const QPoint at = OntoPicture(pointer_, Picture());
        if (moving_) {
            // Example: pressed at (10, 10), pointer now at (25, 12): the rectangle from the press
            // moves 15 right and 2 down.
            selection_ = selectionAtPress_;
            selection_.left += at.x() - dragStart_.x();
            selection_.top += at.y() - dragStart_.y();
        } else {
            // These are signed distances from the press point, negative when dragged left or up.
            // NormalisedSelection straightens them.
            selection_.width = at.x() - dragStart_.x();
            selection_.height = at.y() - dragStart_.y();
        }
        update();
    } else if (tool_ == MouseTool::Magnifier) {
        // Without a drag, only the magnifier needs repainting as the pointer moves.
        update();
    }
}

void ImageBufferView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // Only the left button ends a drag, the same button that starts one.
        dragging_ = false;
        moving_ = false;
    }
}

void ImageBufferView::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint steps = event->angleDelta();
    // The vertical delta wins. A purely horizontal wheel or tilt reports its x delta instead. A
    // common mouse notch is 120.
    const int delta = steps.y() != 0 ? steps.y() : steps.x();
    emit MouseWheelScrolled(delta);
}

void ImageBufferView::leaveEvent(QEvent* event) {
    // Hides the magnifier once the pointer has left the view.
    pointerInside_ = false;
    update();
    PictureBox::leaveEvent(event);
}

void ImageBufferView::paintEvent(QPaintEvent* event) {
    PictureBox::paintEvent(event);
    QPainter painter(this);
    if (tool_ == MouseTool::Selection) {
        PaintSelection(painter);
    } else if (tool_ == MouseTool::Magnifier && pointerInside_) {
        PaintMagnifier(painter);
    }
}

void ImageBufferView::PaintSelection(QPainter& painter) const {
    const QRect drawn = NormalisedSelection();
    // Nothing is drawn only when both extents are zero. A drag along one axis still draws a flat
    // outline.
    if (drawn.width() == 0 && drawn.height() == 0) {
        return;
    }
    // Clipping to the frame's interior keeps the outline off the sunken border.
    painter.setClipRect(SunkenFrameInterior(size()));
    // The outline lies on the selection's edge pixels; white under black dash-dots shows on dark
    // and light images alike.
    const QRect outline =
        drawn.translated(kControlBorder, kControlBorder).adjusted(0, 0, -1, -1).normalized();
    // Example with border b: a 20 x 10 selection at (30, 40) gives an outline from (30+b, 40+b) to
    // (49+b, 49+b), covering its first and last rows and columns.
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.drawRect(outline);
    painter.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    painter.drawRect(outline);
}

void ImageBufferView::PaintMagnifier(QPainter& painter) const {
    const QImage& picture = Picture();
    if (picture.isNull()) {
        return;
    }
    // The part of the image around the pointer, enlarged zoomRate_ times into the magnifier.
    const double sourceWidth = double(magnifierWidth_) / zoomRate_;
    const double sourceHeight = double(magnifierHeight_) / zoomRate_;
    // Example: a 200 x 200 magnifier at rate 4 takes a 50 x 50 area reaching 25 pixels left of and
    // above the pointer. Near the picture's edges this area extends past them.
    const QRectF source(pointer_.x() - sourceWidth / 2.0, pointer_.y() - sourceHeight / 2.0,
                        sourceWidth, sourceHeight);
    // pointer_ is in drawing-area coordinates, and adding the border gives the widget point the
    // magnifier centres on.
    const QPoint centre = pointer_ + QPoint(kControlBorder, kControlBorder);
    const QRect target(centre.x() - magnifierWidth_ / 2, centre.y() - magnifierHeight_ / 2,
                       magnifierWidth_, magnifierHeight_);
    painter.fillRect(target, palette().color(QPalette::Window));
    painter.drawImage(QRectF(target), picture, source);
    painter.setPen(QPen(Qt::black, 1));
    // adjusted(0, 0, -1, -1) keeps the one-pixel frame on the target's own edge pixels.
    painter.drawRect(target.adjusted(0, 0, -1, -1));
}

}  // namespace hv
