/*
 * Paints the placeholder picture in three layers: a flat background fill, then a checkerboard of
 * 20-pixel squares through FillBlock, then, only in a full dome and when asked, a row of stacked
 * pseudo-3D bars through DrawBar3D.
 */
#include "display/placeholder.h"

#include <cmath>

#include "base/rounding.h"
#include "core/math_routines.h"
#include "core/sample.h"
#include "display/display_palette.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

constexpr int kSquare = 20;

void DrawDecoration(QImage& picture, int barTransparency) {
    const double pi = 4.0 * std::atan(1.0);
    for (int offset = 0; offset <= 580; offset += kSquare) {
        // Thirty bar columns at offsets 0 ... 580, with s running from 0 to just under 1; at
        // offset 0, h1 = 70 and h2 = 10.
        const double s = offset / 600.0;
        const int h1 = RoundToInt(70.0 + 60.0 * std::sin(1.7 * pi * s));
        const int h2 = RoundToInt(60.0 - 50.0 * std::cos(2.0 * pi * s));
        const int x = offset + 1;
        // With h1 = 70 and h2 = 10 the blue bar fills rows 229 ... 298, the orange block rows 217
        // ... 226 and the light bar rows 204 ... 213.
        DrawBar3D(picture, x, 298, 10, h1, 5, DisplayColour(130, 130, 180), kInkBlack,
                  barTransparency, false, true);
        DrawBar3D(picture, x, 296 - h1, 10, 10, 5, DisplayColour(255, 155, 0), kInkBlack,
                  barTransparency, true, true);
        DrawBar3D(picture, x, 283 - h1, 10, h2, 5, DisplayColour(190, 200, 230), kInkBlack,
                  barTransparency, false, true);
    }
}

}  // namespace

void DrawPlaceholder(QImage& picture, bool blnDecorate, bool fullDome, int barTransparency) {
    if (picture.isNull()) {
        return;
    }
    picture.fill(ToQRgb(kViewportBackground));
    const int domeHeight = DomeHeight(fullDome);
    bool flag = true;
    // The <= bounds also start a column at x = kDomeWidth and a row at y = domeHeight; FillBlock
    // clips whatever falls outside the picture.
    for (int column = 0; column * kSquare <= kDomeWidth; ++column) {
        for (int row = 0; row * kSquare <= domeHeight; ++row) {
            // Column 0, row 1: row + 1 = 2 is even, so the square at x = 0 ... 19, y = 20 ... 39
            // is filled; column 1 flips flag and fills row 0 instead.
            if (IsMultipleOf(row + (flag ? 1 : 0), 2)) {
                const int left = column * kSquare;
                const int top = row * kSquare;
                // Bottom row top + 19 with 20 rows, and w = 19 covering 20 columns, make each
                // square exactly 20 x 20 pixels.
                FillBlock(picture, left, top + kSquare - 1, kSquare - 1, kSquare,
                          kPlaceholderSquare, 0);
            }
        }
        flag = !flag;
    }
    // The bars reach down to row 298, which lies inside only the 300-row full dome.
    if (blnDecorate && fullDome) {
        DrawDecoration(picture, barTransparency);
    }
}

}  // namespace hv
