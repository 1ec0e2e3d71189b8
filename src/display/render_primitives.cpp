/*
 * Implements the raster primitives: pixel drawing opens a RasterAccess on the picture (converting
 * it to Format_RGB32) and writes clipped pixels directly, while text goes through a QPainter on
 * the same picture. Lines and boxes share PatternDraws, so patterns count pixels from a shape's
 * start; DrawBar3D builds faces from FillBlock strips and edges from DrawLine, and
 * DrawOutlinedText layers nine DrawText calls.
 */
#include "display/render_primitives.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "colour/colour_functions.h"
#include "colour/mix_colours.h"
#include "display/raster_access.h"

namespace hv {

using detail::RasterAccess;

LineStyle LineStyleFromCode(int code) {
    switch (code) {
        case 1:
            return LineStyle::Dashed;
        case 2:
            return LineStyle::Dotted;
        default:
            return LineStyle::Solid;
    }
}

QRgb ToQRgb(PackedColour colour) {
    const Rgb rgb = ColourToRGB(colour);
    return qRgb(rgb.red, rgb.green, rgb.blue);
}

PackedColour FromQRgb(QRgb rgb) {
    return RGBToColour({static_cast<std::uint8_t>(qRed(rgb)),
                        static_cast<std::uint8_t>(qGreen(rgb)),
                        static_cast<std::uint8_t>(qBlue(rgb))});
}

bool PatternDraws(LineStyle style, int index) {
    switch (style) {
        case LineStyle::Dotted:
            return index % 2 == 0;
        case LineStyle::Dashed:
            // Dashes repeat every six pixels: indices 0 ... 3 draw, 4 and 5 are skipped, 6 starts
            // the next dash.
            return index % 6 < 4;
        case LineStyle::Solid:
            break;
    }
    return true;
}

void InvertPixel(QImage& picture, int x, int y) {
    // Opens a RasterAccess for this one pixel, so a single call may convert the picture's format
    // first.
    RasterAccess(picture).Invert(x, y);
}

void PutPixel(QImage& picture, int x, int y, PackedColour colour) {
    RasterAccess(picture).Put(x, y, ToQRgb(colour));
}

void DrawLine(QImage& picture, QPoint from, QPoint to, PackedColour colour, LineStyle style,
              bool invert) {
    const RasterAccess raster(picture);
    const QRgb value = ToQRgb(colour);
    // Bresenham's walk; it stops before `to`, which belongs to the next line of a polyline.
    const int dx = std::abs(to.x() - from.x());
    // dy is kept negative so that error = dx + dy balances both axes: a step in x adds dy, a step
    // in y adds dx.
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const int stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    int x = from.x();
    int y = from.y();
    // From (0, 0) to (3, 1): error starts at 2, the pixels drawn are (0, 0), (1, 0) and (2, 1),
    // then (3, 1) is reached and the walk stops. Skipped pixels still advance index.
    for (int index = 0; x != to.x() || y != to.y(); ++index) {
        if (PatternDraws(style, index)) {
            if (invert) {
                raster.Invert(x, y);
            } else {
                raster.Put(x, y, value);
            }
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void DrawBox(QImage& picture, QPoint a, QPoint b, PackedColour colour, LineStyle style,
             bool invert) {
    const RasterAccess raster(picture);
    const QRgb value = ToQRgb(colour);
    const int left = std::min(a.x(), b.x());
    const int right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    const int bottom = std::max(a.y(), b.y());
    int index = 0;
    const auto plot = [&](int x, int y) {
        // index is shared by all four sides, so the pattern carries on round the corners instead
        // of restarting on each side.
        if (PatternDraws(style, index++)) {
            if (invert) {
                raster.Invert(x, y);
            } else {
                raster.Put(x, y, value);
            }
        }
    };
    // Clockwise from the top-left corner, every pixel of the outline exactly once, also when the
    // box is only one pixel wide or high.
    for (int x = left; x <= right; ++x) {
        plot(x, top);
    }
    for (int y = top + 1; y <= bottom; ++y) {
        plot(right, y);
    }
    // The guards keep a one-row or one-column box from plotting that row or column twice, which
    // would undo inverted pixels: (5, 0) to (5, 3) plots (5, 0) on top and (5, 1 ... 3) on the
    // right, nothing more.
    if (bottom > top) {
        for (int x = right - 1; x >= left; --x) {
            plot(x, bottom);
        }
    }
    if (right > left) {
        for (int y = bottom - 1; y > top; --y) {
            plot(left, y);
        }
    }
}

void FillBlock(QImage& picture, int x, int y, int w, int h, PackedColour colour, int transparency) {
    // w = 0 still covers one column, since the columns run x ... x + w.
    if (transparency >= 100 || w < 0 || h < 1) {
        return;
    }
    const RasterAccess raster(picture);
    // Wide arithmetic: a far-off block must clip, not overflow.
    const int left = std::max(x, 0);
    const int right =
        static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, raster.width() - 1));
    // The top row is y - h + 1: with y = 39 and h = 20 it is row 20.
    const int top = static_cast<int>(std::max<long long>(static_cast<long long>(y) - h + 1, 0));
    const int bottom = std::min(y, raster.height() - 1);
    if (left > right || top > bottom) {
        return;
    }
    if (transparency <= 0) {
        const QRgb value = ToQRgb(colour);
        for (int row = top; row <= bottom; ++row) {
            std::fill(raster.Row(row) + left, raster.Row(row) + right + 1, value);
        }
        return;
    }
    // With t = 0.25, a channel of 200 over an old 100 becomes 200 + 0.25 (100 - 200) = 175.
    const double t = transparency / 100.0;
    for (int row = top; row <= bottom; ++row) {
        QRgb* pixels = raster.Row(row);
        for (int column = left; column <= right; ++column) {
            pixels[column] = ToQRgb(MixColours(colour, FromQRgb(pixels[column]), t));
        }
    }
}

void DrawBar3D(QImage& picture, int x, int y, int w, int h, int depth, PackedColour colour,
               PackedColour outline, int transparency, bool blnBack, bool blnFront) {
    // light lies halfway from colour to white, dark a fifth of the way from colour towards black.
    const PackedColour light = MixColours(colour, kWhite, 0.5);
    const PackedColour dark = MixColours(colour, 0, 0.2);
    // top is the row just above the front face (rows y - h + 1 ... y) and right its last column.
    const int top = y - h;
    const int right = x + w;
    // The back is painted first so that the front faces cover it where they overlap.
    if (blnBack) {
        FillBlock(picture, x + depth + 1, y - depth - 1, w, h, light, transparency);
        // The floor is depth + 1 one-row strips, each shifted one pixel right and up; the left
        // wall's strips have w = 0, one column each.
        for (int k = 0; k <= depth; ++k) {
            FillBlock(picture, x + k, y - k, w, 1, colour, transparency);
        }
        for (int k = 0; k <= depth; ++k) {
            FillBlock(picture, x + k, y - k, 0, h, dark, transparency);
        }
    }
    if (blnFront) {
        for (int k = 0; k <= depth; ++k) {
            FillBlock(picture, x + 1 + k, top - k, w - 1, 1, light, transparency);
        }
        FillBlock(picture, x, y, w, h, colour, transparency);
        for (int k = 0; k <= depth; ++k) {
            // The right face: one column per depth step beside the front face, each one row
            // higher.
            FillBlock(picture, right + 1 + k, y - 1 - k, 0, h, colour, transparency);
        }
        DrawLine(picture, {right + 1, top}, {right + depth + 2, top - depth - 1}, kWhite,
                 LineStyle::Solid, false);
    }
    // kInkBlack is 0, so a black outline still draws; only negative values skip it.
    if (outline >= 0) {
        const auto edge = [&](QPoint from, QPoint to) {
            DrawLine(picture, from, to, outline, LineStyle::Solid, false);
        };
        edge({x, y}, {right + 1, y});
        edge({x, y}, {x, top});
        edge({x + depth + 1, top - depth}, {right + depth + 2, top - depth});
        edge({right + depth + 1, y - depth - 1}, {right + depth + 1, top - depth});
        edge({right, y}, {right + depth + 1, y - depth - 1});
        edge({x, top + 1}, {x + depth + 2, top - depth - 1});
    }
}

const QFont& DisplayFont() {
    // Made once and kept: Qt's font cache holds on to what a font resolves to, so fonts made
    // afresh for every label only add work.
    static const QFont font = [] {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        f.setStyleHint(QFont::SansSerif);
        // Hard-edged glyphs keep every text pixel in the text's own colour, as on the old
        // picture boxes, and make labels over the image easy to pick out.
        f.setStyleStrategy(QFont::NoAntialias);
        return f;
    }();
    return font;
}

void DrawText(QImage& picture, int x, int y, const QString& text, PackedColour colour) {
    // Without a QGuiApplication there is no font database; drawing text would abort.
    if (picture.isNull() || text.isEmpty() || qGuiApp == nullptr) {
        return;
    }
    if (picture.format() != QImage::Format_RGB32) {
        picture.convertTo(QImage::Format_RGB32);
    }
    const QFont& font = DisplayFont();
    // Painting here means a RasterAccess opened on this picture before the call is no longer valid
    // afterwards.
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(ToQRgb(colour)));
    // QPainter places text by its baseline, so adding the ascent makes (x, y) the top-left corner.
    painter.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}

void DrawOutlinedText(QImage& picture, int x, int y, const QString& text, PackedColour colour,
                      PackedColour outline) {
    // Each offset opens its own painter; the centre copy comes last so its pixels win wherever
    // text and outline overlap.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) {
                DrawText(picture, x + dx, y + dy, text, outline);
            }
        }
    }
    DrawText(picture, x, y, text, colour);
}

}  // namespace hv
