#include "display/sample_overlay.h"

#include <QPoint>

#include "base/rounding.h"
#include "core/math_routines.h"
#include "display/circle_shape.h"
#include "display/display_palette.h"
#include "display/raster_access.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

QPoint SamplePixel(const Sample& sample, const ImageBuffer& image) {
    return {RoundToInt(Region(sample.x, 0, image.Width() - 1)),
            RoundToInt(Region(sample.y, 0, image.Height() - 1))};
}

void DrawSquare(QImage& picture, QPoint at, int size, PackedColour fill, bool dotted) {
    const int half = size / 2;
    // FillBlock covers w + 1 columns, so size + 1 rows make the square the outline encloses.
    FillBlock(picture, at.x() - half, at.y() + half, size, size + 1, fill, 0);
    DrawBox(picture, {at.x() - half, at.y() - half}, {at.x() + half, at.y() + half}, kInkBlack,
            dotted ? LineStyle::Dotted : LineStyle::Solid, false);
}

// The two lines (x, y - 2)-(x, y + 3) and (x - 2, y)-(x + 3, y) without their end points,
// written straight into the pixels: the ultrafast drawing marks thousands of samples per
// mouse move.
void DrawCross(const detail::RasterAccess& raster, QPoint at) {
    const QRgb ink = ToQRgb(kInkBlack);
    for (int d = -2; d <= 2; ++d) {
        raster.Put(at.x(), at.y() + d, ink);
        raster.Put(at.x() + d, at.y(), ink);
    }
}

}  // namespace

std::optional<SolutionInfo> DrawSamples(QImage& picture, const ImageBuffer& image,
                                        const Solution& solution, const SampleDrawing& drawing,
                                        int sampleRadius) {
    if (image.IsEmpty()) {
        return std::nullopt;
    }
    if (solution.empty()) {
        return SolutionInfo{};
    }
    const std::optional<CircleShape> circle =
        drawing.circles ? std::optional<CircleShape>(
                              std::in_place, drawing.radius == 0 ? sampleRadius : drawing.radius)
                        : std::nullopt;
    // Opened once: the circles and squares below draw into the same, already detached pixels,
    // so this access stays valid throughout.
    const detail::RasterAccess raster(picture);
    for (const Sample& sample : solution) {
        const QPoint at = SamplePixel(sample, image);
        const bool dotted = !sample.unlocked;
        PackedColour fill = kWhite;
        if (!drawing.white && (drawing.circles || drawing.squares)) {
            fill = image.GetPixel(at.x(), at.y()).Color();
        }
        if (circle) {
            circle->Draw(picture, at, fill, kInkBlack, dotted);
        }
        if (drawing.squares) {
            DrawSquare(picture, at, drawing.square, fill, dotted);
        }
        if (drawing.crosses) {
            DrawCross(raster, at);
        }
    }
    return SolutionInfo{true, std::to_string(solution.size())};
}

}  // namespace hv
