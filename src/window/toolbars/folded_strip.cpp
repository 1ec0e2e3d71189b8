/*
 * Draws the label shown on a folded toolbar. FoldedStripName supplies the toolbar's name, and
 * DrawFoldedStripLabel paints a small downward triangle followed by that name and " – click to
 * unfold". The painter is saved first and restored at the end, so the clip, pen, brush, hint and
 * font set here do not carry over to the caller's later drawing.
 */
#include "window/toolbars/folded_strip.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace hv {

QString FoldedStripName(ToolbarKind kind) {
    switch (kind) {
        case ToolbarKind::FileDisplay:
            return QStringLiteral("File/Display toolbar");
        case ToolbarKind::FiltersEffects:
            return QStringLiteral("Filters/Effects toolbar");
        case ToolbarKind::Solution:
            break;
    }
    return QStringLiteral("Solution toolbar");
}

void DrawFoldedStripLabel(QPainter& painter, const QRect& strip, ToolbarKind kind) {
    painter.save();
    painter.setClipRect(strip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(FoldedStripInk());
    painter.setBrush(FoldedStripInk());
    // The arrow: a small triangle pointing down, as tall as the strip allows.
    const int size = std::max(2, std::min(strip.height() - 1, 5));
    const int left = strip.left() + 4;
    const int top = strip.top() + (strip.height() - size) / 2;
    painter.drawPolygon(QPolygon({QPoint(left, top), QPoint(left + 2 * (size - 1), top),
                                  QPoint(left + size - 1, top + size - 1)}));
    // The name, in a face small enough for the strip; hard-edged so it stays crisp.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(strip.height() + 2);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    // The text starts 2 * size + 4 pixels right of the arrow's left edge: 14 pixels for size 5,
    // which is 18 pixels into the strip. It reaches 2 pixels above and below, since the font is 2
    // pixels taller than the strip; the clip still cuts the text to the strip.
    const QRect text = strip.adjusted(left + 2 * size + 4 - strip.left(), -2, 0, 2);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     FoldedStripName(kind) + QStringLiteral(" \u2013 click to unfold"));
    painter.restore();
}

}  // namespace hv
