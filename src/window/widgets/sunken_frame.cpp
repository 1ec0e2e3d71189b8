/*
 * Draws the sunken border of the picture controls as two one-pixel rings, matching the 2-px
 * kControlBorder. It also returns the interior rectangle, which starts just inside the inner ring,
 * so painting the interior and then the frame never overlap.
 */
#include "window/widgets/sunken_frame.h"

#include "window/widgets/window_geometry.h"

namespace hv {
namespace {

const QColor kOuterShadow(128, 128, 128);
const QColor kInnerShadow(64, 64, 64);
const QColor kOuterLight(255, 255, 255);
const QColor kInnerLight(212, 208, 200);

}  // namespace

void DrawSunkenFrame(QPainter& painter, QSize size) {
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    // A control less than 2 px wide or tall has no room for the rings, so nothing is drawn.
    if (right < 1 || bottom < 1) {
        return;
    }
    // save/restore give the caller back its own pen and render hints. Antialiasing is turned off
    // so each line lands on whole pixels.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Outer ring, then inner ring; the light lines own the bottom-left and top-right corners.
    painter.setPen(kOuterShadow);
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(kOuterLight);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
    painter.setPen(kInnerShadow);
    painter.drawLine(1, 1, right - 2, 1);
    painter.drawLine(1, 1, 1, bottom - 2);
    painter.setPen(kInnerLight);
    painter.drawLine(1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, 1, right - 1, bottom - 1);
    painter.restore();
}

QRect SunkenFrameInterior(QSize size) {
    // For a 604 x 52 toolbar this is (2, 2, 600, 48).
    return QRect(kControlBorder, kControlBorder, size.width() - 2 * kControlBorder,
                 size.height() - 2 * kControlBorder);
}

}  // namespace hv
