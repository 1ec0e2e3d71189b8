#pragma once

#include "imaging/filters/float_image.h"

namespace hv::filters {

// Blurs for the filters, done one axis at a time so that their cost does not grow with the
// square of the radius. Edges follow the dome map: columns wrap round (the left and right edges
// meet at the seam behind the viewer); at the top and bottom the rows are mirrored, so that a
// blur of any size keeps the image's mean brightness and the pole rows gain no extra weight.

/// Gaussian blur in place with standard deviation `sigma` in pixels. Small sigmas use the sampled
/// Gaussian itself; larger ones three box passes of matching variance, so any sigma costs about
/// the same. sigma <= 0 (or NaN) changes nothing; a sigma far larger than the image averages it.
void GaussianBlur(FloatImage& image, double sigma);

/// Mean over (2 radiusX + 1) x (2 radiusY + 1) pixels, in place; radii below 1 skip that axis.
void BoxBlur(FloatImage& image, int radiusX, int radiusY);

/// The column x taken round the image's width: any x maps into 0 ... width - 1.
inline int WrapColumn(int x, int width) {
    const int m = x % width;
    return m < 0 ? m + width : m;
}

/// The row y mirrored at the top and bottom edges (row -1 is row 0, row height is row
/// height - 1), repeatedly for any distance.
inline int MirrorRow(int y, int height) {
    const int period = 2 * height;
    int m = y % period;
    if (m < 0) {
        m += period;
    }
    return m < height ? m : period - 1 - m;
}

/// The row y clamped into 0 ... height - 1.
inline int ClampRow(int y, int height) {
    return y < 0 ? 0 : (y >= height ? height - 1 : y);
}

}  // namespace hv::filters
