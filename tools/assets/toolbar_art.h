#pragma once

#include <QImage>

namespace hv::assets {

enum class Toolbar { FileDisplay, FiltersEffects, Solution };

/// One toolbar strip, 600 x 48: a fold handle centred in the band y < 9 and twelve icons, each
/// centred over the x-range its button answers to.
QImage ToolbarArtwork(Toolbar toolbar);

}  // namespace hv::assets
