#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "colour/colour_types.h"
#include "imaging/filters/colour_filters.h"
#include "imaging/image_buffer.h"

namespace hv {

// The filters the user applies to the wrapper image from the Filters menu, the filters toolbar
// and the keyboard. Each procedure records exactly one image undo level under its own caption
// (for example "blur.100"), then runs its fixed sequence of buffer operations without further
// undo levels, and returns the notice for the status line. The caller collects the parameters
// (dialogs, colour picker, settings), stores them back and redraws.
//
// On an empty buffer a procedure changes nothing and records no undo level; it still returns
// its notice, since there was nothing to fail on.

namespace filters {

/// Width of the wrapper image for both dome types (the same as core's kDomeWidth, which this
/// library cannot use).
inline constexpr int kWrapperWidth = 600;

/// Height of the wrapper image: 300 for a full dome, 150 for a half dome.
constexpr int WrapperHeight(bool completeSphere) {
    return completeSphere ? 300 : 150;
}

}  // namespace filters

/// The notice the caller shows after a successful CropToSelection.
inline constexpr std::string_view kCropNotice = "Image cropped and resized to fit dome";

/// Gaussian blur of `strength` (ten times the sigma in pixels). Caption "blur." + strength.
std::string ApplyGaussianBlur(ImageBuffer& buffer, int strength);

/// Wind or rain: two directional blurs of `strength` steps, 1.33 x strength pixels along
/// `angle` (degrees; 0 gives horizontal wind streaks, 90 vertical rain) and strength pixels the
/// other way. An angle of exactly 90 uses 89 for the first pass. Caption "wind." + strength.
std::string ApplyDirectionalBlur(ImageBuffer& buffer, int strength, double angle);

/// Sharpen at 50 % with a radius of `radius` pixels. Caption "sharpen." + radius.
std::string ApplySharpen(ImageBuffer& buffer, int radius);

/// Unsharp mask with threshold 10, amount `aperture` and sigma 1. Caption "sharpen." + aperture.
std::string ApplyUnsharpMask(ImageBuffer& buffer, int aperture);

/// Gamma correction (above 1 brightens). Caption "gamma." + gamma rounded to two decimals.
std::string ApplyGamma(ImageBuffer& buffer, double gamma);

/// Intensify by `amount` percent (negative for Detensify). Caption "intensity." + amount.
std::string ApplyIntensity(ImageBuffer& buffer, int amount);

/// Histogram stretch with `percent` as both the dark and the bright limit, all channels.
/// Caption "stretch." + percent.
std::string ApplyHistogramStretch(ImageBuffer& buffer, int percent);

/// Histogram equalize over 0 ... 255, all channels. Caption "equalize".
std::string ApplyHistogramEqualize(ImageBuffer& buffer);

/// Mosaic of square tiles of `tileSize` pixels, then a resize (Catmull-Rom) to the dome size,
/// 600 x 300 or 600 x 150, which only changes an image that had another size.
/// Caption "mosaic." + tileSize.
std::string ApplyMosaic(ImageBuffer& buffer, int tileSize, bool completeSphere);

/// "Find transitions": a line drawing with lines of `darkness` percent, prepared as the setting
/// scribbleFilter (0-3) says. Caption "scribble".
std::string ApplyFindTransitions(ImageBuffer& buffer, int darkness, int scribbleFilter);

/// Red moves `distance` pixels left, green `distance` pixels right, blue stays; channels wrap
/// round the seam. Caption "shift." + distance.
std::string ApplyChannelShift(ImageBuffer& buffer, int distance);

/// Negative against the mirror colour `mirror` (white: the ordinary negative). Caption
/// "negative".
std::string ApplyNegative(ImageBuffer& buffer, PackedColour mirror);

/// Colorize with `colour` on the channels chosen in the settings (colorizeHue, colorizeSat,
/// colorizeLum). Caption "colorize".
std::string ApplyColorize(ImageBuffer& buffer, PackedColour colour,
                          filters::ColorizeChannels channels);

/// Duotone with `colour`. Caption "duotone".
std::string ApplyDuotone(ImageBuffer& buffer, PackedColour colour);

/// The rectangle the user dragged with the crop selection tool, in image pixels. Width and
/// height are negative when it was dragged leftwards or upwards from `left`, `top`.
struct ImageSelection {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// Crops the image to the selection and stretches the result back to the dome size (Catmull-Rom).
/// The selection is cleared (all four values 0) in every case. A selection of zero width or
/// height, one that lies wholly outside the image, or an empty buffer changes nothing, records
/// no undo level and gives false. Parts of the selection outside the image are left out. On
/// success one undo level "crop" is recorded, the buffer's FireProgressEvent is left off (the
/// caller's redraw turns it on again) and the result is true; the caller then shows kCropNotice.
bool CropToSelection(ImageBuffer& buffer, ImageSelection& selection, bool completeSphere);

/// Posterize: max(levels, 3) colours are picked at random positions of a blurred copy of the
/// image (x then y from `random` for each colour; duplicates allowed) and every pixel takes the
/// nearest of them. Caption "posterize." + levels. FireProgressEvent is on afterwards.
std::string ApplyPosterize(ImageBuffer& buffer, std::uint8_t levels, RandomGenerator& random);

/// The 256-entry palette ApplyPosterize uses: entries 0 ... count - 1 are the colours of
/// `blurred` at positions (round(r (width - 1)), round(r' (height - 1))) for fresh draws r, r',
/// the rest repeat entry 0. `count` is limited to 1 ... 256. All black for an empty image.
std::vector<PackedColour> SamplePosterizePalette(const ImageBuffer& blurred, int count,
                                                 RandomGenerator& random);

/// Geometric intensity correction: darkens the image towards the poles in bands of two rows,
/// each blended with black at opacity round(127 cos^2(i / 95.5)) / 255 for its first row i =
/// 0, 2, 4 ... up to the dome height (the last band lies partly below the image). The top row
/// (and a full dome's bottom row) is blended at 127/255, the horizon row not at all. Reports
/// progress i / height x 100 % with "Geocorrection" through the buffer for every band.
/// Caption "geo.correction".
std::string ApplyGeometricCorrection(ImageBuffer& buffer, bool completeSphere);

}  // namespace hv
