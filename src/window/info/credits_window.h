#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>

namespace hv {

/// The Credits window: borderless, 537 x 137, on top of every other window, not in the task
/// bar; the credits text over its artwork on white, framed by a 1-px line. Shown modally; a
/// click on it closes it.
class CreditsWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 537;
    static constexpr int kHeight = 137;

    explicit CreditsWindow(const QImage& artwork, QWidget* owner = nullptr);

    QLabel* Label() const { return lblCredits_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage artwork_;
    QLabel* lblCredits_;
};

}  // namespace hv
