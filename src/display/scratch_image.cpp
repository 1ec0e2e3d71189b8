/*
 * Saves the wrapper image as a BMP under a fixed name in a given folder and loads it back; an
 * empty buffer is refused before anything is written.
 */
#include "display/scratch_image.h"

namespace hv {

Status BackupImage(const ImageBuffer& buffer, const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / kScratchImageName;
    if (buffer.IsEmpty()) {
        return Status::Error("There is no image to keep in " + path.string() + ".");
    }
    return buffer.SaveToFile(path, ImageFileType::Bmp);
}

Status RestoreImage(ImageBuffer& buffer, const std::filesystem::path& folder) {
    // The result is held in status so that progress events are switched back on even when the load
    // fails.
    buffer.SetFireProgressEvent(false);
    Status status = buffer.LoadFromFile(folder / kScratchImageName, kNoUndo);
    buffer.SetFireProgressEvent(true);
    return status;
}

}  // namespace hv
