/*
 * Moves pixels between the program's RGBA ImageBuffer and QImage. ToQImage copies a buffer row by
 * row into a new RGBA8888 image. FitPictureToDome does the reverse: it converts the picture to
 * RGBA8888, copies its rows into a fresh buffer and resizes that buffer to the dome size. Any
 * failure along the way gives nothing, so the caller receives either a dome-sized buffer or no
 * buffer.
 */
#include "window/main/image_transfer.h"

#include <cstring>
#include <vector>

#include "core/sample.h"
#include "imaging/image_limits.h"

namespace hv {

QImage ToQImage(const ImageBuffer& image) {
    if (image.IsEmpty()) {
        return {};
    }
    QImage picture(image.Width(), image.Height(), QImage::Format_RGBA8888);
    // The buffer's rows are packed at width * 4 bytes, e.g. 2400 bytes for 600 pixels. Each row
    // goes to scanLine(y) instead of assuming the QImage's rows are contiguous.
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * 4;
    const std::uint8_t* source = image.Pixels().data();
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(picture.scanLine(y), source + rowBytes * static_cast<std::size_t>(y), rowBytes);
    }
    return picture;
}

std::optional<ImageBuffer> FitPictureToDome(const QImage& picture, bool completeSphere,
                                            const ImageProgressCallback& progress) {
    // The size is checked before converting, so an oversized picture is turned down without making
    // its converted copy.
    if (picture.isNull() || !IsWithinImageLimits(picture.width(), picture.height())) {
        return std::nullopt;
    }
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba.width()) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y) {
        std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y), rgba.constScanLine(y),
                    rowBytes);
    }
    ImageBuffer fitted;
    fitted.SetUndoLevels(0);
    fitted.SetProgressCallback(progress);
    if (!fitted.Assign(rgba.width(), rgba.height(), std::move(pixels), kNoUndo)) {
        return std::nullopt;
    }
    // The stretch ignores the aspect ratio: a 1000 x 1000 picture becomes 600 x 300 for the full
    // dome and 600 x 150 for the half.
    if (!fitted.Resize(kDomeWidth, DomeHeight(completeSphere), ResizeMethod::CatmullRom, kNoUndo)) {
        return std::nullopt;
    }
    return fitted;
}

}  // namespace hv
