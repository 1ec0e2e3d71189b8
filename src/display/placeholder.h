#pragma once

#include <QImage>

namespace hv {

/// Draws the generated placeholder image over the whole picture: a light grey (240, 240, 240)
/// ground with a checkerboard of 20 x 20 pixel squares in 220, 220, 220 (the first column has
/// its odd rows filled, the next its even rows, and so on). With `blnDecorate` in a full dome
/// (`fullDome`) a row of stacked pseudo-3D bars, a sine and a cosine curve of bars with orange
/// blocks between them, is drawn over it, their faces following `barTransparency` (percent).
/// The checkerboard rows run down to the dome's height (300 or 150).
void DrawPlaceholder(QImage& picture, bool blnDecorate, bool fullDome, int barTransparency);

}  // namespace hv
