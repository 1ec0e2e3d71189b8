/*
 * Builds the colour picker's info text line by line. ColourLines renders one colour as its RGB
 * triple and HSL bytes. ColourInfoText adds the heading and the selected swatch; for the right
 * swatch it also adds the base colour and the saturation bar's label number. Each line ends in CR
 * LF except the closing saturation line.
 */
#include "colour/colour_info_text.h"

#include "colour/colour_functions.h"
#include "colour/saturation_bar.h"

namespace hv {
namespace {

constexpr const char* kLineEnd = "\r\n";

// Triple("RGB", 255, 128, 0) gives "RGB [255; 128; 0]".
std::string Triple(const char* label, int a, int b, int c) {
    return std::string(label) + " [" + std::to_string(a) + "; " + std::to_string(b) + "; " +
           std::to_string(c) + "]";
}

// The two lines that describe one colour. The HSL bytes go under "HSV", the label the
// information window has always used.
std::string ColourLines(PackedColour colour) {
    const Rgb rgb = ColourToRGB(colour);
    const Hsl hsl = ColourToHSL(colour);
    return Triple("RGB", rgb.red, rgb.green, rgb.blue) + kLineEnd +
           Triple("HSV", hsl.hue, hsl.saturation, hsl.luminance) + kLineEnd;
}

}  // namespace

std::string ColourInfoText(PackedColour baseColour, PackedColour resultColour, bool baseSelected,
                           int saturationPosition) {
    std::string text = std::string("Current colour information;") + kLineEnd;
    // With the left swatch selected, only the heading and the base colour's two lines appear.
    text += ColourLines(baseSelected ? baseColour : resultColour);
    text += kLineEnd;
    if (!baseSelected) {
        text += std::string("Based on screen colour;     ") + kLineEnd;
        text += ColourLines(baseColour);
        text += kLineEnd;
        text += "Saturational translation of " +
                std::to_string(SaturationLabelValue(saturationPosition));
    }
    return text;
}

}  // namespace hv
