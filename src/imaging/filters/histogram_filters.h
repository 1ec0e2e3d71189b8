#pragma once

#include <string_view>

#include "imaging/image_buffer.h"

namespace hv::filters {

// Histogram operations of the wrapper image. Each works on every colour channel selected by
// `channelMask` (1 red, 2 green, 4 blue; 7 all three) on its own, from that channel's histogram
// of byte values; the other channels and alpha stay.
//
// Each takes a final `undoText`: before changing the image it records one image undo level
// under that name, or none for "No Undo". On an empty buffer nothing happens, no undo level is
// recorded and the result is false; otherwise the result is true.

/// Stretches each channel linearly so that its darkest `lowPercent` % of the pixels become 0
/// and its brightest `highPercent` % become 255 (percentages limited to 0 ... 100; with 0 the
/// channel's own darkest and brightest values become 0 and 255). A channel whose two limits meet
/// or cross (a flat channel, or percentages that together reach the middle) stays unchanged.
bool HistogramStretch(ImageBuffer& buffer, int lowPercent, int highPercent, int channelMask,
                      std::string_view undoText);

/// Equalizes each channel: its values are spread over `low` ... `high` (levels 0 ... 255) in
/// proportion to how many pixels lie at or below them, so that the histogram comes out as flat
/// as whole levels allow. The darkest value present becomes `low`, the brightest `high`; a
/// channel with a single value stays unchanged.
bool HistogramEqualize(ImageBuffer& buffer, int low, int high, int channelMask,
                       std::string_view undoText);

}  // namespace hv::filters
