/*
 * Implements the tone curves by reading the buffer's colour channels into a float image and
 * applying one per-channel image-library operation to it in place. The result is then written back
 * after an undo level is recorded. Intensify, Brightness and Negative all reduce to a multiply-add
 * v * scale + offset; Gamma uses a power and AdjustPercent a multiply, then scales the alpha bytes
 * directly. The undo level is added only after the library call succeeds, so a failed operation
 * leaves the pixels and the undo history unchanged.
 */
#include "imaging/filters/tone_filters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/rounding.h"
#include "colour/colour_functions.h"
#include "imaging/filters/float_image.h"
#include "imaging/filters/library_view.h"

namespace hv::filters {
namespace {

/// Scale factor (100 + percent) / 100, never below 0.
float PercentFactor(int percent) {
    // Examples: +5 gives 1.05, -100 gives 0, and -150 would give -0.5 but is held at 0.
    return static_cast<float>(std::max(100.0 + percent, 0.0) / 100.0);
}

/// v' = v * scale + offset on every colour channel; false when OpenImageIO fails.
bool MultiplyAdd(ImageBuffer& buffer, std::array<float, 3> scale, std::array<float, 3> offset,
                 std::string_view undoText) {
    FloatImage image = ReadRgb(buffer);
    ImageLibrary* library = FilterLibrary();
    // A library that cannot be loaded fails the same way as a failed operation: before any undo
    // level or write.
    if (!library || !library->Mad(PlanesOf(image), scale.data(), offset.data(), kOneThread)) {
        return false;
    }
    // The level is recorded before WriteRgb, so it is taken while the buffer still holds the
    // unchanged pixels.
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

}  // namespace

bool Gamma(ImageBuffer& buffer, double gamma, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    // A NaN gamma skips the power but still records the undo level and writes the unchanged values
    // back, returning true.
    if (!std::isnan(gamma)) {
        // Examples: gamma 2 gives exponent 0.5; gamma 0 is held at 0.01, giving exponent 100.
        const float exponent = static_cast<float>(1.0 / std::clamp(gamma, 0.01, 100.0));
        const std::array<float, 3> exponents{exponent, exponent, exponent};
        ImageLibrary* library = FilterLibrary();
        if (!library || !library->Pow(PlanesOf(image), exponents.data(), kOneThread)) {
            return false;
        }
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

bool Intensify(ImageBuffer& buffer, int amount, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    const float factor = PercentFactor(amount);
    return MultiplyAdd(buffer, {factor, factor, factor}, {0.0f, 0.0f, 0.0f}, undoText);
}

bool Brightness(ImageBuffer& buffer, int brightness, int contrast, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    // (v - 0.5) * factor + 0.5 + brightness, as one multiply-add.
    const float factor = PercentFactor(contrast);
    // Expanding (v - 0.5) * f + 0.5 + b / 100 gives v * f + (0.5 - 0.5 f + b / 100). Example:
    // contrast +100 and brightness +10 give f = 2 and offset -0.4, so mid-grey 0.5 becomes 0.6.
    const float offset = 0.5f - 0.5f * factor + static_cast<float>(brightness) / 100.0f;
    return MultiplyAdd(buffer, {factor, factor, factor}, {offset, offset, offset}, undoText);
}

bool Contrast(ImageBuffer& buffer, int contrast, int brightness, std::string_view undoText) {
    return Brightness(buffer, brightness, contrast, undoText);
}

bool Negative(ImageBuffer& buffer, PackedColour mirror, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    const Rgb colour = ColourToRGB(mirror);
    // The mirror bytes are brought into the same 0 ... 1 range as the float values; white gives 1,
    // so v' = 1 - v.
    const std::array<float, 3> mirrorValues{colour.red / 255.0f, colour.green / 255.0f,
                                            colour.blue / 255.0f};
    // mirror - v as v * -1 + mirror; WriteRgb cuts the negative results to 0.
    return MultiplyAdd(buffer, {-1.0f, -1.0f, -1.0f}, mirrorValues, undoText);
}

bool AdjustPercent(ImageBuffer& buffer, int red, int green, int blue, int alpha,
                   std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    const std::array<float, 3> factors{PercentFactor(red), PercentFactor(green),
                                       PercentFactor(blue)};
    ImageLibrary* library = FilterLibrary();
    if (!library || !library->Mul(PlanesOf(image), factors.data(), kOneThread)) {
        return false;
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    // Alpha is changed after the undo level is recorded, so it belongs to the same level as the
    // colour change.
    if (alpha != 0) {
        const double alphaFactor = PercentFactor(alpha);
        auto pixels = buffer.MutablePixels();
        // The loop starts at byte 3 and steps by 4, so it touches only the fourth byte of each
        // four-byte pixel.
        for (std::size_t i = 3; i < pixels.size(); i += 4) {
            // Example: alpha 200 with alpha percent -50 gives factor 0.5 and 100; with +50 it
            // gives 300, held at 255.
            pixels[i] =
                static_cast<std::uint8_t>(std::clamp(RoundToInt(pixels[i] * alphaFactor), 0, 255));
        }
    }
    return true;
}

}  // namespace hv::filters
