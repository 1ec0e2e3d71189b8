/*
 * Computes the lightdome analysis figures from a solution and an image: the pixels under the
 * rounded sample positions, a hue histogram built from hue bytes, that histogram's plot rows and
 * peak dots, and the luminance marker column. PlotHueHistogram takes the array BuildHueHistogram
 * returns.
 */
#include "core/solution_analysis.h"

#include "base/rounding.h"
#include "core/math_routines.h"

namespace hv {

std::vector<PixelColour> SamplePixels(const Solution& solution, const ImageBuffer& image) {
    std::vector<PixelColour> pixels;
    pixels.reserve(solution.size());
    for (const Sample& sample : solution) {
        pixels.push_back(image.GetPixel(RoundToInt(sample.x), RoundToInt(sample.y)));
    }
    return pixels;
}

HueHistogram BuildHueHistogram(std::span<const std::uint8_t> hues) {
    HueHistogram histogram{};
    for (const std::uint8_t hue : hues) {
        if (hue != 0) {
            AddCosineBump(histogram, hue, kHueBumpHeight, kHueBumpHalfWidth);
        }
    }
    return histogram;
}

std::optional<HueHistogramPlot> PlotHueHistogram(const HueHistogram& histogram) {
    HueHistogramPlot plot;
    plot.top = RoundToInt(ArrayMax(histogram));
    // A largest entry below 0.5 rounds to 0, and rise would then divide by zero, so nothing is
    // drawn.
    if (plot.top <= 0) {
        return std::nullopt;
    }
    // Example: with top 20, an entry of 10 rises 70 rows, so its bar top is row 167 - 70 = 97.
    const auto rise = [&](std::size_t hue) { return histogram[hue] / plot.top * kHueBarSpan; };
    for (std::size_t hue = 0; hue < kHueHistogramSize; ++hue) {
        plot.barTops[hue] = RoundToInt(kHueBaseline - rise(hue));
    }
    for (const std::size_t hue : FindPeaks(histogram)) {
        plot.peaks.push_back(
            {static_cast<int>(hue), RoundToInt(kHueBaseline - kHueDotLift - rise(hue))});
    }
    if (plot.peaks.empty()) {
        return std::nullopt;
    }
    return plot;
}

int LuminanceMarkerX(double lumSum, std::size_t sampleCount) {
    if (sampleCount == 0) {
        return kLuminanceScaleLeft;
    }
    const double maximum = static_cast<double>(sampleCount) * 255.0;
    const double span = kLuminanceScaleRight - kLuminanceScaleLeft;
    // Example: 2 samples summing 255 give 50 % of 510; 50 x 2.32 = 116, so the column is 142.
    return kLuminanceScaleLeft + RoundToInt(lumSum / (maximum / 100.0) * (span / 100.0));
}

}  // namespace hv
