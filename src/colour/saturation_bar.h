#pragma once

#include "colour/colour_types.h"

namespace hv {

// The colour picker's saturation bar: a base colour moved from its grey (position 0) over
// itself (position 150) to an over-saturated version of itself (position 300).

/// The positions of the bar: 0 ... kSaturationLast, with the base colour itself at
/// kSaturationBase.
inline constexpr int kSaturationBase = 150;
inline constexpr int kSaturationLast = 300;
/// The saturation byte of the over-saturated end. Above the nominal 240 on purpose: the
/// conversions cut and mirror the channels, which gives the bar's vivid right end.
inline constexpr std::uint8_t kOverSaturation = 255;

/// `position` kept within 0 ... kSaturationLast.
int LimitSaturationPosition(int position);

/// The bar's colour at `position` (limited to the bar) for the base colour `base`: a mix of the
/// grey of the same luminance and `base` below kSaturationBase, a mix of `base` and its
/// over-saturated version above.
PackedColour SaturationBarColour(PackedColour base, int position);

/// The number the bar shows for `position`: -100 at 0, 0 at the base colour, +100 at the end
/// (rounded halves to even).
int SaturationLabelValue(int position);

/// The left edge of that number's text in the bar's drawing area: a little left of the position
/// (which is drawn at x = position + 16) and kept inside the bar.
int SaturationLabelX(int position);

/// The colour of the bar's number: black on a light base colour (channel mean, rounded, at
/// least 128), white on a dark one.
PackedColour SaturationLabelColour(PackedColour base);

/// The position that the pointer at column `x` of the bar's drawing area chooses: columns
/// 16 ... 315 are positions 0 ... 299; the pointer beyond either end stops there.
int SaturationPositionAtColumn(int x);

}  // namespace hv
