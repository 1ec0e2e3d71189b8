#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "window/toolbars/toolbar_buttons.h"

class QPainter;

namespace hv {

/// The name a folded toolbar shows on its strip ("Solution toolbar").
QString FoldedStripName(ToolbarKind kind);

/// The colour of the folded strip's arrow and name: dark enough to read on the strip's light
/// artwork.
inline QColor FoldedStripInk() {
    return QColor(40, 48, 100);
}

/// Marks a folded toolbar as one that unfolds: a small downward arrow and the toolbar's name
/// with "click to unfold", at the left of `strip` (the visible part of the fold strip, a few
/// pixels high). The artwork under it stays as it is elsewhere; the toolbar's fold handle in the
/// middle is left free.
void DrawFoldedStripLabel(QPainter& painter, const QRect& strip, ToolbarKind kind);

}  // namespace hv
