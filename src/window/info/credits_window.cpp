/*
 * Builds the Credits dialog. The constructor places the credits label over the artwork. paintEvent
 * draws white, then the artwork, then a one-pixel black frame. A press anywhere accepts the
 * dialog, which ends a running exec() with Accepted.
 */
#include "window/info/credits_window.h"

#include <QMouseEvent>
#include <QPainter>

#include "window/info/window_texts.h"

namespace hv {

CreditsWindow::CreditsWindow(const QImage& artwork, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      artwork_(artwork),
      lblCredits_(new QLabel(this)) {
    setObjectName(QStringLiteral("Credits"));
    setFixedSize(kWidth, kHeight);

    lblCredits_->setObjectName(QStringLiteral("lblCredits"));
    lblCredits_->setGeometry(104, 8, 425, 121);
    lblCredits_->setWordWrap(true);
    lblCredits_->setFont(InfoWindowFont());
    lblCredits_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCredits_->setAttribute(Qt::WA_TranslucentBackground);
    // The label ignores the mouse, so a click on the text still reaches mousePressEvent and closes
    // the dialog.
    lblCredits_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblCredits_->setText(CreditsText());
}

void CreditsWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!artwork_.isNull()) {
        painter.drawImage(QPoint(0, 0), artwork_);
    }
    painter.setPen(Qt::black);
    // Using width() - 1 and height() - 1 keeps the frame's right and bottom lines inside the
    // widget: for 537 x 137 they fall on x 536 and y 136.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void CreditsWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

}  // namespace hv
