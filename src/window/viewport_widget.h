#pragma once

#include "window/picture_box.h"

namespace hv {

/// The viewport: a picture box with a white background that shows the composed viewport picture
/// (the wrapper image with its overlays, drawn by the display renderer). It forwards the mouse
/// in drawing-area pixels, which are the wrapper image's pixels, and draws nothing itself.
class ViewportWidget : public PictureBox {
    Q_OBJECT
  public:
    explicit ViewportWidget(QWidget* parent = nullptr);

  signals:
    void MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void MouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint at);
    void MouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace hv
