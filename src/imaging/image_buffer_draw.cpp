#include <algorithm>
#include <cmath>

#include "imaging/draw_shapes.h"
#include "imaging/image_buffer.h"

// The drawing members of ImageBuffer.

namespace hv {
namespace {

bool AllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

draw::Pen PenOf(const DrawStyle& style) {
    return draw::Pen{static_cast<std::uint8_t>(style.foreColour & 0xFF),
                     static_cast<std::uint8_t>((style.foreColour >> 8) & 0xFF),
                     static_cast<std::uint8_t>((style.foreColour >> 16) & 0xFF), style.alpha};
}

double EdgeWidth(const DrawStyle& style) {
    return std::max(style.antialias, 0) / 100.0;
}

// A pen of width 0 still draws one pixel, as the platform's pens do.
double OutlineWidth(const DrawStyle& style) {
    return std::max(style.thickness, 1);
}

}  // namespace

void ImageBuffer::DrawEllipse(double centreX, double centreY, double radiusX, double radiusY,
                              const DrawStyle& style, std::string_view undoText) {
    radiusX = std::abs(radiusX);
    radiusY = std::abs(radiusY);
    if (IsEmpty() || !AllFinite({centreX, centreY, radiusX, radiusY}) || radiusX == 0 ||
        radiusY == 0 || style.foreColour < 0) {
        return;
    }
    UndoAddLevel(undoText);
    const draw::Canvas canvas{pixels_.data(), width_, height_};
    if (style.fill == FillStyle::Solid) {
        draw::FillEllipse(canvas, centreX, centreY, radiusX, radiusY, EdgeWidth(style),
                          PenOf(style));
    } else {
        draw::RingEllipse(canvas, centreX, centreY, radiusX, radiusY, OutlineWidth(style),
                          EdgeWidth(style), PenOf(style));
    }
}

void ImageBuffer::DrawRectangle(double x1, double y1, double x2, double y2, double radiusX,
                                double radiusY, const DrawStyle& style, std::string_view undoText) {
    if (IsEmpty() || !AllFinite({x1, y1, x2, y2, radiusX, radiusY}) || x1 == x2 || y1 == y2 ||
        style.foreColour < 0) {
        return;
    }
    UndoAddLevel(undoText);
    // Pixel x covers x - 0.5 .. x + 0.5, so the box from corner a to corner b runs from the
    // left edge of pixel a to the left edge of pixel b, which stays uncovered.
    draw::Box box{std::min(x1, x2) - 0.5,
                  std::min(y1, y2) - 0.5,
                  std::max(x1, x2) - 0.5,
                  std::max(y1, y2) - 0.5,
                  0.0,
                  0.0};
    const double cornerX = std::min(std::abs(radiusX), (box.right - box.left) / 2);
    const double cornerY = std::min(std::abs(radiusY), (box.bottom - box.top) / 2);
    if (cornerX > 0 && cornerY > 0) {
        box.cornerX = cornerX;
        box.cornerY = cornerY;
    }
    const draw::Canvas canvas{pixels_.data(), width_, height_};
    const double thickness = style.fill == FillStyle::Solid ? 0.0 : OutlineWidth(style);
    draw::DrawBox(canvas, box, thickness, EdgeWidth(style), PenOf(style));
}

}  // namespace hv
