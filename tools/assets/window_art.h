#pragma once

#include <QImage>

namespace hv::assets {

/// The About window's background picture, 496 x 200.
QImage AboutArtwork();
/// The Credits window's background picture, 537 x 137.
QImage CreditsArtwork();
/// The application icon, 256 x 256 with transparency.
QImage ApplicationIcon();
/// The cursor of the add/delete tool, 32 x 32: a cross with a small circle (hotspot at its centre).
QImage AddDeleteCursor();
/// The cursor of the pinch/bulge brush, 32 x 32: a ring with a centre dot.
QImage PinchBulgeCursor();

}  // namespace hv::assets
