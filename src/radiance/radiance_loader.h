#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>

#include "base/status.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The outcome of LoadRadianceMap.
struct RadianceLoadResult {
    Status status;
    RadianceMap map;  ///< empty unless status is ok
    /// Source pixels with a NaN, -infinity or negative value; those values counted as 0.
    std::int64_t cleanedPixels = 0;
    /// The size of the most negative finite value read (0 when there was none).
    float deepestNegative = 0.0f;
    /// Whether the cleaned pixels held nothing but slightly negative values (IsNegativeNoise):
    /// worth a note, not a warning.
    bool negativeNoiseOnly = false;
    /// Source pixels with a +infinity value (a light too bright for the file's format); those
    /// values read as `largestFinite`, so the light keeps its place as the brightest.
    std::int64_t clampedPixels = 0;
    /// The largest finite value of the file's colour channels (65504 for half floats, else the
    /// float maximum; also for integer files, which hold no infinity).
    float largestFinite = 0.0f;
    /// Whether the file holds floating-point values (EXR, HDR, float TIFF); otherwise its
    /// integer values were decoded from sRGB.
    bool floatingPoint = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

/// Negative values no deeper than this share of the map's mean value (the mean of all its
/// pixels' three channels) are taken for the rounding of a lossy float compression (OpenEXR's
/// PIZ, DWA and B44 leave values of a few thousandths below 0 in dark corners of an otherwise
/// sound map: -0.003 beside a mean of 0.6 in the shipped courtyard) rather than for negative
/// content. 1 %: such noise stays below it by a factor of two or more, while a negative value
/// that matters to the lights is of the order of the mean.
inline constexpr double kNegativeNoiseFraction = 0.01;

/// Whether `cleanedPixels` invalid pixels are compression noise: there are some, none of them
/// held a NaN or -infinity (`unreadablePixels`), and the deepest negative value lies within
/// kNegativeNoiseFraction of `meanValue`.
bool IsNegativeNoise(std::int64_t cleanedPixels, std::int64_t unreadablePixels,
                     double deepestNegative, double meanValue);

/// Reports how far a long load has come, in percent (0-100).
using RadianceProgress = std::function<void(int percent)>;

/// Reads the first image of any file OpenImageIO reads (and PCX) into a width x height radiance
/// map by exact area averaging (radiance_resample.h: the source is stretched over the map as the
/// wrapper image is, so the map's total energy equals the source's). Floating-point files keep
/// their values; integer files are decoded from sRGB to linear; grey counts for all three
/// channels and alpha is ignored. A +infinity reads as the format's largest finite value
/// (clampedPixels counts them); NaN, -infinity and negative values read as 0 (cleanedPixels;
/// negativeNoiseOnly tells compression noise from content, IsNegativeNoise).
///
/// The file is untrusted input. It is read in bands of rows, reduced as it goes, so memory holds
/// a band and the map, never the whole image: any size up to 32768 pixels a side and 32768 x
/// 16384 pixels (image_limits.h) loads. Beyond that bound, and for files that do not exist, are
/// unreadable, of an unknown format or damaged, the status says why in the words of the image
/// reader ("Cannot load "...": ..."), as does a map size that is no dome (below 1, or higher than
/// half its width). `progress` (may be empty) hears the percent of rows read.
RadianceLoadResult LoadRadianceMap(const std::filesystem::path& file, int width, int height,
                                   const RadianceProgress& progress = {});

/// The full dome at the image's own resolution: W x W/2 for an image W pixels wide (W made even).
/// A W x W/2 image is read band by band straight into the map (no averaging, memory for the map
/// and a band); an image of another shape is stretched as LoadRadianceMap stretches it. For the
/// work that needs every pixel the file has, such as key lights (key_extraction.h). Failures as
/// LoadRadianceMap's.
RadianceLoadResult LoadRadianceMapAtOwnSize(const std::filesystem::path& file,
                                            const RadianceProgress& progress = {});

/// The radiance of a floating-point image already decoded whole (`channels` values a pixel, 1 to
/// 4, row-major, row 0 at the top), reduced to width x height as LoadRadianceMap reduces a file:
/// the same map and the same count of invalid values as LoadRadianceMap gives for the file these
/// values were decoded from, so a load that needs the decoded pixels for the wrapper image as
/// well decodes the file once. The first three channels are the colour (one channel, or two:
/// grey for all three); a fourth (alpha) is ignored. Sizes that do not fit the values, or a map
/// size that is no dome, give an error status.
/// `largestFinite` is what a +infinity becomes: the largest finite value of the file's format
/// (LargestFiniteValue in float_format.h).
RadianceLoadResult RadianceFromFloatPixels(int sourceWidth, int sourceHeight, int channels,
                                           std::span<const float> values, int width, int height,
                                           float largestFinite = std::numeric_limits<float>::max());

}  // namespace hv
