#pragma once

#include <filesystem>

#include "base/status.h"
#include "files/program_folder.h"
#include "imaging/image_buffer.h"

namespace hv {

/// The radiance backup beside the backup image: "Temp_Buffer.exr" next to "Temp_Buffer.bmp".
std::filesystem::path RadianceBackupFile(const ProgramFolder& folder);

/// Writes the image's radiance to the radiance backup, atomically, as a 32-bit float RGB EXR
/// that also records a digest of the wrapper image's pixels, so that a later restore can tell
/// whether the two backups belong together; a map with energy centres (the light sizes' detail)
/// has them in three more channels, "centre.dx", "centre.dy" and "centre.dz". An image without
/// radiance removes an older backup. A backup file that is a symbolic link is neither written
/// through nor removed: refused with the reason.
Status BackupRadiance(const ImageBuffer& image, const ProgramFolder& folder);

/// Gives `image` (just restored from the backup image) the radiance kept beside it. The backup
/// is untrusted: when it is missing, damaged, a symbolic link, of another size or made for other
/// pixels, the radiance is the image's pixels decoded from sRGB instead. Energy centres come back
/// when all three channels are there and hold sensible values; otherwise the radiance comes back
/// without them. Records no undo level.
void RestoreRadiance(ImageBuffer& image, const ProgramFolder& folder);

}  // namespace hv
