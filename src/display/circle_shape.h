#pragma once

#include <QImage>
#include <QPoint>
#include <optional>
#include <vector>

#include "colour/colour_types.h"

namespace hv {

/// The pixels of a circle of a given radius around (0, 0): a one-pixel outline ring (the
/// midpoint circle, 2 radius + 1 pixels across) and the disc it encloses. Built once and drawn at
/// many centres, so that a redraw with many samples pays for the geometry only once.
class CircleShape {
  public:
    /// The largest radius drawn; larger radii are drawn at this one.
    static constexpr int kMaxRadius = 4096;

    /// A radius below 0 counts as 0 (a single pixel).
    explicit CircleShape(int radius);

    int radius() const { return radius_; }
    /// How many distinct pixels the outline ring has.
    int RingPixelCount() const { return static_cast<int>(ring_.size()); }

    /// Fills the disc with `fill` (when given), then draws the ring in `outline`; a dotted ring
    /// sets every other pixel along each eighth of the circle and leaves the fill (or the
    /// picture) showing between. Clipped to the picture.
    void Draw(QImage& picture, QPoint centre, std::optional<PackedColour> fill,
              PackedColour outline, bool dotted) const;

    /// Inverts every ring pixel once: drawing the same circle twice restores the picture.
    void Invert(QImage& picture, QPoint centre) const;

  private:
    struct RingPixel {
        int dx;
        int dy;
        bool dotDrawn;  ///< whether a dotted ring sets this pixel
    };

    int radius_;
    std::vector<RingPixel> ring_;  // each pixel once
    std::vector<int> halfSpan_;    // [|dy|]: the disc covers dx = -halfSpan ... +halfSpan
};

}  // namespace hv
