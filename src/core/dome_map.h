#pragma once

namespace hv {

/// A unit direction: Z points to the zenith; pixel (300, 150) looks along +X, (450, 150) along +Y.
struct Direction {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// A position on the wrapper image in pixels (reals).
struct PixelPosition {
    double x = 0.0;
    double y = 0.0;
};

/// The dome map: longitude lambda = x pi/300 - pi and elevation epsilon = pi/2 - y pi/300 (300/pi
/// pixels per radian on both axes), direction (cos lambda cos epsilon, sin lambda cos epsilon,
/// sin epsilon). Row 0 is the zenith, row 150 the horizon, column 300 longitude 0. There is no
/// special case for the poles: every pixel of row 0 maps to (0, 0, 1).
Direction PixelToDirection(double x, double y);

/// The inverse of PixelToDirection: the pixel whose direction points along `direction` (its
/// length need not be 1). Longitude is taken in [-pi, pi), so the seam reads back as column 0,
/// never 600; a direction straight up or down reads back as column 450.
PixelPosition DirectionToPixel(const Direction& direction);

}  // namespace hv
