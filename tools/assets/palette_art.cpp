/*
 * Paints the colour picker's palette pictures pixel by pixel. The left 16 columns hold a grey
 * ramp, the same for every name. Each of the other 300 columns gets a base colour from BaseColour,
 * chosen by name, and Shade turns it lighter or darker by row. Grey computes its own lightness
 * instead of using Shade, and User covers the whole field with a light panel and a line of
 * instructions. Any other name gets a flat mid-grey base that is shaded like the rest.
 */
#include "palette_art.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

namespace hv::assets {
namespace {

// 316 columns are 16 for the ramp plus 300 for the field.
constexpr int kWidth = 316;
constexpr int kHeight = 69;
constexpr int kRampWidth = 16;

/// The field colour at column u (0..1 across the field) and row v (0 top .. 1 bottom): the base
/// colour of the column, lightened towards the top and darkened towards the bottom.
QColor Shade(QColor base, double v) {
    // Lightness falls linearly from 0.92 at the top (v 0) to 0.08 at the bottom (v 1). The middle
    // row, v 0.5, gets 0.5.
    const double lightness = 0.92 - 0.84 * v;
    // Qt reports hue -1 for achromatic colours, and that is mapped to 0 here.
    return QColor::fromHslF(base.hslHueF() < 0 ? 0 : base.hslHueF(), base.hslSaturationF(),
                            lightness);
}

// Blends each channel linearly: t 0 gives a, and t 1 gives b.
QColor Mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

std::function<QColor(double)> BaseColour(const QString& name) {
    if (name == "Spectrum") {
        // Hue is capped at 0.999, so the rightmost column (u 1) stays just short of a full hue
        // turn.
        return [](double u) { return QColor::fromHslF(std::min(u, 0.999), 1.0, 0.5); };
    }
    if (name == "Palette") {
        static const QColor bands[] = {{255, 140, 30},  {250, 120, 170}, {150, 80, 200},
                                       {185, 160, 235}, {110, 185, 240}, {60, 170, 80},
                                       {160, 200, 60},  {250, 225, 50}};
        // Eight equal bands. u 0.5 gives band 4, and u 1 would give index 8, which min holds at 7.
        return [](double u) { return bands[std::min(static_cast<int>(u * 8), 7)]; };
    }
    if (name == "Clear") {
        return [](double u) {
            // Warm colours fill u below 0.35 and sky colours the rest. Each Mix rescales its own
            // section so t runs from 0 to 1 across it.
            return u < 0.35 ? Mix(QColor(250, 200, 90), QColor(245, 230, 170), u / 0.35)
                            : Mix(QColor(170, 210, 245), QColor(20, 70, 180), (u - 0.35) / 0.65);
        };
    }
    if (name == "Forest") {
        return [](double u) {
            // Columns with u between 0.62 and 0.74 replace the gradient with one flat colour.
            if (u > 0.62 && u < 0.74) {
                return QColor(225, 210, 60);  // the sunlit patch
            }
            return Mix(QColor(150, 235, 190), QColor(20, 90, 30), u);
        };
    }
    // Grey and User also reach this branch. Grey's field ignores it, and User's field is painted
    // over afterwards.
    return [](double) { return QColor(128, 128, 128); };
}

}  // namespace

QImage PaletteArtwork(const QString& name) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        const double v = static_cast<double>(y) / (kHeight - 1);
        // Grey is 255 on row 0 and 0 on row 68. Row 34 has v 0.5, so 127.5 rounds to 128.
        const int grey = static_cast<int>(std::lround(255 * (1.0 - v)));
        for (int x = 0; x < kRampWidth; ++x) {
            image.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    const auto base = BaseColour(name);
    for (int x = kRampWidth; x < kWidth; ++x) {
        // Column 16 gives u 0 and column 315 gives u 1, since 315 - 16 = 299 is the divisor.
        const double u = static_cast<double>(x - kRampWidth) / (kWidth - kRampWidth - 1);
        for (int y = 0; y < kHeight; ++y) {
            const double v = static_cast<double>(y) / (kHeight - 1);
            QColor colour = name == "Grey"
                                ? QColor::fromHslF(0, 0, 0.92 - 0.84 * v * (0.3 + 0.7 * u))
                                : Shade(base(u), v);
            image.setPixel(x, y, colour.rgb());
        }
    }
    // The panel is painted after the field is computed and leaves the grey ramp visible.
    if (name == "User") {
        QPainter p(&image);
        p.fillRect(QRect(kRampWidth, 0, kWidth - kRampWidth, kHeight), QColor(232, 234, 242));
        QFont font("DejaVu Sans");
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(QColor(60, 66, 110));
        p.drawText(QRect(kRampWidth + 6, 4, kWidth - kRampWidth - 12, kHeight - 8),
                   Qt::AlignCenter | Qt::TextWordWrap,
                   "No user palette yet. Load an image and choose \"Create palette\" in the File "
                   "menu to make one.");
    }
    return image;
}

}  // namespace hv::assets
