#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "imaging/image_library.h"

namespace hv {

/// Opens an EXR file through OpenEXR directly, without the image library module, when it is one
/// whose pixels OpenEXR gives exactly as the library would: one part of flat pixels, the
/// channels R, G, B (and A) or Y alone, of half or float values. Null for every other file and
/// for a file OpenEXR cannot open: the library then reads it and words what is wrong. A read
/// that fails leaves OpenEXR's message.
///
/// Reads take PixelType::Float only, and whole rows of the data window.
std::unique_ptr<ImageInputFile> OpenExrDirectly(const std::filesystem::path& path);

/// Opens an image file for reading: directly as above, or else through the image library
/// module (OpenImageIO's ImageInput::open). Null when no reader opens it; `why` (may be null)
/// then holds the library's message, or why the module could not be loaded.
std::unique_ptr<ImageInputFile> OpenImageInput(const std::filesystem::path& path,
                                               bool unassociatedAlpha, std::string* why);

/// Whether OpenExrDirectly reads anything (on unless switched off). Off, every file goes through
/// the image library as before the direct reader existed: the tests compare the two roads.
void SetDirectExrReading(bool on);
bool DirectExrReading();

}  // namespace hv
