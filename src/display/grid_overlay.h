#pragma once

#include <QImage>

namespace hv {

/// Draws the longitude/elevation grid every 30 degrees with its angle labels: dotted horizontal
/// lines from x = 20 to the right edge at y = 50, 100, ..., 250 (elevations +60 ... -60, the
/// horizon at y = 150), labelled at the left edge; dotted vertical lines from y = 15 down at
/// x = 50, 100, ..., 550 (longitudes -150 ... +150, 0 at x = 300), labelled along the top. The
/// labels are black with a white outline, readable on dark and light images alike; the lines
/// are inverted when `invert` is set (drawing the grid twice then
/// restores every pixel outside the labels), else black. In a half dome the lines below the
/// picture are clipped away.
void DrawGrid(QImage& picture, bool invert);

/// Draws the heat diagram's legend along the top edge: sixteen boxes from cool to warm, box i
/// covering (44 + 32 i, 5) ... (76 + 32 i, 15) in heat colour i with a black outline, "cool" in
/// white at the left end and "warm" in black at the right.
void DrawHeatLegend(QImage& picture);

}  // namespace hv
