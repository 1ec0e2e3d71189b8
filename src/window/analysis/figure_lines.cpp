/*
 * Shows lines of figures in a label without using Qt's word wrap. SetLines keeps the whole text,
 * and Fit runs again on every resize: it lays the text out through Arrange at the present width
 * and sets the shown text and the tooltip. The size hints and heightForWidth measure with the same
 * font, so the layout grants the room Arrange needs.
 */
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
    // Off because Arrange does all the breaking, and Qt's wrap could split a figure at its space.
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

// Never wider than the natural width. With an average character of 7 pixels this is min(natural,
// 16 × 7 = 112).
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

QStringList FigureLines::Arrange(int width, bool* cut) const {
    const QFontMetrics metrics(font());
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    // A line too wide breaks before its bracketed parts ("(0.30 % at scale 0.998)"), which go
    // on indented lines of their own; only a part too wide even so is cut.
    const QString indent = QStringLiteral("    ");
    QStringList shown;
    bool anyCut = false;
    const auto addLine = [&](const QString& text) {
        const QString fitted = metrics.elidedText(text, Qt::ElideRight, width);
        anyCut = anyCut || fitted != text;
        shown << fitted;
    };
    for (const QString& line : lines_.split(QLatin1Char('\n'))) {
        if (fits(line)) {
            shown << line;
            continue;
        }
        // For "Diffuse 0.52 % (0.30 % at scale 0.998)" this gives "Diffuse 0.52 %" and "0.30 % at
        // scale 0.998)". The split drops " (", so the next loop puts the bracket back.
        QStringList parts = line.split(QStringLiteral(" ("));
        for (int i = 1; i < parts.size(); ++i)
            parts[i].prepend(QLatin1Char('('));
        QString current = parts.front();
        // Greedy: a part joins the current line while the joined text fits. Otherwise the line is
        // emitted and the part starts an indented line, whose four spaces count against the width.
        for (int i = 1; i < parts.size(); ++i) {
            if (fits(current + QLatin1Char(' ') + parts[i])) {
                current += QLatin1Char(' ') + parts[i];
            } else {
                addLine(current);
                current = indent + parts[i];
            }
        }
        addLine(current);
    }
    if (cut != nullptr)
        *cut = anyCut;
    return shown;
}

int FigureLines::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // Clamped to 1 pixel so that margins wider than the label never hand Arrange a zero or
    // negative width.
    const int inner = std::max(width - margins.left() - margins.right() - 2 * margin(), 1);
    return int(Arrange(inner, nullptr).size()) * QFontMetrics(font()).lineSpacing() +
           margins.top() + margins.bottom() + 2 * margin();
}

void FigureLines::Fit() {
    const int width = std::max(contentsRect().width() - 2 * margin(), 1);
    bool cut = false;
    const QStringList shown = Arrange(width, &cut);
    cut_ = cut;
    QLabel::setText(shown.join(QLatin1Char('\n')));
    // When a line is cut, the tooltip holds the whole text, then a blank line, then the
    // explanation.
    setToolTip(cut ? lines_ + QStringLiteral("\n\n") + explanation_ : explanation_);
}

}  // namespace hv
