#pragma once

#include <span>
#include <vector>

#include "colour/colour_types.h"

namespace hv::filters {

/// Finds the nearest palette colour of any RGB colour: the least squared distance in RGB, and
/// on a tie the entry that comes first in the palette. Entries are sorted by red once, so a
/// search stops as soon as the red difference alone exceeds the best distance found.
class PaletteSearch {
  public:
    /// `palette` holds packed colours; values that are no packed colour count as black.
    explicit PaletteSearch(std::span<const PackedColour> palette);

    /// The nearest entry's colour; black for an empty palette.
    Rgb Nearest(Rgb colour) const;

  private:
    struct Entry {
        int red;
        int green;
        int blue;
        int index;  // position in the palette, for ties
    };
    std::vector<Entry> entries_;  // one per distinct colour (its first index), sorted by red
};

}  // namespace hv::filters
