/*
 * Turns the picture box's mouse presses, moves and releases into signals that carry the buttons,
 * the modifiers and the position in drawing-area pixels. It also maps a drawing-area position back
 * to the screen by adding the control border before mapToGlobal.
 */
#include "window/main/viewport_widget.h"

#include <QMouseEvent>

#include "window/widgets/window_geometry.h"

namespace hv {

ViewportWidget::ViewportWidget(QWidget* parent) : PictureBox(parent) {
    SetBackgroundColour(Qt::white);
    // With tracking on, moves arrive even with no button held, so hover can follow the pointer.
    setMouseTracking(true);
}

QPoint ViewportWidget::GlobalPosition(QPoint drawingAreaPosition) const {
    return mapToGlobal(drawingAreaPosition + QPoint(kControlBorder, kControlBorder));
}

void ViewportWidget::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(event->button(), event->modifiers(),
                      ToDrawingArea(event->position().toPoint()));
}

void ViewportWidget::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved(event->buttons(), event->modifiers(),
                    ToDrawingArea(event->position().toPoint()));
}

void ViewportWidget::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseReleased(event->button(), event->modifiers(),
                       ToDrawingArea(event->position().toPoint()));
}

}  // namespace hv
