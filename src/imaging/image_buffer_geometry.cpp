/*
 * Resizes and crops the wrapper image, each building the new pixels and radiance completely before
 * recording the undo level, so any error returns before the image or its history changes. The
 * radiance follows the pixels only when the buffer already holds one.
 */
#include <algorithm>
#include <cstring>

#include "imaging/image_buffer.h"
#include "imaging/image_limits.h"
#include "imaging/resample.h"
#include "radiance/radiance_resample.h"

// The resizing and cropping members of ImageBuffer.

namespace hv {
namespace {

const char* FilterName(ResizeMethod method) {
    switch (method) {
        case ResizeMethod::Lanczos3:
            return "lanczos3";
        case ResizeMethod::Sinc:
            return "sinc";
        case ResizeMethod::CatmullRom:
            return "catmull-rom";
    }
    // A ResizeMethod cast from a number outside the three named values reaches here, and Resize
    // turns it into an error.
    return nullptr;
}

}  // namespace

Status ImageBuffer::Resize(int width, int height, ResizeMethod method, std::string_view undoText) {
    const char* filter = FilterName(method);
    if (filter == nullptr) {
        return Status::Error("Cannot resize the image: unknown resize method " +
                             std::to_string(static_cast<int>(method)) + ".");
    }
    // The method is checked before emptiness, so an unknown method is reported even on an empty
    // image.
    if (IsEmpty()) {
        return Status::Error("Cannot resize the image: there is no image.");
    }
    if (!IsWithinImageLimits(width, height)) {
        return Status::Error("Cannot resize the image to " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels: sizes run from 1 to " +
                             std::to_string(kMaxImageSide) + " pixels, at most " +
                             std::to_string(kMaxImagePixels / 1'000'000) + " megapixels.");
    }
    std::vector<std::uint8_t> resized;
    // At the current size the pixels are copied unresampled, yet an undo level is still recorded
    // below.
    if (width == width_ && height == height_) {
        resized = pixels_;
    } else {
        ResampleResult result =
            ResampleRgba(width_, height_, pixels_, width, height, filter,
                         [this](int percent) { ReportProgress(percent, "Resizing image"); });
        // Resampling happens before UndoAddLevel, so its failure leaves no level behind.
        if (!result.error.empty()) {
            return Status::Error("Cannot resize the image: " + result.error + ".");
        }
        resized = std::move(result.pixels);
    }
    RadianceMap radiance = ResampleRadiance(Radiance(), width, height);
    UndoAddLevel(undoText);
    width_ = width;
    height_ = height;
    pixels_ = std::move(resized);
    // Without an existing radiance none is created, so an absent radiance stays absent.
    if (radiance_)
        SetRadiance(std::move(radiance));
    return Status::Ok();
}

Status ImageBuffer::Crop(int left, int top, int width, int height, std::string_view undoText) {
    if (IsEmpty()) {
        return Status::Error("Cannot crop the image: there is no image.");
    }
    // 64-bit sums: left + width must not overflow for any pair of ints.
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    // Example: on a 100 x 50 image, left -10, top 40, width 30, height 30 give x0 0, y0 40, x1 20,
    // y1 50, so a 20 x 10 result.
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(left) + width, width_);
    const std::int64_t y1 =
        std::min<std::int64_t>(static_cast<std::int64_t>(top) + height, height_);
    // Zero or negative sizes fail even though clipping alone would already give an empty
    // rectangle.
    if (width <= 0 || height <= 0 || x1 <= x0 || y1 <= y0) {
        return Status::Error("Cannot crop the image: the rectangle " + std::to_string(width) +
                             " x " + std::to_string(height) + " at (" + std::to_string(left) +
                             ", " + std::to_string(top) + ") holds no pixel of the image.");
    }
    const int newWidth = static_cast<int>(x1 - x0);
    const int newHeight = static_cast<int>(y1 - y0);
    std::vector<std::uint8_t> cropped(static_cast<std::size_t>(newWidth) * newHeight * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(newWidth) * 4;
    for (int row = 0; row < newHeight; ++row) {
        const std::size_t from = (static_cast<std::size_t>(y0 + row) * width_ + x0) * 4;
        // Each row is copied in one block because the source row of the kept part is contiguous.
        std::memcpy(cropped.data() + row * rowBytes, pixels_.data() + from, rowBytes);
    }
    // A radiance of another size than the image (none of the program's ways leave one) is
    // brought to the image's size first, so the crop takes the same part of the picture.
    RadianceMap radiance =
        CropRadiance(ResampleRadiance(Radiance(), width_, height_), static_cast<int>(x0),
                     static_cast<int>(y0), newWidth, newHeight);
    UndoAddLevel(undoText);
    width_ = newWidth;
    height_ = newHeight;
    pixels_ = std::move(cropped);
    if (radiance_)
        SetRadiance(std::move(radiance));
    return Status::Ok();
}

}  // namespace hv
