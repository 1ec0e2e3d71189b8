/*
 * Builds the borderless About window and moves it. The constructor lays the version label over the
 * artwork and starts the timer at 1000 ms. Each timeout runs Tick, which counts ticks. From the
 * fifth tick on, Tick switches the timer to 10 ms and moves the window one NextGlideTop step per
 * tick, stopping the timer once the window reaches the top of the screen's available area. A press
 * anywhere closes the window, which then deletes itself.
 */
#include "window/info/about_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "window/info/window_texts.h"

namespace hv {
namespace {

const QColor kAboutBackground(139, 141, 188);

/// The top edge of the screen the widget is on (the primary screen when unknown).
int ScreenTop(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen != nullptr ? screen->availableGeometry().top() : 0;
}

}  // namespace

// Example with screenTop 0: top 200 goes to 166 (200 / 1.2 = 166.67, truncated), then 138, and so
// on. From distance 1 the step gives 0, so the window lands exactly on the edge. A window already
// at or above the edge is put on the edge.
int NextGlideTop(int top, int screenTop) {
    const int distance = top - screenTop;
    if (distance <= 0) {
        return screenTop;
    }
    return screenTop + static_cast<int>(distance / 1.2);
}

AboutWindow::AboutWindow(const QString& version, const QImage& artwork, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      artwork_(artwork),
      lblVersionInfo_(new QLabel(this)) {
    setObjectName(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);

    lblVersionInfo_->setObjectName(QStringLiteral("lblVersionInfo"));
    lblVersionInfo_->setGeometry(80, 8, 193, 177);
    lblVersionInfo_->setWordWrap(true);
    lblVersionInfo_->setFont(InfoWindowFont());
    lblVersionInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblVersionInfo_->setAttribute(Qt::WA_TranslucentBackground);
    // A click on the label is a click on the window.
    lblVersionInfo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVersionInfo_->setText(AboutText(version));

    tmpReposAboutDialog_.setObjectName(QStringLiteral("tmpReposAboutDialog"));
    tmpReposAboutDialog_.setInterval(kWaitInterval);
    connect(&tmpReposAboutDialog_, &QTimer::timeout, this, &AboutWindow::Tick);
    tmpReposAboutDialog_.start();
}

void AboutWindow::Tick() {
    ++ticks_;
    // Ticks 1 to 4 only count. At the 1000 ms interval, the first step comes on the fifth tick,
    // about five seconds in.
    if (ticks_ <= 4) {
        return;
    }
    tmpReposAboutDialog_.setInterval(kGlideInterval);
    const int screenTop = ScreenTop(*this);
    const int top = NextGlideTop(y(), screenTop);
    move(x(), top);
    // NextGlideTop never returns less than screenTop, so reaching it is what ends the glide.
    if (top <= screenTop) {
        tmpReposAboutDialog_.stop();
    }
}

void AboutWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), kAboutBackground);
    if (!artwork_.isNull()) {
        painter.drawImage(QPoint(0, 0), artwork_);
    }
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

}  // namespace hv
