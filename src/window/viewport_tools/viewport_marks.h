#pragma once

#include <QPoint>
#include <QtGlobal>
#include <optional>

namespace hv {

class ViewportRenderer;
class PictureBox;

/// The two marks the viewport tools draw over the viewport picture: the hover highlight (a
/// circle round the sample a right-click would remove) and the selection window (the rectangle
/// of a modifier-drag). Both are drawn by inverting pixels, so drawing a mark a second time
/// removes it and restores the picture exactly.
///
/// Any redraw of the viewport clears every drawing at once. Inverting a mark "again" after that
/// would draw it instead of removing it, so the marks remember the picture they were drawn on
/// (its QImage cache key, which changes with every change of the pixels) and forget themselves
/// when the picture has changed behind their back.
class ViewportMarks {
  public:
    /// Draws on `renderer`'s viewport picture and hands the result to `box`. Both are borrowed.
    ViewportMarks(ViewportRenderer& renderer, PictureBox& box);

    /// Moves the hover highlight to the circle of `radius` round `centre` (removing the old one).
    void ShowHighlight(QPoint centre, int radius);
    /// Removes the hover highlight, if it is still shown.
    void RemoveHighlight();

    /// Moves the selection window to the rectangle with the corners `a` and `b` (both included).
    void ShowSelection(QPoint a, QPoint b);
    /// Removes the selection window, if it is still shown.
    void RemoveSelection();

  private:
    struct Circle {
        QPoint centre;
        int radius = 0;
    };
    struct Rectangle {
        QPoint a;
        QPoint b;
    };

    /// Drops the marks when a redraw has replaced the picture they were drawn on.
    void ForgetClearedMarks();
    void InvertCircle(const Circle& circle);
    void InvertRectangle(const Rectangle& rectangle);
    /// Shows the changed picture and remembers it as the one the marks are on.
    void Publish();

    ViewportRenderer& renderer_;
    PictureBox& box_;
    std::optional<Circle> highlight_;
    std::optional<Rectangle> selection_;
    qint64 markedPicture_ = 0;
};

}  // namespace hv
