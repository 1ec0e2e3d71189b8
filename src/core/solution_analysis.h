#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/sample.h"
#include "imaging/image_buffer.h"

namespace hv {

// The figures of the lightdome analysis window that need no colour model: the pixels under the
// samples, the hue histogram with its plot, and the position of the luminance marker. The
// geometry constants are the pixel coordinates of the window's two picture boxes.

/// The hue histogram: one entry per hue byte (0-240 scale; 241-255 stay empty).
inline constexpr std::size_t kHueHistogramSize = 256;
using HueHistogram = std::array<double, kHueHistogramSize>;

/// Each sample's bump: this high at its own hue, falling to 0 this many hue steps either side.
inline constexpr double kHueBumpHeight = 10.0;
inline constexpr int kHueBumpHalfWidth = 20;

/// The histogram's plot: bars stand on row kHueBaseline and the highest reaches kHueBarSpan rows
/// up; peak dots sit kHueDotLift rows above the top of their bar.
inline constexpr int kHueBaseline = 167;
inline constexpr double kHueBarSpan = 140.0;
inline constexpr int kHueDotLift = 4;

/// The luminance scale: the marker's centre row and its column for 0 % and for 100 % of the
/// largest possible sum (every sample on luminance 255).
inline constexpr int kLuminanceMarkerY = 23;
inline constexpr int kLuminanceScaleLeft = 26;
inline constexpr int kLuminanceScaleRight = 258;

/// The pixels of the image under the samples (at their rounded positions), in solution order;
/// empty without a solution.
std::vector<PixelColour> SamplePixels(const Solution& solution, const ImageBuffer& image);

/// The hue histogram of sample hues (bytes on the 0-240 scale): every hue adds a raised-cosine
/// bump kHueBumpHeight high and kHueBumpHalfWidth wide either side, cut at the ends of the
/// histogram rather than wrapped round. Hue 0 is left out: it is what every grey gets, so it
/// cannot tell red from no colour at all.
HueHistogram BuildHueHistogram(std::span<const std::uint8_t> hues);

/// A peak of the histogram and the row of its dot's centre.
struct HuePeak {
    int hue = 0;
    int dotY = 0;

    friend bool operator==(const HuePeak&, const HuePeak&) = default;
};

/// What the hue histogram box shows.
struct HueHistogramPlot {
    /// The largest entry, rounded (halves to even): the height that fills the bar span.
    int top = 0;
    /// For each hue, the row the bar's line reaches up to (the line stops just below it).
    std::array<int, kHueHistogramSize> barTops{};
    /// The peaks, in rising hue.
    std::vector<HuePeak> peaks;
};

/// The plot of a histogram: each bar entry / top x kHueBarSpan rows high on kHueBaseline, a dot
/// per peak. Nothing when there is nothing to show: the largest entry rounds to 0, or there is
/// no peak.
std::optional<HueHistogramPlot> PlotHueHistogram(const HueHistogram& histogram);

/// The column of the luminance marker for `lumSum` (the sum of the luminance bytes under
/// `sampleCount` samples): kLuminanceScaleLeft for all black, kLuminanceScaleRight for all white,
/// in between in proportion (rounded halves to even). kLuminanceScaleLeft for no samples.
int LuminanceMarkerX(double lumSum, std::size_t sampleCount);

}  // namespace hv
