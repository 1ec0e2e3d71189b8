#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "radiance/sphere_preview.h"

namespace hv {

/// The sphere preview with its captions, for a picture that stands alone (the batch command's
/// "--preview" file), where no window around it says which sphere is which: a band above names
/// the columns ("MATTE SPHERE" over the first pair, "GLOSSY SPHERE" over the second, "MAP" and
/// "LIGHTS" over each sphere) and a band below explains the differences. The picture of
/// SpherePreview::Render keeps its pixels, moved down by the upper band. The text is drawn in a
/// small built-in pixel font (capitals, digits, a few signs), scaled with the spheres; a picture
/// that is not Render's layout (too small for its `size`) comes back unchanged.
PreviewPicture LabelledPreview(const PreviewPicture& picture, int size);

/// Draws `text` (capitals, digits, space and ":,.%+-=()") into `picture` with its top-left
/// corner at (x, y), each font pixel `scale` pixels wide, in `rgb`; parts outside the picture are
/// left out, unknown characters drawn as blanks. The width it took, in pixels.
int DrawPixelText(PreviewPicture& picture, std::string_view text, int x, int y, int scale,
                  const std::array<std::uint8_t, 3>& rgb);

/// The width DrawPixelText takes for `text` at `scale`.
int PixelTextWidth(std::string_view text, int scale);

}  // namespace hv
