#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>

namespace hv {

/// Lines of figures that never break inside a figure: a figure broken over two lines ("0.31" /
/// "%") reads as two figures. A line wider than the label breaks only before its bracketed parts
/// ("(0.30 % at scale 0.998)"), each then on an indented line of its own; a part too wide even
/// so ends in an ellipsis (cut at its right end), and the label's tooltip then begins with the
/// whole text, before the label's own explanation. The label asks for the width of its longest
/// line, yet lets its window be made narrower, and for the height its lines take at its width.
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
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    /// The lines as shown at `width` pixels; `cut` (may be null) hears whether any was cut.
    QStringList Arrange(int width, bool* cut) const;
    void Fit();

    QString lines_;
    QString explanation_;
    bool cut_ = false;
};

}  // namespace hv
