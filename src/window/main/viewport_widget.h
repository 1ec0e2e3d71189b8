#pragma once

#include <QString>

#include "window/widgets/picture_box.h"

namespace hv {

/// The viewport: a picture box with a white background that shows the composed viewport picture
/// (the wrapper image with its overlays, drawn by the display renderer). It forwards the mouse
/// in drawing-area pixels, which are the wrapper image's pixels, and draws nothing itself.
///
/// Its tag text is the viewport tools' state between mouse events: "Nothing" (idle), "NoGo" (a
/// brush step is running: moves are ignored until it ends) or the index, in decimal, of the
/// sample the hover highlight marks.
class ViewportWidget : public PictureBox {
    Q_OBJECT
  public:
    explicit ViewportWidget(QWidget* parent = nullptr);

    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    /// A drawing-area position on the screen (global coordinates), for a pop-up menu.
    QPoint GlobalPosition(QPoint drawingAreaPosition) const;

  signals:
    void MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void MouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint at);
    void MouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString tag_ = QStringLiteral("Nothing");
};

}  // namespace hv
