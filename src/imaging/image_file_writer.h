#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/status.h"
#include "imaging/image_buffer.h"

namespace hv {

/// Writes width x height RGBA pixels (row-major, straight alpha) as an image file of `type`,
/// whatever the path's ending says: JPEG (quality 95, no alpha), PNG, TIFF, TGA, BMP through
/// OpenImageIO, PCX (24-bit, run-length encoded, no alpha) through our own codec.
///
/// `bitsPerPixel`: 24 writes RGB; 32 writes RGBA where the format holds alpha (PNG, TIFF, TGA,
/// BMP) and RGB otherwise; 0 keeps the image's own depth, which is 32 when any pixel is not
/// fully opaque and 24 otherwise. Other values fail.
///
/// The file is encoded in memory and written atomically: a failure at any point leaves a
/// previous file of that name as it was. The message of a failure names the file.
///
/// `fast`: PNG with zlib's fastest level and no row filters, for pictures written many times
/// in a run (the batch command's sphere previews): a larger file in a fraction of the time.
/// An opaque picture is then encoded by libpng directly (fast_png.h), into the same file, without
/// loading the image library. Other formats ignore it.
Status WriteImageFile(const std::filesystem::path& path, int width, int height,
                      std::span<const std::uint8_t> rgba, ImageFileType type, int bitsPerPixel,
                      bool fast = false);

}  // namespace hv
