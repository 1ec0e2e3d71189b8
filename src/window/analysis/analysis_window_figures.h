#pragma once

#include <optional>

#include "colour/analysis_colours.h"
#include "core/sample.h"
#include "core/solution_analysis.h"
#include "imaging/image_buffer.h"

namespace hv {

/// Everything the lightdome analysis window shows of one solution on one wrapper image.
struct AnalysisFigures {
    ColourReadout average;  ///< the mean colour under the samples
    ColourReadout contra;   ///< its contra colour at the same luminance
    int markerX = kLuminanceScaleLeft;
    /// The hue histogram's plot; nothing when there is no hue to show (every sample on grey or
    /// pure red, or no image), which the window marks as "no data".
    std::optional<HueHistogramPlot> hueHistogram;
};

/// The figures of `solution` on `image`; nothing without a solution.
std::optional<AnalysisFigures> AnalyseSolution(const Solution& solution, const ImageBuffer& image);

}  // namespace hv
