#pragma once

#include <QImage>

#include "colour/colour_types.h"
#include "colour/palette_field.h"

namespace hv {

// The pictures of the colour picker's four controls, drawn in memory at the size of each
// control's drawing area. They depend only on the picker's state, so each is redrawn whole.

/// The palette field (316 x 69) with the target ring, radius 5, inverted around `target`, so
/// that it shows on any colour. The colours the picker picks come from `field`, never from
/// this picture, so the ring never gets picked.
QImage PaletteFieldPicture(const PaletteField& field, FieldPoint target);

/// The saturation bar (316 x 16): an "S" and a black line, the bar colours of `base` for the
/// positions 0 ... 300 from column 16 on (column 166 is the base colour, marked with a tick
/// at the bottom), and the number of `position` in black or white. Row 0 holds nothing but the
/// bar colours.
QImage SaturationBarPicture(PackedColour base, int position);

/// The two swatches (90 x 45): `base` at the left, `result` at the right behind a black line,
/// and a dotted, inverted frame round the selected one.
QImage SwatchesPicture(PackedColour base, PackedColour result, bool baseSelected);

/// The channel bars of `colour` (136 x 45) on white: red, green and blue as numbers and as bars
/// from column 30 (a third of a pixel per step, so 255 reaches the dotted mark at 115).
QImage ChannelBarsPicture(PackedColour colour);

}  // namespace hv
