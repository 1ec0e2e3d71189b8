#pragma once

#include <cstdint>
#include <optional>

namespace hv::draw {

/// Writable RGBA pixels (row-major, 4 bytes a pixel) that shapes are drawn into; not owned.
struct Canvas {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

/// The colour a shape is drawn in and its opacity, alpha 0-255.
struct Pen {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    int alpha = 255;
};

/// Coverage 0-1 of the point at offset (dx, dy) from the centre of an ellipse with radii rx,
/// ry (> 0), whose outline is softened by a linear ramp `edge` pixels wide centred on it,
/// measured along the ray from the centre (exact distances for circles). With edge 0 the
/// inside and the outline itself are covered, everything else not.
double EllipseCoverage(double dx, double dy, double rx, double ry, double edge);

/// The columns first..last (inclusive) of the canvas row at vertical offset dy from the centre
/// that lie inside or on an ellipse centred at column centreX with radii rx, ry; nothing when
/// the row misses it or every such column lies outside 0..width - 1.
struct ColumnSpan {
    int first = 0;
    int last = -1;
};
std::optional<ColumnSpan> EllipseRowSpan(double centreX, double dy, double rx, double ry,
                                         int width);

/// A rectangle in continuous pixel coordinates (pixel x covers x - 0.5 .. x + 0.5), with
/// elliptic corners of radii cornerX, cornerY (0: square corners).
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double cornerX = 0;
    double cornerY = 0;
};

/// Coverage 0-1 of pixel (x, y) by the box, with a ramp of `edge` pixels centred on its
/// outline. With edge 0 the left and top edges are inclusive, the right and bottom exclusive.
double BoxCoverage(double x, double y, const Box& box, double edge);

/// Fills the ellipse (radii > 0) into the canvas, blending each pixel towards the pen by
/// alpha x coverage. Touches only canvas pixels of its bounding box; pixels fully inside take
/// a fast path without coverage arithmetic.
void FillEllipse(const Canvas& canvas, double centreX, double centreY, double rx, double ry,
                 double edge, const Pen& pen);

/// Draws a ring `thickness` pixels wide centred on the ellipse's outline.
void RingEllipse(const Canvas& canvas, double centreX, double centreY, double rx, double ry,
                 double thickness, double edge, const Pen& pen);

/// Fills the box, or (thickness > 0) draws a frame `thickness` pixels wide centred on its
/// outline.
void DrawBox(const Canvas& canvas, const Box& box, double thickness, double edge, const Pen& pen);

}  // namespace hv::draw
