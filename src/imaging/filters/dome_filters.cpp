// The three filter procedures with algorithms of their own: crop to the selection, posterize
// with a palette sampled from the image, and the geometric intensity correction.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "imaging/filters/blur_filters.h"
#include "imaging/filters/colour_filters.h"
#include "imaging/filters/filter_procedures.h"
#include "imaging/filters/undo_caption.h"

namespace hv {
namespace {

/// Blends rows top ... bottom - 1 (clipped to the image) with black at opacity alpha / 255.
/// Bands are half-open so that neighbouring bands never darken a row twice.
void DarkenRows(ImageBuffer& buffer, int top, int bottom, int alpha) {
    top = std::max(top, 0);
    bottom = std::min(bottom, buffer.Height());
    if (alpha <= 0 || top >= bottom) {
        return;
    }
    const double keep = (255.0 - alpha) / 255.0;
    auto pixels = buffer.MutablePixels();
    const std::size_t rowBytes = static_cast<std::size_t>(buffer.Width()) * 4;
    for (std::size_t i = top * rowBytes; i < bottom * rowBytes; i += 4) {
        for (int c = 0; c < 3; ++c) {
            pixels[i + c] = static_cast<std::uint8_t>(RoundToInt(pixels[i + c] * keep));
        }
    }
}

}  // namespace

bool CropToSelection(ImageBuffer& buffer, ImageSelection& selection, bool completeSphere) {
    // 64 bits, so that no selection value, however odd, can overflow below.
    std::int64_t left = selection.left;
    std::int64_t top = selection.top;
    std::int64_t width = selection.width;
    std::int64_t height = selection.height;
    if (width < 0) {
        width = -width;
        left -= width;
    }
    if (height < 0) {
        height = -height;
        top -= height;
    }
    selection = ImageSelection{};
    if (width == 0 || height == 0 || buffer.IsEmpty()) {
        return false;
    }
    // Only the part of the selection that lies on the image is kept.
    const std::int64_t right = std::min<std::int64_t>(left + width, buffer.Width());
    const std::int64_t bottom = std::min<std::int64_t>(top + height, buffer.Height());
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    if (right <= left || bottom <= top) {
        return false;
    }

    buffer.UndoAddLevel("crop");
    buffer.SetFireProgressEvent(false);
    const Status cropped =
        buffer.Crop(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top), kNoUndo);
    if (!cropped.ok()) {
        return false;
    }
    const Status resized =
        buffer.Resize(filters::kWrapperWidth, filters::WrapperHeight(completeSphere),
                      ResizeMethod::CatmullRom, kNoUndo);
    return resized.ok();
}

std::vector<PackedColour> SamplePosterizePalette(const ImageBuffer& blurred, int count,
                                                 RandomGenerator& random) {
    count = std::clamp(count, 1, 256);
    std::vector<PackedColour> palette(256, 0);
    if (blurred.IsEmpty()) {
        return palette;
    }
    for (int j = 0; j < count; ++j) {
        const double r = random.Next();
        const int x = RoundToInt(r * (blurred.Width() - 1));
        const double rPrime = random.Next();
        const int y = RoundToInt(rPrime * (blurred.Height() - 1));
        palette[static_cast<std::size_t>(j)] = blurred.GetPixel(x, y).Color();
    }
    std::fill(palette.begin() + count, palette.end(), palette[0]);
    return palette;
}

std::string ApplyPosterize(ImageBuffer& buffer, std::uint8_t levels, RandomGenerator& random) {
    const std::string notice = "Posterize filter applied...";
    if (buffer.IsEmpty()) {
        return notice;
    }
    buffer.UndoAddLevel(filters::UndoCaption("posterize", levels));
    const int count = std::max<int>(levels, 3);
    buffer.SetFireProgressEvent(false);

    // The palette comes from a blurred copy, so single noisy pixels do not become colours;
    // the image itself is never blurred and needs no scratch copy.
    ImageBuffer blurred;
    blurred.SetUndoLevels(0);
    const auto pixels = buffer.Pixels();
    blurred.Assign(buffer.Width(), buffer.Height(),
                   std::vector<std::uint8_t>(pixels.begin(), pixels.end()), kNoUndo);
    filters::Blur(blurred, 100, 7, kNoUndo);
    const std::vector<PackedColour> palette = SamplePosterizePalette(blurred, count, random);

    filters::ApplyPalette(buffer, palette, kNoUndo);
    buffer.SetFireProgressEvent(true);
    return notice;
}

std::string ApplyGeometricCorrection(ImageBuffer& buffer, bool completeSphere) {
    const std::string notice = "Geometric intensity correction applied...";
    if (buffer.IsEmpty()) {
        return notice;
    }
    buffer.UndoAddLevel("geo.correction");
    const int height = filters::WrapperHeight(completeSphere);
    for (int i = 0; i <= height; i += 2) {
        buffer.ReportProgress(
            std::clamp(RoundToInt(static_cast<double>(i) / height * 100.0), 0, 255),
            "Geocorrection");
        // 95.5 is 300 / pi to one decimal: the angle runs from 0 at the zenith over pi/2 at the
        // horizon (row 150) to pi at the nadir (row 300).
        const double cosine = std::cos(i / 95.5);
        const int alpha = std::clamp(RoundToInt(127.0 * cosine * cosine), 0, 255);
        DarkenRows(buffer, i, i + 2, alpha);
    }
    return notice;
}

}  // namespace hv
