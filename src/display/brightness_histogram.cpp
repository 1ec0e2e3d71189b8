/*
 * Draws a brightness histogram into an existing picture: HistogramBins folds the image's 256
 * brightness counts into 26 bars, and RenderChannelHistogram scales them to the picture height and
 * draws them as pseudo-3D bars, on a white gridded panel when asked. Horizontal positions are
 * fixed pixel offsets; only the vertical layout follows the picture height.
 */
#include "display/brightness_histogram.h"

#include <algorithm>

#include "base/rounding.h"
#include "colour/mix_colours.h"
#include "display/display_palette.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

void DrawPanel(QImage& picture, int height) {
    FillBlock(picture, 0, 300, 600, 301, kWhite, 0);
    for (int x = 10; x <= 590; x += 10) {
        DrawLine(picture, {x, 0}, {x, 300}, kPanelGrid, LineStyle::Solid, false);
    }
    // Horizontal grid lines stop 5 pixels above the bottom, while the vertical ones always end at
    // row 300.
    for (int y = 10; y <= height - 5; y += 10) {
        DrawLine(picture, {0, y}, {600, y}, kPanelGrid, LineStyle::Solid, false);
    }
    DrawText(picture, 260, height - 25, QStringLiteral("Click to close"), kPanelHint);
}

}  // namespace

std::array<std::int64_t, 26> HistogramBins(const std::array<std::uint32_t, 256>& counts) {
    std::array<std::int64_t, 26> bins{};
    for (std::size_t i = 0; i < 25; ++i) {
        std::int64_t sum = 0;
        // Example: if counts 20 to 30 are all 7, bar 2 is 77 / 10 = 7.
        for (std::size_t entry = 10 * i; entry <= 10 * i + 10; ++entry) {
            sum += counts[entry];
        }
        bins[i] = sum / 10;
    }
    bins[25] = bins[24];
    return bins;
}

bool RenderChannelHistogram(QImage& picture, const ImageBuffer& image, int barTransparency,
                            bool blnPanel) {
    if (image.IsEmpty() || picture.isNull()) {
        return false;
    }
    const std::array<std::int64_t, 26> bins = HistogramBins(image.BrightnessHistogram());
    const std::int64_t largest = *std::max_element(bins.begin(), bins.end());
    const int height = picture.height();

    if (blnPanel) {
        DrawPanel(picture, height);
    }
    // Outlined like "max": the end labels stand over the image too, which may be as dark as
    // the ink.
    DrawOutlinedText(picture, 43, height - 25, QStringLiteral("Black"), kInkBlack, kWhite);
    DrawOutlinedText(picture, 544, height - 25, QStringLiteral("White"), kInkBlack, kWhite);

    // Example: height 300 and largest 500 give 250 / 500.1, about 0.4999, so the largest bar is
    // 249.95, rounded to 250; the 0.1 keeps an all-zero histogram from dividing by zero.
    const double scale = (height - 50) / (static_cast<double>(largest) + 0.1);
    // A picture lower than 22 pixels leaves no room between the two height limits.
    const double tallest = std::max(2.0, height - 20.0);
    for (int i = 0; i < 26; ++i) {
        const double bin = static_cast<double>(bins[static_cast<std::size_t>(i)]);
        PackedColour colour = MixColours(kHistogramBarDark, kHistogramBarLight, i / 26.0);
        // Every bar equal to the largest is marked, so bar 25 is marked too when it repeats a
        // largest bar 24.
        if (bins[static_cast<std::size_t>(i)] == largest) {
            // Outlined: the label stands over the image, which may be as dark as the ink.
            DrawOutlinedText(picture, 20 * i + 49, RoundToInt(height - 48 - bin * scale),
                             QStringLiteral("max"), kInkBlack, kWhite);
            colour = kHistogramMaxBar;
        }
        const int barHeight = RoundToInt(std::clamp(bin * scale, 2.0, tallest));
        DrawBar3D(picture, 20 * i + 50, height - 30, 10, barHeight, 4, colour, kInkBlack,
                  barTransparency, false, true);
    }
    return true;
}

}  // namespace hv
