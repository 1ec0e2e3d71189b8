#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "colour/colour_types.h"
#include "imaging/image_buffer.h"

namespace hv::filters {

// Colour changes of the wrapper image in the program's HSL model (colour/hsl_conversion.h:
// hue in sextants, saturation and luminance 0 ... 1, shown to the user on a 0 ... 240 scale)
// and palette mapping. Alpha stays as it is.
//
// Each takes a final `undoText`: before changing the image it records one image undo level
// under that name, or none for "No Undo". On an empty buffer nothing happens, no undo level is
// recorded and the result is false; otherwise the result is true.

/// Scales the colourfulness: 0 gives grey (Rec. 709 brightness), 1 keeps the image, values
/// above 1 make it more colourful. Factors are limited to 0 ... 100; a factor that is no number
/// leaves the pixels as they are.
bool Saturation(ImageBuffer& buffer, double factor, std::string_view undoText);

/// Which HSL channels Colorize takes from its colour.
struct ColorizeChannels {
    bool hue = true;
    bool saturation = false;
    bool luminance = false;
};

/// Gives every pixel the chosen HSL channels of `colour` and keeps its other channels. Greys
/// have no hue, so a hue-only colorize leaves them grey. With no channel chosen the pixels stay.
bool Colorize(ImageBuffer& buffer, PackedColour colour, ColorizeChannels channels,
              std::string_view undoText);

/// Duotone: the image's brightness (Rec. 601, as the buffer's Lum) mapped onto the ramp
/// black - `colour` - white: black stays black, mid-grey becomes the colour, white stays white.
bool Duotone(ImageBuffer& buffer, PackedColour colour, std::string_view undoText);

/// Adds literal amounts on the program's 0 ... 240 HSL scale: `hue` turns the colour round the
/// circle (40 is one sixth, red to yellow; it wraps round), `saturation` and `luminance` are
/// added and limited to 0 ... 240. Greys gain no saturation (they have no hue to show).
bool AdjustHSLLiteral(ImageBuffer& buffer, int hue, int saturation, int luminance,
                      std::string_view undoText);

/// Gives every pixel the nearest colour of `palette` (packed colours; the least squared RGB
/// distance, the lower index on a tie), without dithering. Values that are no packed colour
/// count as black. An empty palette leaves the pixels as they are.
bool ApplyPalette(ImageBuffer& buffer, std::span<const PackedColour> palette,
                  std::string_view undoText);

/// A palette of `count` greys evenly from black to white (256, the most, gives every grey level
/// once; 1 gives black alone).
std::vector<PackedColour> GreyPalette(int count = 256);

}  // namespace hv::filters
