#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace hv {

/// A picture control of the main window: a 2-px sunken border around a drawing area that shows
/// one picture from its top-left corner over a background colour. The picture is drawn elsewhere
/// (in memory) and handed in; the box only blits it, so whatever was drawn stays until the owner
/// hands in a new picture.
class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    /// Shows `picture` (shared, not copied) and schedules a repaint.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    void SetBackgroundColour(const QColor& colour);

    /// A widget position in the drawing area's pixels (the border taken off).
    static QPoint ToDrawingArea(QPoint widgetPosition);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    QColor background_;
};

}  // namespace hv
