/*
 * Changes the colours of the buffer's pixels by two routes. The per-byte route (ChangeHsl and the
 * palette loop) rewrites RGB in place and leaves alpha alone. The float route reads a FloatImage,
 * lets the filter library transform it (Saturate, ColorMap) and writes it back with WriteRgb.
 * Every function checks for an empty buffer first and records its undo level before it writes any
 * pixels. The library-backed functions return false without an undo level when there is no library
 * or the call fails.
 */
#include "imaging/filters/colour_filters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/rounding.h"
#include "colour/colour_functions.h"
#include "colour/hsl_conversion.h"
#include "imaging/filters/float_image.h"
#include "imaging/filters/library_view.h"
#include "imaging/filters/palette_search.h"

namespace hv::filters {
namespace {

/// Replaces every pixel's RGB bytes by `change`(its HSL), keeping alpha.
template <typename Change>
void ChangeHsl(ImageBuffer& buffer, Change change) {
    auto pixels = buffer.MutablePixels();
    // The `i + 3` bound skips a trailing partial pixel, and the step of 4 passes over each alpha
    // byte.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const HslReal hsl = change(RGBBytesToHSL({pixels[i], pixels[i + 1], pixels[i + 2]}));
        const Rgb rgb = HSLToRGBBytes(hsl);
        pixels[i] = rgb.red;
        pixels[i + 1] = rgb.green;
        pixels[i + 2] = rgb.blue;
    }
}

/// A hue in sextants brought back into [-1, 5).
float WrapHue(float hue) {
    // fmod keeps the dividend's sign, so negative results need 6 added; for example -1.5 gives
    // fmod(-0.5, 6) = -0.5, then 5.5, then 4.5.
    float wrapped = std::fmod(hue + 1.0f, 6.0f);
    if (wrapped < 0.0f) {
        wrapped += 6.0f;
    }
    return wrapped - 1.0f;
}

}  // namespace

bool Saturation(ImageBuffer& buffer, double factor, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    // A NaN factor skips the library call, yet the image is still written back and an undo level
    // recorded.
    if (!std::isnan(factor)) {
        const float scale = static_cast<float>(std::clamp(factor, 0.0, 100.0));
        ImageLibrary* library = FilterLibrary();
        // Failing here returns before UndoAddLevel, so neither the buffer nor the undo history
        // changes.
        if (!library || !library->Saturate(PlanesOf(image), scale, 0, kOneThread)) {
            return false;
        }
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

bool Colorize(ImageBuffer& buffer, PackedColour colour, ColorizeChannels channels,
              std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    // The undo level comes before the no-channel check, so even a colorize that changes nothing
    // adds an undo entry.
    buffer.UndoAddLevel(undoText);
    if (!channels.hue && !channels.saturation && !channels.luminance) {
        return true;
    }
    const HslReal target = RGBBytesToHSL(ColourToRGB(colour));
    ChangeHsl(buffer, [&](HslReal hsl) {
        if (channels.hue) {
            hsl.h = target.h;
        }
        if (channels.saturation) {
            hsl.s = target.s;
        }
        if (channels.luminance) {
            hsl.l = target.l;
        }
        return hsl;
    });
    return true;
}

bool Duotone(ImageBuffer& buffer, PackedColour colour, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage brightness = ReadLuminance(buffer);
    const Rgb rgb = ColourToRGB(colour);
    // Nine floats make three RGB knots in ramp order: black, the colour, white.
    const std::array<float, 9> knots{
        0.0f, 0.0f, 0.0f, rgb.red / 255.0f, rgb.green / 255.0f, rgb.blue / 255.0f,
        1.0f, 1.0f, 1.0f};
    FloatImage image = FloatImage::Zero(buffer.Width(), buffer.Height(), 3);
    ImageLibrary* library = FilterLibrary();
    if (!library || !library->ColorMap(PlanesOf(image), PlanesOf(brightness), 0, 3, 3, knots.data(),
                                       kOneThread)) {
        return false;
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

bool AdjustHSLLiteral(ImageBuffer& buffer, int hue, int saturation, int luminance,
                      std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    // As in Colorize, all-zero amounts still leave an undo level.
    buffer.UndoAddLevel(undoText);
    if (hue == 0 && saturation == 0 && luminance == 0) {
        return true;
    }
    // Hue steps of 40 make one sextant; a whole turn is 240, so only the remainder matters.
    const float hueShift = static_cast<float>(hue % 240) / 40.0f;
    const float saturationShift = static_cast<float>(saturation) / 240.0f;
    const float luminanceShift = static_cast<float>(luminance) / 240.0f;
    ChangeHsl(buffer, [&](HslReal hsl) {
        // Pixels with saturation 0 keep their hue and saturation; only their luminance moves.
        if (hsl.s > 0.0f) {
            hsl.h = WrapHue(hsl.h + hueShift);
            hsl.s = std::clamp(hsl.s + saturationShift, 0.0f, 1.0f);
        }
        hsl.l = std::clamp(hsl.l + luminanceShift, 0.0f, 1.0f);
        return hsl;
    });
    return true;
}

bool ApplyPalette(ImageBuffer& buffer, std::span<const PackedColour> palette,
                  std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    buffer.UndoAddLevel(undoText);
    if (palette.empty()) {
        return true;
    }
    // The search is built once for the palette and then queried for every pixel.
    const PaletteSearch search(palette);
    auto pixels = buffer.MutablePixels();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const Rgb nearest = search.Nearest({pixels[i], pixels[i + 1], pixels[i + 2]});
        pixels[i] = nearest.red;
        pixels[i + 1] = nearest.green;
        pixels[i + 2] = nearest.blue;
    }
    return true;
}

std::vector<PackedColour> GreyPalette(int count) {
    std::vector<PackedColour> palette;
    if (count < 1) {
        return palette;
    }
    count = std::min(count, 256);  // there are no more greys
    palette.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // count 1 would divide by zero, so it yields black alone; with count 256 each i lands
        // exactly on grey level i.
        const int grey = count == 1 ? 0 : RoundToInt(255.0 * i / (count - 1));
        // Multiplying by 0x010101 repeats the level in the three low bytes, for example 255 gives
        // 0xFFFFFF.
        palette.push_back(grey * 0x010101);
    }
    return palette;
}

}  // namespace hv::filters
