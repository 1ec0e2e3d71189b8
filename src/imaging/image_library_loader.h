#pragma once

#include <string>

#include "imaging/image_library.h"

namespace hv {

/// The file name of the image library module.
inline constexpr const char* kImageLibraryModuleName = "halvane-imageio.so";

/// The image library module (OpenImageIO), loaded on the first call from beside the program's
/// executable (the build folder) or from the library folder of an installation (`cmake
/// --install`: lib/halvane beside bin). Later calls give the same library; safe from any thread.
/// Null when the module cannot be loaded: `why` (may be null) then says so in words that follow
/// "Cannot load "FILE": ", e.g. "the image library module "halvane-imageio.so" is missing
/// (looked for "..." and "..."; build or install the program again)".
ImageLibrary* LoadImageLibrary(std::string* why = nullptr);

}  // namespace hv
