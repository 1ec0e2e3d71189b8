#pragma once

#include <string_view>

#include "imaging/image_buffer.h"

namespace hv::filters {

// Effects on the wrapper image: mosaic tiles, a line drawing of its edges and channel shifts.
// `channelMask` selects colour channels: 1 red, 2 green, 4 blue, 7 all three. Alpha stays.
//
// Each takes a final `undoText`: before changing the image it records one image undo level
// under that name, or none for "No Undo". On an empty buffer nothing happens, no undo level is
// recorded and the result is false; otherwise the result is true.

/// Mosaic: the image is cut into tiles of tileWidth x tileHeight pixels from the top left corner
/// (the last column and row of tiles may be narrower) and every pixel of a tile takes the tile's
/// mean in the selected channels. The size stays. Tile sizes below 1 count as 1.
bool Mosaic(ImageBuffer& buffer, int tileWidth, int tileHeight, int channelMask,
            std::string_view undoText);

/// How Scribble prepares the image before it looks for edges.
enum class ScribbleFilter {
    Blurred = 0,     ///< a slight Gaussian blur (sigma 1 px) first: clean lines (recommended)
    Filtered = 1,    ///< no preparation: every fine detail draws a line
    Posterized = 2,  ///< brightness reduced to four levels: lines only between broad areas
    Despeckled = 3,  ///< a 3 x 3 median first: isolated specks draw no line
};

/// The preparation numbered as the setting scribbleFilter numbers it; unknown numbers give the
/// recommended Blurred.
ScribbleFilter ScribbleFilterFromSetting(int value);

/// "Find transitions": turns the image into a grey line drawing on white. Lines follow the
/// edges of its brightness (Sobel gradient); a brightness step of 64 levels or more draws a
/// line of full darkness, weaker steps fainter ones. `lineDarkness` 0 ... 100 is how dark a full
/// line is in percent (0: a white page, 100: black lines).
bool Scribble(ImageBuffer& buffer, int lineDarkness, ScribbleFilter filter,
              std::string_view undoText);

/// Moves the selected channels by offsetX pixels to the right and offsetY pixels down (negative
/// values move left and up); what leaves one edge comes back at the opposite edge, as the
/// dome's longitude wraps round.
bool Shift(ImageBuffer& buffer, int channelMask, int offsetX, int offsetY,
           std::string_view undoText);

}  // namespace hv::filters
