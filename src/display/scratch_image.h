#pragma once

#include <filesystem>

#include "base/status.h"
#include "imaging/image_buffer.h"

namespace hv {

/// The scratch copy of the wrapper image, "Temp_Buffer.bmp" in the program's writable folder:
/// written after every image load and paste and at shutdown, and read back at start-up when the
/// settings ask for the image of the last run. (Redraws do not use it: they compose in memory.)
inline constexpr const char* kScratchImageName = "Temp_Buffer.bmp";

/// Writes the wrapper image to `folder`/Temp_Buffer.bmp as a BMP, replacing the old file
/// atomically: a failed write keeps the previous copy. Fails (writing nothing) when the buffer
/// is empty. The buffer itself is not changed.
Status BackupImage(const ImageBuffer& buffer, const std::filesystem::path& folder);

/// Loads `folder`/Temp_Buffer.bmp into the buffer without recording an undo level. Progress
/// reports are switched off while it loads and switched on afterwards, also on failure. On
/// failure (no file, unreadable) the buffer keeps its image and the message names the file.
Status RestoreImage(ImageBuffer& buffer, const std::filesystem::path& folder);

}  // namespace hv
