#pragma once

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace hv {

/// Where the About window's top goes on the next glide step: its distance to the screen's top
/// edge divided by 1.2, the fraction dropped, so that the window slows down as it nears the
/// edge and comes to rest exactly on it (rounding to the nearest pixel would leave it hanging
/// one pixel short, with the timer running for ever).
int NextGlideTop(int top, int screenTop);

/// The About window: borderless, 496 x 200, on top of every other window, not in the task bar;
/// the version text over its artwork. It waits five seconds, then glides to the top edge of the
/// screen; a click on it closes it. It is not modal and deletes itself when closed.
class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 496;
    static constexpr int kHeight = 200;
    /// The timer's interval while waiting, and while gliding.
    static constexpr int kWaitInterval = 1000;
    static constexpr int kGlideInterval = 10;

    AboutWindow(const QString& version, const QImage& artwork, QWidget* owner = nullptr);

    QLabel* Label() const { return lblVersionInfo_; }
    QTimer& Timer() { return tmpReposAboutDialog_; }
    int Ticks() const { return ticks_; }

    /// One timer tick: counts it; from the fifth on, glides one step.
    void Tick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage artwork_;
    QLabel* lblVersionInfo_;
    QTimer tmpReposAboutDialog_;
    int ticks_ = 0;
};

}  // namespace hv
