#pragma once

#include <QImage>
#include <QSize>

#include "colour/colour_types.h"
#include "imaging/image_buffer.h"

namespace hv {

// The base pictures the viewport can show under its overlays. Each is built from the wrapper
// image's pixels into a new picture of the viewport's size: the image sits at (0, 0), anything
// outside it shows the viewport background (240, 240, 240). The wrapper image is only read,
// never changed; its alpha channel is ignored.

/// Which base picture to build.
enum class BaseView {
    Plain,           ///< the image as it is
    Pale,            ///< brighter and far less saturated, so the samples stand out
    IntensityBands,  ///< grey brightness bands
    Warmth,          ///< the heat diagram: brightness bands in cool-to-warm colours
};

/// The base picture of `image` in `view`, `viewportSize` large, in QImage::Format_RGB32. An
/// empty viewport size gives a null picture.
QImage BuildBasePicture(const ImageBuffer& image, BaseView view, QSize viewportSize);

/// The same, written over `picture` in place, keeping its size: redraws reuse their pictures
/// instead of allocating new ones. A picture of another format is converted first; a null
/// picture stays null.
void BuildBasePictureInto(const ImageBuffer& image, BaseView view, QImage& picture);

/// One pixel of the pale picture: every channel raised by 102 (40 % of full scale), kept within
/// 0 ... 255; then each channel c of the brighter pixel moves to L + 0.2 (c - L), L being that
/// pixel's luminance, rounded halves to even.
Rgb PalePixel(Rgb rgb);
/// The intensity band grey (0, 120, 160, 200, 240 or 255) nearest to the pixel in RGB space;
/// the darker of two equally near greys.
std::uint8_t IntensityBandGrey(Rgb rgb);
/// The heat band (0 ... 15) whose grey level is nearest to the pixel in RGB space; the lower of
/// two equally near bands. The heat diagram shows the pixel in kHeatColours[band].
int HeatBand(Rgb rgb);

}  // namespace hv
