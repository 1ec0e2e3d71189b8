/*
 * Paints antialiased ellipses, elliptical rings and optionally rounded boxes into an RGBA canvas
 * with a pen colour and opacity. Coverage functions give each pixel a share from 0 to 1 along a
 * linear ramp `edge` wide, centred on the boundary; a non-positive `edge` gives hard edges. Row
 * and span helpers limit the pixels visited, and each pixel is blended at its share of the pen's
 * alpha. Large filled ellipses take their fully covered interior through precomputed tables.
 */
#include "imaging/draw_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/rounding.h"

namespace hv::draw {
namespace {

// (d (255 - s) + c s) / 255 to the nearest whole number. The exact quotient has a fraction of
// k / 255, never one half, so adding 127 before the integer division rounds exactly as halves
// to even would.
inline std::uint8_t Mix(int destination, int colour, int strength) {
    // For destination 0, colour 100 and strength 128: (12800 + 127) / 255 = 50, the nearest whole
    // number to 50.2.
    return static_cast<std::uint8_t>((destination * (255 - strength) + colour * strength + 127) /
                                     255);
}

inline void Blend(std::uint8_t* pixel, const Pen& pen, int strength) {
    pixel[0] = Mix(pixel[0], pen.red, strength);
    pixel[1] = Mix(pixel[1], pen.green, strength);
    pixel[2] = Mix(pixel[2], pen.blue, strength);
    pixel[3] = Mix(pixel[3], 255, strength);  // "over": opaque stays opaque
}

// The blend at full strength as one table per channel: cheaper than the arithmetic once a shape
// fully covers many more pixels than the tables have entries.
class BlendTables {
  public:
    // One 256-entry table per channel at the pen's own alpha, so Apply gives the same bytes as
    // Blend(pixel, pen, pen.alpha) with four look-ups.
    explicit BlendTables(const Pen& pen) {
        const int colour[4] = {pen.red, pen.green, pen.blue, 255};
        for (int c = 0; c < 4; ++c) {
            for (int value = 0; value < 256; ++value) {
                tables_[c][value] = Mix(value, colour[c], pen.alpha);
            }
        }
    }
    void Apply(std::uint8_t* pixel) const {
        pixel[0] = tables_[0][pixel[0]];
        pixel[1] = tables_[1][pixel[1]];
        pixel[2] = tables_[2][pixel[2]];
        pixel[3] = tables_[3][pixel[3]];
    }

  private:
    std::array<std::array<std::uint8_t, 256>, 4> tables_;
};

// Fully covered pixels above which building the tables pays.
constexpr double kTablesPayFrom = 2048;

// Scales the pen's alpha by the share: alpha 200 at coverage 0.3 gives strength 60. A strength
// rounding to 0 leaves the pixel untouched.
inline void BlendCovered(std::uint8_t* pixel, const Pen& pen, double coverage) {
    const int strength = RoundToInt(pen.alpha * coverage);
    if (strength > 0) {
        Blend(pixel, pen, strength);
    }
}

// Clamps a real bound into first..last before it becomes an int, so that far-away shapes
// (1e300) cannot overflow.
int ClampedInt(double value, int first, int last) {
    // The negated comparisons also send NaN to `first`; 1e300 becomes `last` before any cast.
    if (!(value > first)) {
        return first;
    }
    if (!(value < last)) {
        return last;
    }
    return static_cast<int>(value);
}

std::uint8_t* PixelAt(const Canvas& canvas, int x, int y) {
    // Rows are exactly width × 4 bytes; the offset is computed in size_t so that large canvases
    // cannot overflow int.
    return canvas.pixels + (static_cast<std::size_t>(y) * canvas.width + x) * 4;
}

// Rows of the canvas that a shape reaching `reach` above and below centreY can touch; nothing
// when it misses the canvas.
std::optional<ColumnSpan> RowRange(const Canvas& canvas, double centreY, double reach) {
    // Only whole rows inside the reach count: centreY 10.4 with reach 3 gives rows 8 to 13.
    const double top = std::ceil(centreY - reach);
    const double bottom = std::floor(centreY + reach);
    if (bottom < 0 || top > canvas.height - 1) {
        return std::nullopt;
    }
    return ColumnSpan{ClampedInt(top, 0, canvas.height - 1),
                      ClampedInt(bottom, 0, canvas.height - 1)};
}

}  // namespace

double EllipseCoverage(double dx, double dy, double rx, double ry, double edge) {
    if (rx == ry) {
        // Circles, the common case, by their exact distance; the same ramp as below.
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (edge <= 0) {
            return distance <= rx ? 1.0 : 0.0;
        }
        // The ramp runs from 1 at rx − edge/2 to 0 at rx + edge/2: with rx 10 and edge 2, distance
        // 10 gives 0.5.
        return std::clamp((rx + edge / 2 - distance) / edge, 0.0, 1.0);
    }
    if (edge <= 0) {
        return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0 ? 1.0 : 0.0;
    }
    const double outerX = rx + edge / 2;
    const double outerY = ry + edge / 2;
    // The point's normalised radius within the outer ellipse; 1 or more means it lies on or
    // outside it.
    const double rho = std::sqrt((dx / outerX) * (dx / outerX) + (dy / outerY) * (dy / outerY));
    if (rho >= 1.0) {
        return 0.0;
    }
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Where the ray from the centre through the point leaves the outer ellipse.
    const double outerReach = distance > 0 ? distance / rho : std::min(outerX, outerY);
    // Coverage is the distance left along that ray to the outer ellipse, divided by the ramp width
    // and capped at 1. It is measured along the ray rather than across the boundary.
    return std::min(1.0, (outerReach - distance) / edge);
}

std::optional<ColumnSpan> EllipseRowSpan(double centreX, double dy, double rx, double ry,
                                         int width) {
    if (!(std::abs(dy) <= ry) || width < 1) {
        return std::nullopt;
    }
    const double ratio = dy / ry;
    // Half the chord at this row: rx = ry = 5 and dy = 3 give 4, so centreX 10 spans columns 6 to
    // 14.
    const double half = rx * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
    const double first = std::ceil(centreX - half);
    const double last = std::floor(centreX + half);
    if (first > last || last < 0 || first > width - 1) {
        return std::nullopt;
    }
    return ColumnSpan{ClampedInt(first, 0, width - 1), ClampedInt(last, 0, width - 1)};
}

double BoxCoverage(double x, double y, const Box& box, double edge) {
    double cornerCentreX = 0;
    double cornerCentreY = 0;
    bool inCorner = false;
    // A point counts as in a corner when it lies within cornerX of the left or right side and
    // within cornerY of the top or bottom. Its coverage then comes from the corner's ellipse,
    // centred cornerX and cornerY in from that corner.
    if (box.cornerX > 0 && box.cornerY > 0) {
        const bool nearX = x < box.left + box.cornerX || x > box.right - box.cornerX;
        const bool nearY = y < box.top + box.cornerY || y > box.bottom - box.cornerY;
        if (nearX && nearY) {
            inCorner = true;
            cornerCentreX =
                x < box.left + box.cornerX ? box.left + box.cornerX : box.right - box.cornerX;
            cornerCentreY =
                y < box.top + box.cornerY ? box.top + box.cornerY : box.bottom - box.cornerY;
        }
    }
    if (edge <= 0) {
        if (!(x >= box.left && x < box.right && y >= box.top && y < box.bottom)) {
            return 0.0;
        }
        return inCorner ? EllipseCoverage(x - cornerCentreX, y - cornerCentreY, box.cornerX,
                                          box.cornerY, 0.0)
                        : 1.0;
    }
    if (inCorner) {
        return EllipseCoverage(x - cornerCentreX, y - cornerCentreY, box.cornerX, box.cornerY,
                               edge);
    }
    // Distances to the nearest vertical and horizontal side, negative outside. Each gives a ramp
    // of 0.5 on the side, e.g. 0.75 at 0.5 inside with edge 2, and the two ramps multiply.
    const double insideX = std::min(x - box.left, box.right - x);
    const double insideY = std::min(y - box.top, box.bottom - y);
    return std::clamp(0.5 + insideX / edge, 0.0, 1.0) * std::clamp(0.5 + insideY / edge, 0.0, 1.0);
}

void FillEllipse(const Canvas& canvas, double centreX, double centreY, double rx, double ry,
                 double edge, const Pen& pen) {
    const double outerX = rx + edge / 2;
    const double outerY = ry + edge / 2;
    const double innerX = edge > 0 ? rx - edge / 2 : rx;
    const double innerY = edge > 0 ? ry - edge / 2 : ry;
    const std::optional<ColumnSpan> rows = RowRange(canvas, centreY, outerY);
    if (!rows) {
        return;
    }
    std::optional<BlendTables> tables;
    // Tables are built only when the inner ellipse's area, π·innerX·innerY, exceeds
    // kTablesPayFrom.
    if (innerX > 0 && innerY > 0 && std::numbers::pi * innerX * innerY > kTablesPayFrom) {
        tables.emplace(pen);
    }
    for (int y = rows->first; y <= rows->last; ++y) {
        const double dy = y - centreY;
        const std::optional<ColumnSpan> touched =
            EllipseRowSpan(centreX, dy, outerX, outerY, canvas.width);
        if (!touched) {
            continue;
        }
        // Every pixel of the inner ellipse (radii less half the ramp) is fully covered.
        ColumnSpan full{touched->first, touched->first - 1};
        if (innerX > 0 && innerY > 0) {
            if (const auto inner = EllipseRowSpan(centreX, dy, innerX, innerY, canvas.width)) {
                full = ColumnSpan{std::max(inner->first, touched->first),
                                  std::min(inner->last, touched->last)};
            }
        }
        if (full.last < full.first) {
            // If the inner span does not overlap the touched one, the empty span moves past the
            // row's end, and the first ramp loop takes every pixel.
            full = ColumnSpan{touched->last + 1, touched->last};
        }
        std::uint8_t* pixel = PixelAt(canvas, touched->first, y);
        int x = touched->first;
        for (; x < full.first; ++x, pixel += 4) {
            BlendCovered(pixel, pen, EllipseCoverage(x - centreX, dy, rx, ry, edge));
        }
        if (tables) {
            for (; x <= full.last; ++x, pixel += 4) {
                tables->Apply(pixel);
            }
        } else {
            for (; x <= full.last; ++x, pixel += 4) {
                Blend(pixel, pen, pen.alpha);
            }
        }
        for (; x <= touched->last; ++x, pixel += 4) {
            BlendCovered(pixel, pen, EllipseCoverage(x - centreX, dy, rx, ry, edge));
        }
    }
}

void RingEllipse(const Canvas& canvas, double centreX, double centreY, double rx, double ry,
                 double thickness, double edge, const Pen& pen) {
    // The band reaches thickness/2 either side of the radii; without a positive hole, the ring is
    // a filled ellipse of the outer radii.
    const double outerX = rx + thickness / 2;
    const double outerY = ry + thickness / 2;
    const double holeX = rx - thickness / 2;
    const double holeY = ry - thickness / 2;
    const bool hasHole = holeX > 0 && holeY > 0;
    const double holeFullX = edge > 0 ? holeX - edge / 2 : holeX;
    const double holeFullY = edge > 0 ? holeY - edge / 2 : holeY;
    // The row range and span reach edge/2 past the outer radii, where EllipseCoverage's ramp ends.
    const std::optional<ColumnSpan> rows = RowRange(canvas, centreY, outerY + edge / 2);
    if (!rows) {
        return;
    }
    for (int y = rows->first; y <= rows->last; ++y) {
        const double dy = y - centreY;
        const std::optional<ColumnSpan> touched =
            EllipseRowSpan(centreX, dy, outerX + edge / 2, outerY + edge / 2, canvas.width);
        if (!touched) {
            continue;
        }
        // Pixels deep inside the hole stay as they are.
        std::optional<ColumnSpan> skipped;
        if (hasHole && holeFullX > 0 && holeFullY > 0) {
            skipped = EllipseRowSpan(centreX, dy, holeFullX, holeFullY, canvas.width);
        }
        for (int x = touched->first; x <= touched->last; ++x) {
            if (skipped && x >= skipped->first && x <= skipped->last) {
                // Jumps to the hole span's last column; the loop's increment then resumes just
                // after it.
                x = skipped->last;
                continue;
            }
            const double dx = x - centreX;
            double coverage = EllipseCoverage(dx, dy, outerX, outerY, edge);
            if (hasHole) {
                // Ring coverage is the outer shape's share times what the hole leaves: outer 1 and
                // hole 0.25 give 0.75.
                coverage *= 1.0 - EllipseCoverage(dx, dy, holeX, holeY, edge);
            }
            BlendCovered(PixelAt(canvas, x, y), pen, coverage);
        }
    }
}

void DrawBox(const Canvas& canvas, const Box& box, double thickness, double edge, const Pen& pen) {
    Box outer = box;
    std::optional<Box> hole;
    // A positive thickness draws an outline centred on `box`: the outer box grows by half the
    // thickness on every side, the hole shrinks by the same, and rounded corners grow or shrink
    // with them. Otherwise the box is filled.
    if (thickness > 0) {
        const double half = thickness / 2;
        outer = Box{box.left - half,
                    box.top - half,
                    box.right + half,
                    box.bottom + half,
                    box.cornerX > 0 ? box.cornerX + half : 0,
                    box.cornerY > 0 ? box.cornerY + half : 0};
        Box inner{box.left + half,
                  box.top + half,
                  box.right - half,
                  box.bottom - half,
                  std::max(0.0, box.cornerX - half),
                  std::max(0.0, box.cornerY - half)};
        // A hole that would be empty or inverted is dropped, which leaves a filled outer box.
        if (inner.right > inner.left && inner.bottom > inner.top) {
            hole = inner;
        }
    }
    // One pixel of margin beyond the ramp's half width, so that the rows and columns visited
    // include every partly covered pixel.
    const double reach = edge / 2 + 1;
    const std::optional<ColumnSpan> rows =
        RowRange(canvas, (outer.top + outer.bottom) / 2, (outer.bottom - outer.top) / 2 + reach);
    if (!rows || outer.right + reach < 0 || outer.left - reach > canvas.width - 1) {
        return;
    }
    const int first = ClampedInt(std::floor(outer.left - reach), 0, canvas.width - 1);
    const int last = ClampedInt(std::ceil(outer.right + reach), 0, canvas.width - 1);
    for (int y = rows->first; y <= rows->last; ++y) {
        std::uint8_t* pixel = PixelAt(canvas, first, y);
        for (int x = first; x <= last; ++x, pixel += 4) {
            double coverage = BoxCoverage(x, y, outer, edge);
            if (coverage > 0 && hole) {
                coverage *= 1.0 - BoxCoverage(x, y, *hole, edge);
            }
            BlendCovered(pixel, pen, coverage);
        }
    }
}

}  // namespace hv::draw
