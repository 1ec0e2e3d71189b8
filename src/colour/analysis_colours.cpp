/*
 * Thin wrappers over the colour functions that give the analysis window its swatch readout, contra
 * colour and hue-peak dot fill.
 */
#include "colour/analysis_colours.h"

#include "colour/colour_functions.h"

namespace hv {

ColourReadout ReadOutColour(PackedColour colour) {
    return {colour, ColourToRGB(colour), ColourToHSL(colour)};
}

PackedColour ContraColourAtSameLuminance(PackedColour average) {
    return SetColourLuminance(ContraColour(average), ColourLuminance(average));
}

PackedColour PeakDotColour(std::uint8_t hue) {
    return HSLToColour(Hsl{hue, 150, 180});
}

}  // namespace hv
