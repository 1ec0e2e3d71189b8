#include "core/dome_map.h"

#include <cmath>

namespace hv {
namespace {
const double kPi = 4.0 * std::atan(1.0);
}

Direction PixelToDirection(double x, double y) {
    const double longitude = x * kPi / 300.0 - kPi;
    const double elevation = kPi / 2.0 - y * kPi / 300.0;
    return {std::cos(longitude) * std::cos(elevation), std::sin(longitude) * std::cos(elevation),
            std::sin(elevation)};
}

PixelPosition DirectionToPixel(const Direction& direction) {
    double longitude = 0.0;
    if (direction.x == 0.0) {
        longitude = direction.y < 0.0 ? -kPi / 2.0 : kPi / 2.0;
    } else {
        longitude = std::atan2(direction.y, direction.x);
        // atan2 gives +pi on the negative X axis; the map's range is [-pi, pi).
        if (longitude >= kPi) {
            longitude = -kPi;
        }
    }
    // hypot, not the square root of the sum of squares: that overflows for components beyond
    // about 1e154 (and underflows below 1e-154), which would put any such direction on the
    // horizon.
    const double horizontal = std::hypot(direction.x, direction.y);
    double elevation = 0.0;
    if (horizontal != 0.0) {
        elevation = std::atan(direction.z / horizontal);
    } else {
        elevation = direction.z < 0.0 ? -kPi / 2.0 : kPi / 2.0;
    }
    return {300.0 + longitude * 300.0 / kPi, 150.0 - elevation * 300.0 / kPi};
}

}  // namespace hv
