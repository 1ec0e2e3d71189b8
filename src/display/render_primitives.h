#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "colour/colour_types.h"

namespace hv {

// The drawing primitives of the viewport, the status line and the filter dialog's sliders. They
// draw straight into a QImage in pixel units: x grows to the right, y downwards, (0, 0) is the
// top-left pixel. Everything is clipped to the picture, so callers may draw partly or wholly
// outside it. Pictures are kept in QImage::Format_RGB32; a picture in another format is converted
// to it on the first draw. Colours are packed (red + 256 green + 65536 blue); a value that is no
// packed colour draws black.

/// Line patterns, numbered as the callers number them: 1 dashed, 2 dotted, anything else solid.
enum class LineStyle { Solid = 0, Dashed = 1, Dotted = 2 };
LineStyle LineStyleFromCode(int code);

/// The QRgb (opaque) of a packed colour.
QRgb ToQRgb(PackedColour colour);
/// The packed colour of a QRgb, alpha ignored.
PackedColour FromQRgb(QRgb rgb);

/// Whether the pattern of `style` draws the pixel at position `index` (0 = the first) along a
/// line. Dotted lines draw every other pixel; dashed lines draw four and skip two.
bool PatternDraws(LineStyle style, int index);

/// Inverts one pixel (each channel c becomes 255 - c), so that inverting it twice restores it;
/// outside the picture nothing happens.
void InvertPixel(QImage& picture, int x, int y);
/// Sets one pixel; outside the picture nothing happens.
void PutPixel(QImage& picture, int x, int y, PackedColour colour);

/// A one-pixel line from `from` towards `to`, end point excluded (a line from a point to itself
/// draws nothing). With `invert` every pixel under the line is inverted and `colour` does not
/// matter; each pixel is touched once, so the same line drawn twice restores the picture.
void DrawLine(QImage& picture, QPoint from, QPoint to, PackedColour colour, LineStyle style,
              bool invert);

/// The outline of the rectangle with opposite corners `a` and `b`, both included, one pixel
/// wide; the pattern runs once round the rectangle. Each pixel is touched once, so an inverted
/// box drawn twice restores the picture.
void DrawBox(QImage& picture, QPoint a, QPoint b, PackedColour colour, LineStyle style,
             bool invert);

/// Fills the columns x ... x + w (both included) of the h rows y - h + 1 ... y (y is the bottom
/// row). `transparency` is a percentage: 0 (or less) fills plainly; 1 ... 99 mixes every covered
/// pixel as colour + t (old - colour) with t = transparency / 100, rounded halves to even; 100
/// and more draws nothing. A negative w or an h below 1 covers nothing.
void FillBlock(QImage& picture, int x, int y, int w, int h, PackedColour colour, int transparency);

/// A box seen slightly from above and from the right: the front face covers FillBlock(x, y, w, h)
/// and the faces behind it recede `depth` pixels up and to the right. `blnBack` draws the back
/// face, floor and left wall; `blnFront` the top, front and right faces and a white highlight
/// along the top right edge. Faces follow `transparency` (as FillBlock); the highlight and the
/// outline (in `outline`, none when it is negative) are drawn solid.
void DrawBar3D(QImage& picture, int x, int y, int w, int h, int depth, PackedColour colour,
               PackedColour outline, int transparency, bool blnBack, bool blnFront);

/// The font of every viewport text: a small sans-serif face, 11 pixels high, drawn without
/// antialiasing so that every text pixel has exactly the text's colour. Needs a
/// QGuiApplication.
const QFont& DisplayFont();

/// Writes `text` with its top-left corner at (x, y) in `colour` and DisplayFont(), without
/// background. Text needs a QGuiApplication; without one nothing is written.
void DrawText(QImage& picture, int x, int y, const QString& text, PackedColour colour);

/// DrawText with a one-pixel outline in `outline` around every glyph (the text drawn in the
/// outline colour one pixel away in each of the eight directions, then in its own colour on
/// top), so that a label stays readable on any picture under it, dark or light.
void DrawOutlinedText(QImage& picture, int x, int y, const QString& text, PackedColour colour,
                      PackedColour outline);

}  // namespace hv
