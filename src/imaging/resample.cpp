#include "imaging/resample.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>

#include "base/rounding.h"

namespace hv {
namespace {

constexpr int kBandRows = 64;

}  // namespace

ResampleResult ResampleRgba(int width, int height, std::span<const std::uint8_t> rgba,
                            int targetWidth, int targetHeight, const char* filterName,
                            const std::function<void(int percent)>& progress) {
    ResampleResult result;
    const OIIO::ImageSpec sourceSpec(width, height, 4, OIIO::TypeDesc::UINT8);
    // The wrapping constructor wants writable memory; the source is only ever read.
    const OIIO::ImageBuf source(sourceSpec, const_cast<std::uint8_t*>(rgba.data()));

    const std::size_t rowValues = static_cast<std::size_t>(targetWidth) * 4;
    result.pixels.resize(rowValues * static_cast<std::size_t>(targetHeight));
    std::vector<float> band(rowValues * kBandRows);
    for (int top = 0; top < targetHeight; top += kBandRows) {
        const int rows = std::min(kBandRows, targetHeight - top);
        // One band of the target: its data window is these rows, its full window the whole
        // target, which is what the filter maps the source onto.
        OIIO::ImageSpec bandSpec(targetWidth, rows, 4, OIIO::TypeDesc::FLOAT);
        bandSpec.y = top;
        bandSpec.full_x = 0;
        bandSpec.full_y = 0;
        bandSpec.full_width = targetWidth;
        bandSpec.full_height = targetHeight;
        OIIO::ImageBuf target(bandSpec, band.data());
        if (!OIIO::ImageBufAlgo::resize(target, source, filterName, 0.0f, target.roi())) {
            std::string message = target.geterror();
            result.error = message.empty() ? "the resize filter failed" : message;
            (void)OIIO::geterror();
            result.pixels.clear();
            return result;
        }
        std::uint8_t* out = result.pixels.data() + rowValues * static_cast<std::size_t>(top);
        const std::size_t count = rowValues * static_cast<std::size_t>(rows);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = static_cast<std::uint8_t>(std::clamp(RoundToInt(band[i] * 255.0), 0, 255));
        }
        if (progress) {
            progress(static_cast<int>(WholeDivide(100.0 * (top + rows), targetHeight)));
        }
    }
    return result;
}

}  // namespace hv
