#pragma once

#include <QImage>
#include <QSize>

#include "core/solution_analysis.h"

namespace hv {

// The pictures of the lightdome analysis window's two picture boxes, drawn in memory in the
// boxes' pixel coordinates (the coordinates of core/solution_analysis.h) and clipped to `size`,
// the drawing area inside a box's border.

/// The background of the luminance box: a grey ramp from black (0 %) to white (100 %) between
/// the marker's two end columns, with a tick every 10 % and the labels "0%", "50%" and "100%".
QImage LuminanceScalePicture(QSize size);

/// The scale with the luminance marker: a disc of radius 4 in RGB(190, 200, 230) with a black
/// ring, centred on (`markerX`, kLuminanceMarkerY).
QImage LuminanceBarPicture(QSize size, int markerX);

/// The hue histogram on white: a grid of light grey lines every 10 pixels, a black bar per hue
/// and a dot of radius 3 on every peak, filled with the peak's tint (PeakDotColour).
QImage HueHistogramPicture(QSize size, const HueHistogramPlot& plot);

/// The histogram box without data: white, crossed by two dotted black diagonals.
QImage NoDataPicture(QSize size);

}  // namespace hv
