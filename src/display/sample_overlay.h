#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "core/sample.h"
#include "imaging/image_buffer.h"

namespace hv {

/// How DrawSamples marks each sample. Every marker is centred on the sample's pixel.
struct SampleDrawing {
    bool crosses = true;   ///< a black cross, five pixels each way, always solid
    bool circles = false;  ///< a filled circle with a black outline, dotted when locked
    bool squares = false;  ///< a filled square with a black outline, dotted when locked
    int radius = 0;        ///< circle radius in pixels; 0 means AppSettings.sampleRadius
    int square = 14;       ///< square size in pixels (the outline spans square + 1 pixels)
    bool white = false;    ///< fill white instead of in the image's colour under the sample

    /// The normal drawing: crosses over circles in the image's colours.
    static constexpr SampleDrawing Full() { return {true, true, false, 0, 14, false}; }
    /// The preview drawing of dynamic edits: crosses over white squares; reads no pixel.
    static constexpr SampleDrawing Preview() { return {true, false, true, 0, 14, true}; }
    /// The cheapest drawing of dynamic edits: crosses only; locked samples look the same.
    static constexpr SampleDrawing Ultrafast() { return {true, false, false, 0, 14, false}; }
};

/// What the solution-info menu item shows after the samples were drawn.
struct SolutionInfo {
    bool visible = false;
    std::string caption = "no solution";  ///< the number of samples, or "no solution"

    friend bool operator==(const SolutionInfo&, const SolutionInfo&) = default;
};

/// Draws every sample of `solution` in array order (later samples cover earlier ones) onto
/// `picture`, whose pixels are the wrapper image's. A sample's pixel is its position clamped
/// into the wrapper image and rounded halves to even, so a sample outside the image is marked at
/// the nearest border pixel. `sampleRadius` stands in for a radius of 0.
///
/// Returns nullopt, drawing nothing, when `image` is empty. Otherwise returns the solution-info
/// caption: hidden "no solution" (and nothing drawn) without a solution, else shown with the
/// number of samples.
std::optional<SolutionInfo> DrawSamples(QImage& picture, const ImageBuffer& image,
                                        const Solution& solution, const SampleDrawing& drawing,
                                        int sampleRadius);

}  // namespace hv
