#include <functional>

#include "imaging/image_buffer.h"
#include "imaging/image_file_reader.h"
#include "imaging/image_file_writer.h"

// The file members of ImageBuffer.

namespace hv {

Status ImageBuffer::LoadFromFile(const std::filesystem::path& path, std::string_view undoText) {
    // Decoded apart first, so a failure cannot touch the image or its history.
    // The decoding reports its progress as the other long members of the buffer do.
    std::function<void(int)> progress;
    if (fireProgressEvent_ && progress_) {
        progress = [this](int percent) { ReportProgress(percent, "Loading image"); };
    }
    ImageFileReadResult read = ReadImageFile(path, progress);
    if (!read.status.ok()) {
        return read.status;
    }
    UndoAddLevel(undoText);
    width_ = read.image.width;
    height_ = read.image.height;
    pixels_ = std::move(read.image.pixels);
    // The file's own radiance is the caller's to set (radiance_loader.h).
    radiance_.reset();
    return Status::Ok();
}

Status ImageBuffer::SaveToFile(const std::filesystem::path& path, ImageFileType type) const {
    return SaveToFile(path, type, 0);
}

Status ImageBuffer::SaveToFile(const std::filesystem::path& path, ImageFileType type,
                               int bitsPerPixel) const {
    return WriteImageFile(path, width_, height_, pixels_, type, bitsPerPixel);
}

}  // namespace hv
