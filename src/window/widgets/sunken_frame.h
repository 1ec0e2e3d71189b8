#pragma once

#include <QPainter>
#include <QRect>
#include <QSize>

namespace hv {

/// The 2-px sunken border of the picture controls (toolbars, viewport, status line): shadow
/// greys along the top and left, light greys along the bottom and right, drawn inside a control
/// of `size`.
void DrawSunkenFrame(QPainter& painter, QSize size);

/// The drawing area inside the sunken border of a control of `size`.
QRect SunkenFrameInterior(QSize size);

}  // namespace hv
