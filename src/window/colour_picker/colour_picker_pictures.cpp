/*
 * Draws the colour picker's control pictures as fresh RGB32 images, each the size of its control's
 * drawing area. Each function starts from a filled blank or a per-pixel copy of the field, paints
 * with the render primitives and returns the image by value. Between calls nothing is kept except
 * the ring shape, which is built once. The layout constants match the sizes in the header: a
 * 316-column bar, 90 x 45 swatches and 136 x 45 channel bars.
 */
#include "window/colour_picker/colour_picker_pictures.h"

#include "base/rounding.h"
#include "colour/colour_functions.h"
#include "colour/saturation_bar.h"
#include "display/circle_shape.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

// Packed colour 0, painted wherever the field has no colour at a point.
constexpr PackedColour kBlack = 0;

constexpr int kBarWidth = 316;
constexpr int kBarHeight = 16;
constexpr int kBarFirstColumn = 16;
constexpr int kTickColumn = kBarFirstColumn + kSaturationBase;

constexpr int kSwatchesWidth = 90;
constexpr int kSwatchesHeight = 45;
constexpr int kSwatchDivider = 45;

constexpr int kDetailsWidth = 136;
constexpr int kDetailsHeight = 45;
constexpr int kChannelBarLeft = 30;
constexpr int kChannelBarRows = 11;
constexpr int kChannelSpacing = 15;
constexpr int kFullChannelMark = 115;

constexpr int kTargetRadius = 5;

QImage BlankPicture(int width, int height, PackedColour colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(ToQRgb(colour));
    return picture;
}

}  // namespace

QImage PaletteFieldPicture(const PaletteField& field, FieldPoint target) {
    QImage picture(PaletteField::kWidth, PaletteField::kHeight, QImage::Format_RGB32);
    for (int y = 0; y < PaletteField::kHeight; ++y) {
        // Format_RGB32 stores one 32-bit QRgb per pixel, so a scan line can be written as a QRgb
        // array.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < PaletteField::kWidth; ++x) {
            // Points where ColourAt gives no colour are painted black.
            line[x] = ToQRgb(field.ColourAt({x, y}).value_or(kBlack));
        }
    }
    // Built once on first use and shared by every later call.
    static const CircleShape ring(kTargetRadius);
    ring.Invert(picture, QPoint(target.x, target.y));
    return picture;
}

QImage SaturationBarPicture(PackedColour base, int position) {
    QImage picture = BlankPicture(kBarWidth, kBarHeight, kWhite);
    for (int p = 0; p <= kSaturationLast; ++p) {
        const int x = p + kBarFirstColumn;
        // One vertical line per bar position: position p lands in column p + 16, so position 0 is
        // column 16.
        DrawLine(picture, {x, 0}, {x, kBarHeight}, SaturationBarColour(base, p), LineStyle::Solid,
                 false);
    }
    // Column 15, just left of position 0, is a black edge.
    DrawLine(picture, {kBarFirstColumn - 1, 0}, {kBarFirstColumn - 1, kBarHeight}, kBlack,
             LineStyle::Solid, false);
    // The tick starts at row 13 and runs past the bottom of the 16-row picture.
    DrawLine(picture, {kTickColumn, 13}, {kTickColumn, 17}, kBlack, LineStyle::Solid, false);
    // Texts start at row 1: row 0 keeps the pure bar colours.
    DrawText(picture, 5, 1, QStringLiteral("S"), kBlack);
    DrawText(picture, SaturationLabelX(position), 1,
             QString::number(SaturationLabelValue(position)), SaturationLabelColour(base));
    return picture;
}

QImage SwatchesPicture(PackedColour base, PackedColour result, bool baseSelected) {
    QImage picture = BlankPicture(kSwatchesWidth, kSwatchesHeight, base);
    // The right swatch is a box reaching past the picture on three sides, so only its left
    // edge shows as the black divider.
    const QPoint topLeft(kSwatchDivider, -1);
    const QPoint bottomRight(91, 91);
    // From column 45 the block is 91 - 45 = 46 columns wide and 91 - (-1) + 1 = 93 rows high, the
    // same span as the box drawn next.
    FillBlock(picture, topLeft.x(), bottomRight.y(), bottomRight.x() - topLeft.x(),
              bottomRight.y() - topLeft.y() + 1, result, 0);
    DrawBox(picture, topLeft, bottomRight, kBlack, LineStyle::Solid, false);
    if (baseSelected) {
        // The frames stop one pixel short of divider column 45: columns 0 to 44 for the base, 46
        // to 89 for the result.
        DrawBox(picture, {0, 0}, {44, 44}, kBlack, LineStyle::Dotted, true);
    } else {
        DrawBox(picture, {46, 0}, {89, 44}, kBlack, LineStyle::Dotted, true);
    }
    return picture;
}

QImage ChannelBarsPicture(PackedColour colour) {
    QImage picture = BlankPicture(kDetailsWidth, kDetailsHeight, kWhite);
    const Rgb rgb = ColourToRGB(colour);
    const struct {
        std::uint8_t value;
        PackedColour ink;
    } channels[] = {{rgb.red, RGBToColour({255, 110, 70})},
                    {rgb.green, RGBToColour({170, 220, 40})},
                    {rgb.blue, RGBToColour({150, 140, 240})}};
    for (int i = 0; i < 3; ++i) {
        // Rows 2, 17 and 32 for red, green and blue; each bar is 11 rows high with its number one
        // row above its top.
        const int top = 2 + i * kChannelSpacing;
        // The width is a third of the channel value, rounded: 255 gives 85 columns, ending at
        // column 115, and 100 gives 33.
        FillBlock(picture, kChannelBarLeft, top + kChannelBarRows - 1,
                  RoundToInt(channels[i].value / 3.0), kChannelBarRows, channels[i].ink, 0);
        // The black axis at column 30 runs from the bar's top to two rows below its last row.
        DrawLine(picture, {kChannelBarLeft, top}, {kChannelBarLeft, top + kChannelBarRows + 1},
                 kBlack, LineStyle::Solid, false);
        DrawText(picture, 1, top - 1, QString::number(channels[i].value), kBlack);
    }
    DrawLine(picture, {kFullChannelMark, 2}, {kFullChannelMark, 43}, kBlack, LineStyle::Dotted,
             false);
    return picture;
}

}  // namespace hv
