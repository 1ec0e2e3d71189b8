#pragma once

#include <QLabel>
#include <QString>

namespace hv {

/// Lines of figures that never wrap: a figure broken over two lines ("0.31" / "%") reads as two
/// figures. A line wider than the label ends in "..." instead (cut at its right end), and the
/// label's tooltip then begins with the whole text, before the label's own explanation. The
/// label asks for the width of its longest line, yet lets its window be made narrower.
class FigureLines : public QLabel {
  public:
    /// `explanation` is the tooltip while every line fits.
    explicit FigureLines(const QString& explanation, QWidget* parent = nullptr);

    /// The lines, separated by '\n'.
    void SetLines(const QString& text);
    /// The whole text, as given to SetLines.
    QString Lines() const { return lines_; }
    /// Whether any line is cut at the present width.
    bool Cut() const { return cut_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Fit();

    QString lines_;
    QString explanation_;
    bool cut_ = false;
};

}  // namespace hv
