#pragma once

#include <QImage>
#include <QString>

namespace hv::assets {

/// A palette picture of the colour picker, 316 x 69: a grey ramp (white at the top to black at
/// the bottom) in the first 16 columns and a colour field, light at the top and dark at the
/// bottom, in the other 300. `name` is one of Spectrum, Palette, Clear, Forest, Grey, User.
QImage PaletteArtwork(const QString& name);

}  // namespace hv::assets
