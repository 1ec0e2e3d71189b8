/*
 * Keeps one picture and a background colour and paints them inside a sunken border. Each setter
 * stores its value and schedules a repaint. paintEvent fills the interior, blits the picture from
 * the interior's top-left clipped to it, then draws the border last.
 */
#include "window/widgets/picture_box.h"

#include <QPainter>

#include "window/widgets/sunken_frame.h"
#include "window/widgets/window_geometry.h"

namespace hv {

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), background_(palette().color(QPalette::Window)) {
    // Every pixel is painted here: nothing behind the box needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureBox::SetBackgroundColour(const QColor& colour) {
    background_ = colour;
    update();
}

QPoint PictureBox::ToDrawingArea(QPoint widgetPosition) {
    // Subtracts the 2-px border: for example, widget position (10, 7) becomes drawing-area pixel
    // (8, 5).
    return widgetPosition - QPoint(kControlBorder, kControlBorder);
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect interior = SunkenFrameInterior(size());
    painter.fillRect(interior, background_);
    if (!picture_.isNull()) {
        // The clip keeps a picture larger than the interior from covering the border.
        painter.setClipRect(interior);
        painter.drawImage(interior.topLeft(), picture_);
        painter.setClipping(false);
    }
    DrawSunkenFrame(painter, size());
}

}  // namespace hv
