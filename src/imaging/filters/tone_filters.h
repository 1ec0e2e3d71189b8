#pragma once

#include <string_view>

#include "colour/colour_types.h"
#include "imaging/image_buffer.h"

namespace hv::filters {

// Tone curves of the wrapper image: every channel value is mapped on its own, independent of
// its neighbours. Values are reals 0 (black) ... 1 (full) while mapped; results are cut to that
// range and rounded halves to even to bytes. Alpha stays unless a function says otherwise.
//
// Each takes a final `undoText`: before changing the image it records one image undo level
// under that name, or none for "No Undo". On an empty buffer nothing happens, no undo level is
// recorded and the result is false; otherwise the result is true.

/// Gamma correction: v' = v ^ (1 / gamma). Gammas above 1 brighten the mid-tones, below 1
/// darken them; black and white stay. Gamma is limited to 0.01 ... 100 (so the dialog's 0 acts
/// as 0.01); a gamma that is no number leaves the pixels as they are.
bool Gamma(ImageBuffer& buffer, double gamma, std::string_view undoText);

/// Scales every channel by (100 + amount) / 100: +5 makes the image 5 % brighter, -5 5 %
/// darker; -100 or less gives black.
bool Intensify(ImageBuffer& buffer, int amount, std::string_view undoText);

/// Brightness and contrast in percent of the full range: first the contrast scales every value
/// about mid-grey by (100 + contrast) / 100 (-100 gives flat mid-grey, +100 doubles the
/// contrast; lower contrasts count as -100), then the brightness adds brightness / 100 of the
/// full range (+10 adds 25.5 levels, -100 or less gives black).
bool Brightness(ImageBuffer& buffer, int brightness, int contrast, std::string_view undoText);

/// The same adjustment as Brightness, with the arguments in the other order.
bool Contrast(ImageBuffer& buffer, int contrast, int brightness, std::string_view undoText);

/// Mirrors every channel against the channel of `mirror`: v' = mirror - v, negative results
/// cut to 0. With white it is the ordinary negative, and applying it twice gives the image back.
/// A value that is no packed colour (such as -1) mirrors against black.
bool Negative(ImageBuffer& buffer, PackedColour mirror, std::string_view undoText);

/// Scales each channel by (100 + percent) / 100 of its own value: red, green, blue and alpha
/// (0 keeps a channel); -100 or less empties the channel.
bool AdjustPercent(ImageBuffer& buffer, int red, int green, int blue, int alpha,
                   std::string_view undoText);

}  // namespace hv::filters
