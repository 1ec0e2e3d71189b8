#pragma once

#include <filesystem>
#include <string>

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
/// through nor removed: refused with the reason. `sourceFile` (may be empty), the file the
/// picture was loaded from, is recorded too, so that the rigs of a restored picture still name
/// their map.
Status BackupRadiance(const ImageBuffer& image, const ProgramFolder& folder,
                      const std::string& sourceFile = {});

/// Gives `image` (just restored from the backup image) the radiance kept beside it. The backup
/// is untrusted: when it is missing, damaged, a symbolic link, of another size or made for other
/// pixels, the radiance is the image's pixels decoded from sRGB instead. Energy centres come back
/// when all three channels are there and hold sensible values; otherwise the radiance comes back
/// without them. Records no undo level. Returns the source file recorded with a backup that
/// matched (empty for none, or for a name longer than 4,096 bytes or holding control
/// characters).
std::string RestoreRadiance(ImageBuffer& image, const ProgramFolder& folder);

}  // namespace hv
