#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "base/status.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The outcome of LoadRadianceMap.
struct RadianceLoadResult {
    Status status;
    RadianceMap map;  ///< empty unless status is ok
    /// Source pixels with a NaN, infinite or negative value; those values counted as 0.
    std::int64_t cleanedPixels = 0;
    /// Whether the file holds floating-point values (EXR, HDR, float TIFF); otherwise its
    /// integer values were decoded from sRGB.
    bool floatingPoint = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

/// Reports how far a long load has come, in percent (0-100).
using RadianceProgress = std::function<void(int percent)>;

/// Reads the first image of any file OpenImageIO reads (and PCX) into a width x height radiance
/// map by exact area averaging (radiance_resample.h: the source is stretched over the map as the
/// wrapper image is, so the map's total energy equals the source's). Floating-point files keep
/// their values; integer files are decoded from sRGB to linear; grey counts for all three
/// channels and alpha is ignored.
///
/// The file is untrusted input. It is read in bands of rows, reduced as it goes, so memory holds
/// a band and the map, never the whole image: any size up to 32768 pixels a side and 32768 x
/// 16384 pixels (image_limits.h) loads. Beyond that bound, and for files that do not exist, are
/// unreadable, of an unknown format or damaged, the status says why in the words of the image
/// reader ("Cannot load "...": ..."), as does a map size that is no dome (below 1, or higher than
/// half its width). `progress` (may be empty) hears the percent of rows read.
RadianceLoadResult LoadRadianceMap(const std::filesystem::path& file, int width, int height,
                                   const RadianceProgress& progress = {});

}  // namespace hv
