#pragma once

#include <QPoint>

#include "window/widgets/picture_box.h"

class QMouseEvent;

namespace hv {

/// One picture control of the colour picker (the palette field, the saturation bar, the
/// swatches, the channel bars): a picture box that hands its mouse events on in drawing-area
/// pixels (the sunken border taken off, rounded to whole pixels), so the picker's logic never
/// sees widget coordinates.
class ColourPickerSurface : public PictureBox {
    Q_OBJECT
  public:
    explicit ColourPickerSurface(QWidget* parent = nullptr);

  signals:
    /// `globalPosition` is where a pop-up menu opened by this press belongs.
    void Pressed(QPoint position, Qt::MouseButton button, QPoint globalPosition);
    void Moved(QPoint position, Qt::MouseButtons buttons);
    void Released(QPoint position, Qt::MouseButton button);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace hv
