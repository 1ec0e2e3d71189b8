#include "window/toolbars/toolbar_widget.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "window/toolbars/folded_strip.h"
#include "window/widgets/sunken_frame.h"
#include "window/widgets/window_geometry.h"

namespace hv {
namespace {

bool IsLeftOrRight(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}

}  // namespace

ToolbarWidget::ToolbarWidget(ToolbarKind kind, QWidget* parent) : PictureBox(parent), kind_(kind) {
    // Hovering without a button held keeps the tooltip text up to date.
    setMouseTracking(true);
}

bool ToolbarWidget::DrawButtonHighlight(QPoint topLeft, QPoint bottomRight) {
    if (!drawn_) {
        artwork_ = Picture();
    }
    // Painted on a copy in a format QPainter can draw on (the artwork may be a palette image).
    QImage picture = Picture().convertToFormat(QImage::Format_RGB32);
    if (!picture.isNull()) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const int left = topLeft.x();
        const int top = topLeft.y();
        const int right = bottomRight.x();
        const int bottom = bottomRight.y();
        painter.setPen(HighlightDark());
        painter.drawLine(left, top, right, top);
        painter.drawLine(left, top, left, bottom);
        painter.setPen(HighlightLight());
        painter.drawLine(right, top, right, bottom);
        painter.drawLine(left, bottom, right, bottom);
    }
    drawn_ = true;
    // Only scheduled for painting: running pending events here could deliver the release
    // before a held simulation has even cleared its stop request, and it would never stop.
    SetPicture(picture);
    return true;
}

void ToolbarWidget::ClearDrawings() {
    if (drawn_) {
        drawn_ = false;
        SetPicture(artwork_);
    }
}

void ToolbarWidget::DrawButtonFrame(int number) {
    const PixelRange frame = ToolbarButtons::For(kind_).Button(number).frame;
    DrawButtonHighlight(QPoint(frame.first, ToolbarButtons::kFrameTop),
                        QPoint(frame.last, ToolbarButtons::kFrameBottom));
}

void ToolbarWidget::SetBusy(bool busy, const QString& why) {
    busyTip_ = busy ? (why.isEmpty() ? QStringLiteral("Busy") : why) : QString();
    update();
}

void ToolbarWidget::paintEvent(QPaintEvent* event) {
    PictureBox::paintEvent(event);
    if (!busyTip_.isEmpty()) {
        QPainter veil(this);
        veil.fillRect(rect(), QColor(230, 230, 230, 150));
        return;
    }
    if (height() >= kToolbarUnfolded) {
        return;
    }
    // A first-time user must see that the thin strip holds a toolbar and how to get at it.
    QPainter painter(this);
    const QRect strip = SunkenFrameInterior(size());
    DrawFoldedStripLabel(
        painter, strip.intersected(QRect(strip.topLeft(), QSize(strip.width() / 2 - 20, 9))),
        kind_);
}

bool ToolbarWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !busyTip_.isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), busyTip_, this);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QPoint at = ToDrawingArea(help->pos());
        const QString tip =
            QString::fromStdString(ToolbarButtons::For(kind_).TooltipAt(at.x(), at.y()));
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

void ToolbarWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const Qt::MouseButton mouseButton = event->button();
    if (kind_ != ToolbarKind::Solution && !IsLeftOrRight(mouseButton)) {
        return;
    }
    const QPoint at = ToDrawingArea(event->position().toPoint());
    if (ToolbarButtons::InFoldStrip(at.y())) {
        return;
    }
    const std::optional<int> button =
        ToolbarButtons::For(kind_).ButtonAt(at.x(), ToolbarUse::Press);
    if (!button) {
        return;
    }
    // Presses add a frame without taking an earlier one off (a second mouse button pressed
    // over another button shows both until the release).
    DrawButtonFrame(*button);
    emit ButtonPressed(kind_, *button, mouseButton);
}

void ToolbarWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = ToDrawingArea(event->position().toPoint());
    const ToolbarButtons& buttons = ToolbarButtons::For(kind_);
    if (!(event->buttons() & Qt::LeftButton)) {
        setToolTip(QString::fromStdString(buttons.TooltipAt(at.x(), at.y())));
        return;
    }
    ClearDrawings();
    if (ToolbarButtons::InFoldStrip(at.y())) {
        return;
    }
    if (const std::optional<int> button = buttons.ButtonAt(at.x(), ToolbarUse::Drag)) {
        DrawButtonFrame(*button);
    }
}

void ToolbarWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const Qt::MouseButton mouseButton = event->button();
    if (kind_ == ToolbarKind::FiltersEffects && !IsLeftOrRight(mouseButton)) {
        return;
    }
    if (kind_ == ToolbarKind::Solution) {
        emit SimulationStopRequested();
    }
    ClearDrawings();
    if (kind_ == ToolbarKind::Solution) {
        // The bare artwork shows before the button's command starts working.
        QCoreApplication::processEvents();
    }
    const QPoint at = ToDrawingArea(event->position().toPoint());
    if (at.y() < 0) {
        // Released above the toolbar: the user changed their mind.
        return;
    }
    if (ToolbarButtons::InFoldStrip(at.y())) {
        emit FoldRequested(kind_);
        return;
    }
    // Below the toolbar too: the mouse stays with the toolbar while a button is held, and x
    // alone picks the button.
    const int button = ToolbarButtons::For(kind_).ButtonAt(at.x(), ToolbarUse::Release).value_or(0);
    emit ButtonReleased(kind_, button, mouseButton);
}

}  // namespace hv
