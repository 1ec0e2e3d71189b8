/*
 * Implements the packed-colour helpers on top of the byte-level HSL conversions. A colour is
 * unpacked with ColourToRGB, converted through RGBToHSLBytes or HSLBytesToRGB, and repacked with
 * RGBToColour. The setters take the kept components from the RGB triple, so each colour goes
 * through one unpack and one repack.
 */
#include "colour/colour_functions.h"

#include "colour/hsl_conversion.h"

namespace hv {

Rgb ColourToRGB(PackedColour colour) {
    if (!IsPackedColour(colour)) {
        return {};
    }
    // Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return {static_cast<std::uint8_t>(colour & 0xFF),
            static_cast<std::uint8_t>((colour >> 8) & 0xFF),
            static_cast<std::uint8_t>((colour >> 16) & 0xFF)};
}

PackedColour RGBToColour(Rgb rgb) {
    return static_cast<PackedColour>(rgb.red) + 256 * static_cast<PackedColour>(rgb.green) +
           65536 * static_cast<PackedColour>(rgb.blue);
}

Hsl ColourToHSL(PackedColour colour) {
    if (!IsPackedColour(colour)) {
        return {};
    }
    return RGBToHSLBytes(ColourToRGB(colour));
}

PackedColour HSLToColour(Hsl hsl) {
    return RGBToColour(HSLBytesToRGB(hsl));
}

PackedColour ContraColour(PackedColour colour) {
    const Rgb rgb = ColourToRGB(colour);
    // ColourToRGB reads kNoColour as black, so inverting it gives 255, 255, 255, which is white.
    return RGBToColour({static_cast<std::uint8_t>(255 - rgb.red),
                        static_cast<std::uint8_t>(255 - rgb.green),
                        static_cast<std::uint8_t>(255 - rgb.blue)});
}

std::uint8_t ColourLuminance(PackedColour colour) {
    return ColourToHSL(colour).luminance;
}

std::uint8_t RGBHue(Rgb rgb) {
    return RGBToHSLBytes(rgb).hue;
}
std::uint8_t RGBSaturation(Rgb rgb) {
    return RGBToHSLBytes(rgb).saturation;
}
std::uint8_t RGBLuminance(Rgb rgb) {
    return RGBToHSLBytes(rgb).luminance;
}

PackedColour SetColourSaturation(PackedColour colour, std::uint8_t saturation) {
    const Rgb rgb = ColourToRGB(colour);
    // A grey has hue byte 0 from RGBToHSLBytes, so raising its saturation tints it red.
    return HSLToColour({RGBHue(rgb), saturation, RGBLuminance(rgb)});
}

PackedColour SetColourLuminance(PackedColour colour, std::uint8_t luminance) {
    const Rgb rgb = ColourToRGB(colour);
    return HSLToColour({RGBHue(rgb), RGBSaturation(rgb), luminance});
}

}  // namespace hv
