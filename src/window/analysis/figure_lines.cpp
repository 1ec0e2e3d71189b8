#include "window/analysis/figure_lines.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <algorithm>

namespace hv {
namespace {

/// The narrowest the label lets its window become, in average characters: enough to tell
/// which figure a cut line holds.
constexpr int kLeastCharacters = 16;

}  // namespace

FigureLines::FigureLines(const QString& explanation, QWidget* parent)
    : QLabel(parent), explanation_(explanation) {
    setWordWrap(false);
    setToolTip(explanation_);
}

void FigureLines::SetLines(const QString& text) {
    lines_ = text;
    Fit();
    updateGeometry();
}

QSize FigureLines::sizeHint() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    const QStringList lines = lines_.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    return {widest + margins.left() + margins.right() + 2 * margin(),
            int(lines.size()) * metrics.lineSpacing() + margins.top() + margins.bottom() +
                2 * margin()};
}

QSize FigureLines::minimumSizeHint() const {
    const QSize natural = sizeHint();
    const QFontMetrics metrics(font());
    return {std::min(natural.width(), kLeastCharacters * metrics.averageCharWidth()),
            natural.height()};
}

void FigureLines::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void FigureLines::Fit() {
    const QFontMetrics metrics(font());
    const int width = std::max(contentsRect().width() - 2 * margin(), 1);
    QStringList shown;
    bool cut = false;
    for (const QString& line : lines_.split(QLatin1Char('\n'))) {
        const QString fitted = metrics.elidedText(line, Qt::ElideRight, width);
        cut = cut || fitted != line;
        shown << fitted;
    }
    cut_ = cut;
    QLabel::setText(shown.join(QLatin1Char('\n')));
    setToolTip(cut ? lines_ + QStringLiteral("\n\n") + explanation_ : explanation_);
}

}  // namespace hv
