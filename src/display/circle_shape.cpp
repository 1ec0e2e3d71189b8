/*
 * Precomputes a circle of one radius as its outline pixel offsets and the half width of each row,
 * so drawing at any centre only shifts them. Draw fills rows from halfSpan_ and then plots the
 * outline, in a dotted form when asked; Invert flips every outline pixel.
 */
#include "display/circle_shape.h"

#include <algorithm>
#include <cstdlib>

#include "display/raster_access.h"
#include "display/render_primitives.h"

namespace hv {

CircleShape::CircleShape(int radius) : radius_(std::clamp(radius, 0, kMaxRadius)) {
    // Midpoint circle over one eighth; the step number along that eighth gives the dot pattern,
    // and the eight mirror images of a point share it, so duplicates agree on it.
    int x = 0;
    int y = radius_;
    // Example for radius 3: the steps give (0, 3), (1, 3) and (2, 2), the decision going -2, 1, 2,
    // 7; then x = 3 exceeds y = 1 and the loop ends.
    int decision = 1 - radius_;
    for (int step = 0; x <= y; ++step) {
        const bool dot = step % 2 == 0;
        for (const auto& [dx, dy] : {std::pair{x, y}, std::pair{y, x}}) {
            ring_.push_back({dx, dy, dot});
            ring_.push_back({-dx, dy, dot});
            ring_.push_back({dx, -dy, dot});
            ring_.push_back({-dx, -dy, dot});
        }
        if (decision < 0) {
            decision += 2 * x + 3;
        } else {
            decision += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    std::sort(ring_.begin(), ring_.end(), [](const RingPixel& a, const RingPixel& b) {
        return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx;
    });
    // Duplicates are dropped so Invert flips each pixel once; a second flip would restore it.
    ring_.erase(std::unique(ring_.begin(), ring_.end(),
                            [](const RingPixel& a, const RingPixel& b) {
                                return a.dx == b.dx && a.dy == b.dy;
                            }),
                ring_.end());
    // halfSpan_ holds, for each |dy| from 0 to the radius, the widest outline |dx| in that row, so
    // the fill reaches the outline.
    halfSpan_.assign(static_cast<std::size_t>(radius_) + 1, 0);
    for (const RingPixel& pixel : ring_) {
        int& span = halfSpan_[static_cast<std::size_t>(std::abs(pixel.dy))];
        span = std::max(span, std::abs(pixel.dx));
    }
}

void CircleShape::Draw(QImage& picture, QPoint centre, std::optional<PackedColour> fill,
                       PackedColour outline, bool dotted) const {
    const detail::RasterAccess raster(picture);
    if (fill) {
        const QRgb value = ToQRgb(*fill);
        for (int dy = -radius_; dy <= radius_; ++dy) {
            const int row = centre.y() + dy;
            if (row < 0 || row >= raster.height()) {
                continue;
            }
            const int span = halfSpan_[static_cast<std::size_t>(std::abs(dy))];
            const int left = std::max(centre.x() - span, 0);
            const int right = std::min(centre.x() + span, raster.width() - 1);
            // Rows off the picture are skipped and columns clamped; a circle wholly left or right
            // of the picture leaves left greater than right.
            if (left <= right) {
                std::fill(raster.Row(row) + left, raster.Row(row) + right + 1, value);
            }
        }
    }
    const QRgb ink = ToQRgb(outline);
    for (const RingPixel& pixel : ring_) {
        if (!dotted || pixel.dotDrawn) {
            raster.Put(centre.x() + pixel.dx, centre.y() + pixel.dy, ink);
        }
    }
}

void CircleShape::Invert(QImage& picture, QPoint centre) const {
    const detail::RasterAccess raster(picture);
    for (const RingPixel& pixel : ring_) {
        raster.Invert(centre.x() + pixel.dx, centre.y() + pixel.dy);
    }
}

}  // namespace hv
