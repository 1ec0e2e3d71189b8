/*
 * Handles tooltip requests and mouse releases for one toolbar picture box. Each position is
 * converted to drawing-area coordinates and looked up in the shared button table for this
 * toolbar's kind; a release inside the fold strip emits FoldRequested.
 */
#include "window/toolbar_widget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace hv {

ToolbarWidget::ToolbarWidget(ToolbarKind kind, QWidget* parent) : PictureBox(parent), kind_(kind) {}

bool ToolbarWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QPoint at = ToDrawingArea(help->pos());
        const QString tip =
            QString::fromStdString(ToolbarButtons::For(kind_).TooltipAt(at.x(), at.y()));
        // An empty tip hides any tooltip already showing. Returning true still keeps PictureBox
        // from handling the event.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return PictureBox::event(event);
}

void ToolbarWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = ToDrawingArea(event->position().toPoint());
    // Released above the toolbar (y < 0) does nothing here.
    if (at.y() >= 0 && ToolbarButtons::InFoldStrip(at.y())) {
        emit FoldRequested(kind_);
    }
    event->accept();
}

}  // namespace hv
