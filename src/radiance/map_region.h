#pragma once

namespace hv {

/// A rectangle of radiance-map pixels, half-open: columns x0 <= x < x1, rows y0 <= y < y1, in
/// the pixels of the map it was cut from (not the 600-pixel dome coordinates of samples).
struct MapRegion {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    long long PixelCount() const { return static_cast<long long>(Width()) * Height(); }

    friend bool operator==(const MapRegion&, const MapRegion&) = default;
};

}  // namespace hv
