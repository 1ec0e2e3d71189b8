/*
 * Draws the hover circle and selection rectangle by inverting pixels of the renderer's picture,
 * then pushes each change to the picture box. A show first removes the old mark of its kind and
 * then inverts the new one. A remove first drops marks that a redraw has already erased, then
 * inverts again to restore the pixels.
 */
#include "window/viewport_tools/viewport_marks.h"

#include "display/viewport_renderer.h"
#include "window/widgets/picture_box.h"

namespace hv {

ViewportMarks::ViewportMarks(ViewportRenderer& renderer, PictureBox& box)
    : renderer_(renderer), box_(box) {}

void ViewportMarks::ShowHighlight(QPoint centre, int radius) {
    RemoveHighlight();
    highlight_ = Circle{centre, radius};
    InvertCircle(*highlight_);
    Publish();
}

void ViewportMarks::RemoveHighlight() {
    ForgetClearedMarks();
    if (highlight_) {
        InvertCircle(*highlight_);
        highlight_.reset();
        Publish();
    }
}

void ViewportMarks::ShowSelection(QPoint a, QPoint b) {
    RemoveSelection();
    selection_ = Rectangle{a, b};
    InvertRectangle(*selection_);
    Publish();
}

void ViewportMarks::RemoveSelection() {
    ForgetClearedMarks();
    if (selection_) {
        InvertRectangle(*selection_);
        selection_.reset();
        Publish();
    }
}

void ViewportMarks::ForgetClearedMarks() {
    // Publish stored the cache key of the marked picture, so a redraw since then yields a
    // different key. Both marks are dropped together, so the next show draws on the fresh picture
    // instead of inverting back pixels that are no longer marked.
    if (renderer_.Picture().cacheKey() != markedPicture_) {
        highlight_.reset();
        selection_.reset();
    }
}

void ViewportMarks::InvertCircle(const Circle& circle) {
    renderer_.InvertCircle(circle.centre, circle.radius);
}

void ViewportMarks::InvertRectangle(const Rectangle& rectangle) {
    renderer_.InvertRectangle(rectangle.a, rectangle.b);
}

void ViewportMarks::Publish() {
    box_.SetPicture(renderer_.Picture());
    // The key is taken after the inversion, so it names the picture as it looks with the marks on.
    markedPicture_ = renderer_.Picture().cacheKey();
}

}  // namespace hv
