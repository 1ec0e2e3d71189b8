#pragma once

#include <QImage>
#include <array>
#include <cstdint>

#include "imaging/image_buffer.h"

namespace hv {

/// The 26 bars of the brightness histogram from the 256 brightness counts: bar i (0 ... 24) is
/// the sum of counts 10 i ... 10 i + 10 (both included, so neighbouring bars share a count)
/// divided by 10, the fraction dropped; bar 25 repeats bar 24. Counts above 250 fall in no bar.
std::array<std::int64_t, 26> HistogramBins(const std::array<std::uint32_t, 256>& counts);

/// Draws the wrapper image's brightness histogram as 26 pseudo-3D bars with the labels "Black"
/// and "White"; every bar of the largest value is red and marked "max". H is the picture's
/// height: bars stand on row H - 30 and their heights scale the largest bar to H - 50 pixels
/// (at least 2). Over the image (`blnPanel` false) the bars are drawn on the picture as it is;
/// as a panel (`blnPanel` true) the area is first painted white with a light grey 10-pixel grid
/// and the hint "Click to close". Faces follow `barTransparency` (percent, see FillBlock).
///
/// Returns false, drawing nothing, when the image is empty.
bool RenderChannelHistogram(QImage& picture, const ImageBuffer& image, int barTransparency,
                            bool blnPanel);

}  // namespace hv
