/*
 * Draws the analysis window's pictures as in-memory RGB32 images: a grey luminance scale, the same
 * scale with a marker disc, a hue histogram with grid, bars and peak dots, and a crossed-out
 * no-data picture. Every picture starts from BlankPicture at the given size and is drawn through
 * the shared render primitives, with positions taken from the luminance scale and histogram
 * constants.
 */
#include "window/analysis/analysis_window_pictures.h"

#include <QFontMetrics>
#include <QString>

#include "base/rounding.h"
#include "colour/analysis_colours.h"
#include "display/circle_shape.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

constexpr PackedColour kBlack = 0;
constexpr PackedColour kScaleBackground = 240 + 256 * 240 + 65536 * 240;
constexpr PackedColour kMarkerFill = 190 + 256 * 200 + 65536 * 230;
constexpr PackedColour kGridColour = 200 + 256 * 200 + 65536 * 200;
constexpr int kMarkerRadius = 4;
constexpr int kPeakDotRadius = 3;

// The ramp is a band around the marker's row, a little taller than the marker.
constexpr int kRampTop = kLuminanceMarkerY - 6;
constexpr int kRampBottom = kLuminanceMarkerY + 6;
constexpr int kTickBottom = kRampBottom + 4;
constexpr int kLabelTop = kTickBottom + 1;

QImage BlankPicture(QSize size, PackedColour colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(ToQRgb(colour));
    return picture;
}

// Maps a percentage to a scale column with rounding: on a scale 200 pixels wide, 50 lands 100
// pixels right of kLuminanceScaleLeft.
int ScaleColumn(double percent) {
    return kLuminanceScaleLeft +
           RoundToInt((kLuminanceScaleRight - kLuminanceScaleLeft) * percent / 100.0);
}

// Shifts the text left by half its advance in the display font so it centres on centreX.
void DrawCentredLabel(QImage& picture, int centreX, const QString& text) {
    const int width = QFontMetrics(DisplayFont()).horizontalAdvance(text);
    DrawText(picture, centreX - width / 2, kLabelTop, text, kBlack);
}

}  // namespace

QImage LuminanceScalePicture(QSize size) {
    QImage picture = BlankPicture(size, kScaleBackground);
    const int width = kLuminanceScaleRight - kLuminanceScaleLeft;
    for (int x = kLuminanceScaleLeft; x <= kLuminanceScaleRight; ++x) {
        // Grey rises linearly from 0 at the left column to 255 at the right one.
        const int grey = RoundToInt((x - kLuminanceScaleLeft) * 255.0 / width);
        const PackedColour colour = grey + 256 * grey + 65536 * grey;
        DrawLine(picture, {x, kRampTop}, {x, kRampBottom + 1}, colour, LineStyle::Solid, false);
    }
    // The black box frames the ramp one pixel outside its left, right and top edges.
    DrawBox(picture, {kLuminanceScaleLeft - 1, kRampTop - 1},
            {kLuminanceScaleRight + 1, kRampBottom + 1}, kBlack, LineStyle::Solid, false);
    for (int percent = 0; percent <= 100; percent += 10) {
        const int x = ScaleColumn(percent);
        // Ticks at 0, 50 and 100 % are 4 pixels long and the rest 2, all starting 2 pixels below
        // the ramp.
        const int length = percent % 50 == 0 ? 4 : 2;
        DrawLine(picture, {x, kRampBottom + 2}, {x, kRampBottom + 2 + length}, kBlack,
                 LineStyle::Solid, false);
    }
    DrawCentredLabel(picture, ScaleColumn(0), QStringLiteral("0%"));
    DrawCentredLabel(picture, ScaleColumn(50), QStringLiteral("50%"));
    DrawCentredLabel(picture, ScaleColumn(100), QStringLiteral("100%"));
    return picture;
}

QImage LuminanceBarPicture(QSize size, int markerX) {
    // The whole scale is redrawn, so an old marker never remains.
    QImage picture = LuminanceScalePicture(size);
    CircleShape(kMarkerRadius)
        .Draw(picture, {markerX, kLuminanceMarkerY}, kMarkerFill, kBlack, false);
    return picture;
}

QImage HueHistogramPicture(QSize size, const HueHistogramPlot& plot) {
    QImage picture = BlankPicture(size, kWhite);
    for (int x = 0; x <= 280; x += 10) {
        DrawLine(picture, {x, 0}, {x, 170}, kGridColour, LineStyle::Solid, false);
    }
    for (int y = 0; y <= 160; y += 10) {
        DrawLine(picture, {0, y}, {290, y}, kGridColour, LineStyle::Solid, false);
    }
    for (int hue = 0; hue < static_cast<int>(kHueHistogramSize); ++hue) {
        // One column per hue, from the baseline to that hue's precomputed bar top.
        DrawLine(picture, {hue, kHueBaseline}, {hue, plot.barTops[static_cast<std::size_t>(hue)]},
                 kBlack, LineStyle::Solid, false);
    }
    const CircleShape dot(kPeakDotRadius);
    for (const HuePeak& peak : plot.peaks) {
        dot.Draw(picture, {peak.hue, peak.dotY}, PeakDotColour(static_cast<std::uint8_t>(peak.hue)),
                 kBlack, false);
    }
    return picture;
}

QImage NoDataPicture(QSize size) {
    QImage picture = BlankPicture(size, kWhite);
    // Two dotted diagonals join opposite corners of a 288 by 168 area.
    DrawLine(picture, {0, 0}, {287, 167}, kBlack, LineStyle::Dotted, false);
    DrawLine(picture, {0, 167}, {287, 0}, kBlack, LineStyle::Dotted, false);
    return picture;
}

}  // namespace hv
