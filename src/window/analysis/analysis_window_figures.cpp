/*
 * Derives the analysis window's figures from a solution and wrapper image: nothing for an empty
 * solution; otherwise the luminance marker column from summed sample luminance and sample count,
 * readouts of the average colour and its same-luminance contra colour, and, when the image has
 * pixels, a hue histogram plot from one hue per sample pixel.
 */
#include "window/analysis/analysis_window_figures.h"

#include <cstdint>
#include <vector>

#include "colour/colour_functions.h"
#include "core/solution_ops.h"

namespace hv {

std::optional<AnalysisFigures> AnalyseSolution(const Solution& solution, const ImageBuffer& image) {
    if (solution.empty()) {
        return std::nullopt;
    }
    AnalysisFigures figures;
    figures.markerX = LuminanceMarkerX(SampleLumSum(solution, image), solution.size());
    const PackedColour average = AverageSampleColour(solution, image);
    figures.average = ReadOutColour(average);
    figures.contra = ReadOutColour(ContraColourAtSameLuminance(average));
    // An empty buffer reads as black everywhere: no hue to plot.
    if (!image.IsEmpty()) {
        std::vector<std::uint8_t> hues;
        hues.reserve(solution.size());
        for (const PixelColour& pixel : SamplePixels(solution, image)) {
            hues.push_back(RGBHue(Rgb{pixel.red, pixel.green, pixel.blue}));
        }
        figures.hueHistogram = PlotHueHistogram(BuildHueHistogram(hues));
    }
    return figures;
}

}  // namespace hv
