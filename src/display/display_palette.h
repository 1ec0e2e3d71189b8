#pragma once

#include <array>
#include <cstdint>

#include "colour/colour_types.h"

namespace hv {

// The fixed colours and grey levels of the viewport's pictures and overlays.

/// The heat diagram's sixteen colours, from cool (index 0) to warm (index 15). The brightness
/// band of heat grey level i is shown in colour i, and the legend shows them in this order.
inline constexpr std::array<Rgb, 16> kHeatColours{{
    {82, 110, 149},
    {98, 110, 151},
    {114, 111, 156},
    {129, 111, 159},
    {141, 109, 161},
    {150, 104, 161},
    {158, 99, 161},
    {167, 95, 161},
    {174, 89, 153},
    {182, 85, 110},
    {208, 93, 60},
    {230, 101, 4},
    {244, 155, 16},
    {254, 207, 46},
    {255, 232, 107},
    {255, 249, 157},
}};

/// The grey levels that split the image into the heat diagram's sixteen bands.
inline constexpr std::array<std::uint8_t, 16> kHeatGreyLevels{
    0, 40, 60, 80, 100, 120, 140, 160, 180, 200, 210, 220, 230, 240, 250, 255};

/// The greys of the intensity view's brightness bands.
inline constexpr std::array<std::uint8_t, 6> kIntensityBandLevels{0, 120, 160, 200, 240, 255};

/// Packs red, green and blue bytes as red + 256 green + 65536 blue.
constexpr PackedColour DisplayColour(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

/// Outlines, crosses and labels.
inline constexpr PackedColour kInkBlack = 0;
/// The viewport's background: what shows where no picture covers it.
inline constexpr PackedColour kViewportBackground = DisplayColour(240, 240, 240);
/// The darker squares of the placeholder's checkerboard.
inline constexpr PackedColour kPlaceholderSquare = DisplayColour(220, 220, 220);
/// The brightness histogram's bar gradient, from the darkest bin to the brightest.
inline constexpr PackedColour kHistogramBarDark = DisplayColour(130, 130, 180);
inline constexpr PackedColour kHistogramBarLight = DisplayColour(190, 200, 230);
/// The bar of the largest histogram bin.
inline constexpr PackedColour kHistogramMaxBar = DisplayColour(205, 15, 35);
/// The thin lines of the histogram panel.
inline constexpr PackedColour kPanelGrid = DisplayColour(240, 240, 240);
/// The panel's "Click to close" hint.
inline constexpr PackedColour kPanelHint = DisplayColour(170, 170, 170);

}  // namespace hv
