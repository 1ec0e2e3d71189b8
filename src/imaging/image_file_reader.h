#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "base/status.h"
#include "imaging/rgba_image.h"

namespace hv {

/// The outcome of ReadImageFile: the decoded image when status is ok.
struct ImageFileReadResult {
    Status status;
    RgbaImage image;
};

/// Reads the first image (page 0) of a file into 8-bit RGBA. PCX files (by the ".pcx" ending or
/// by their header) go through the PCX codec; everything else through OpenImageIO, which reads
/// JPEG, PNG, BMP, TIFF, TGA, PSD, HDR, EXR and more, whatever the file's ending says.
///
/// Channels: grey becomes RGB, grey + alpha keeps its alpha, a missing alpha is 255, channels
/// past the fourth are ignored. Integer data of more than 8 bits is scaled to 8 bits.
/// Floating-point images are rendered to 8 bits as float_rendering.h describes.
///
/// The file is untrusted input. Its declared size is checked before any pixels are decoded
/// (image_limits.h: 16384 x 16384 and 100 megapixels, 40 for floating-point images); a failure
/// returns a Status whose message names the file and says why: it does not exist or is
/// unreadable, its format is unknown, the image is too large or of an unsupported kind, or the
/// file is damaged (truncated data counts as damage).
///
/// `progress` (may be empty) hears the percent of rows decoded as the library decodes the file
/// a band of rows at a time; the program's own PCX and BMP decoders report nothing.
ImageFileReadResult ReadImageFile(const std::filesystem::path& path,
                                  const std::function<void(int percent)>& progress = {});

/// For a PNG file (by its signature): why its chunks cannot be what they say, the first chunk
/// whose declared length runs past the end of the file; empty for a sound chunk list and for
/// any other file. libpng takes a chunk's length on trust and sets aside that much memory (up
/// to 2 GB for a file of a few hundred bytes) before it finds the file too short, so every road
/// to OpenImageIO asks this first.
std::string PngChunkProblem(const std::filesystem::path& path);

}  // namespace hv
