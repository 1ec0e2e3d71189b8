#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "base/status.h"
#include "imaging/image_buffer.h"

namespace hv {

/// The outcome of LoadDomeImage.
struct DomeImageLoad {
    Status status;
    /// The wrapper image at the dome's size with its radiance, without undo levels.
    ImageBuffer image;
    /// Source pixels whose NaN, -infinity or negative values counted as 0.
    std::int64_t cleanedPixels = 0;
    /// The most negative value's size, and whether the cleaned pixels were compression noise
    /// alone (RadianceLoadResult).
    float deepestNegative = 0.0f;
    bool negativeNoiseOnly = false;
    /// Source pixels whose +infinity read as `largestFinite` (RadianceLoadResult).
    std::int64_t clampedPixels = 0;
    float largestFinite = 0.0f;
    /// Whether the file was too large to decode whole, so the wrapper image was made from the
    /// reduced radiance.
    bool reducedWhileReading = false;
    /// Ok when the image's radiance was read from the file; otherwise why the radiance reader
    /// could not read a file the 8-bit reader read (the radiance is then the wrapper image's
    /// pixels decoded from sRGB).
    Status radianceStatus;
};

/// Reads an image file as a wrapper image of 600 x 300 (full dome) or 600 x 150 (half dome)
/// together with its radiance (radiance_loader.h), both stretched over the dome in the same way.
///
/// An image within the limits of the 8-bit image reader (image_limits.h) becomes the wrapper
/// image exactly as before: decoded whole and fitted to the dome (FitImageToDome). A larger one,
/// up to the radiance road's bound, is read in bands and only reduced; its wrapper image is then
/// rendered from the reduced radiance: floating-point files with the exposure and tone curve of
/// float_rendering.h, 8-bit files encoded back to sRGB. On failure the status says why and
/// nothing else is set. `progress` (may be empty) hears the percent of the whole load, rising,
/// at most once per whole percent, ending with 100 on success.
DomeImageLoad LoadDomeImage(const std::filesystem::path& file, bool completeSphere,
                            const std::function<void(int percent)>& progress = {});

/// As LoadDomeImage (without progress), for a caller that wants the load cheap: a
/// floating-point file that LoadDomeImage would decode whole is decoded once, and both the
/// wrapper image and the radiance are made from those values (the same pixels and the same
/// radiance LoadDomeImage gives, which reads the file twice). Every other file, and every file
/// whose decoding meets a problem, takes LoadDomeImage, which says why a file cannot be loaded.
DomeImageLoad LoadDomeImageDecodingOnce(const std::filesystem::path& file, bool completeSphere);

/// The road of the large files, for a file of any size: read in bands into the radiance, with
/// the wrapper image rendered from it.
DomeImageLoad LoadDomeImageInBands(const std::filesystem::path& file, bool completeSphere,
                                   const std::function<void(int percent)>& progress = {});

}  // namespace hv
