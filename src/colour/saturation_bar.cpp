/*
 * Maps positions 0 to 300 of the saturation bar to colours, label values, label x and pointer
 * columns. Each half of the bar is a linear mix over 150 positions, with the base colour where the
 * halves meet.
 */
#include "colour/saturation_bar.h"

#include <algorithm>

#include "base/rounding.h"
#include "colour/colour_functions.h"
#include "colour/mix_colours.h"

namespace hv {
namespace {

// Column 16 of the drawing area is position 0; the first 16 columns hold the "S" and a border.
constexpr int kFirstColumn = 16;
constexpr int kLastColumn = 315;
constexpr int kLabelLeftOfPosition = 3;
constexpr int kLabelMinX = 20;
constexpr int kLabelMaxX = 300;
constexpr PackedColour kBlack = 0;

}  // namespace

int LimitSaturationPosition(int position) {
    return std::clamp(position, 0, kSaturationLast);
}

PackedColour SaturationBarColour(PackedColour base, int position) {
    const int p = LimitSaturationPosition(position);
    // Position 75 mixes the zero-saturation colour and base at t = 0.5. Position 150 still takes
    // this branch with t = 1, giving base itself. Position 225 mixes base and the over-saturated
    // colour at t = (225 − 150) / 150 = 0.5.
    if (p <= kSaturationBase) {
        return MixColours(SetColourSaturation(base, 0), base,
                          static_cast<double>(p) / kSaturationBase);
    }
    return MixColours(base, SetColourSaturation(base, kOverSaturation),
                      static_cast<double>(p - kSaturationBase) / kSaturationBase);
}

int SaturationLabelValue(int position) {
    // Position 75 gives 75 / 300 × 200 − 100 = −50.
    return RoundToInt(static_cast<double>(position) / kSaturationLast * 200.0 - 100.0);
}

int SaturationLabelX(int position) {
    // Position 0 gives 0 + 16 − 3 = 13, raised to 20. Position 300 gives 313, lowered to 300.
    return std::clamp(position + kFirstColumn - kLabelLeftOfPosition, kLabelMinX, kLabelMaxX);
}

PackedColour SaturationLabelColour(PackedColour base) {
    const Rgb rgb = ColourToRGB(base);
    const int mean = RoundToInt((rgb.red + rgb.green + rgb.blue) / 3.0);
    return mean >= 128 ? kBlack : kWhite;
}

int SaturationPositionAtColumn(int x) {
    return std::clamp(x, kFirstColumn, kLastColumn) - kFirstColumn;
}

}  // namespace hv
