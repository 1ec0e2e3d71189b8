/*
 * Converts each mouse event's fractional widget position to a whole drawing-area pixel and
 * re-emits it as a signal. A press carries the single button and the global point for menus, a
 * move the held buttons, a release the button let go.
 */
#include "window/colour_picker/colour_picker_surface.h"

#include <QMouseEvent>

#include "base/rounding.h"

namespace hv {
namespace {

QPoint AreaPosition(const QMouseEvent* event) {
    const QPointF position = event->position();
    return PictureBox::ToDrawingArea(QPoint(RoundToInt(position.x()), RoundToInt(position.y())));
}

}  // namespace

ColourPickerSurface::ColourPickerSurface(QWidget* parent) : PictureBox(parent) {}

void ColourPickerSurface::mousePressEvent(QMouseEvent* event) {
    emit Pressed(AreaPosition(event), event->button(), event->globalPosition().toPoint());
}

void ColourPickerSurface::mouseMoveEvent(QMouseEvent* event) {
    emit Moved(AreaPosition(event), event->buttons());
}

void ColourPickerSurface::mouseReleaseEvent(QMouseEvent* event) {
    emit Released(AreaPosition(event), event->button());
}

}  // namespace hv
