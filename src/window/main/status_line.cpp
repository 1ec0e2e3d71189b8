#include "window/main/status_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace hv {
namespace {

constexpr int kMessageZoneRight = 385;
constexpr int kDetailTextRight = 490;
constexpr int kZoneBottom = 20;
constexpr int kTextTop = 3;
constexpr int kMessageTextLeft = 3;
constexpr int kBoxLeft = 498;
constexpr int kBoxRight = 598;
constexpr int kBoxTop = 4;
constexpr int kBoxBottom = 16;

/// Removes the last character, a surrogate pair counting as one.
void ChopLastCharacter(QString& text) {
    if (text.size() >= 2 && text.back().isLowSurrogate() &&
        text.at(text.size() - 2).isHighSurrogate()) {
        text.chop(2);
    } else {
        text.chop(1);
    }
}

/// Fills the rectangle with corners (x1, y1) and (x2, y2), both included, as the platform's
/// filled boxes do.
void FillBox(QPainter& painter, int x1, int y1, int x2, int y2, QRgb colour) {
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), QColor::fromRgb(colour));
}

}  // namespace

StatusLine::StatusLine(const QFont& font)
    : font_(font), picture_(kWidth, kHeight, QImage::Format_RGB32) {
    picture_.fill(kStatusPanelColour);
}

QFont StatusLine::DefaultFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // Solid text pixels: the ink and panel colours stay the only colours on the line.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void StatusLine::SetBackgroundColour(QRgb colour) {
    picture_.fill(colour);
}

int StatusLine::TextWidth(const QString& text) const {
    return QFontMetrics(font_, &picture_).horizontalAdvance(text);
}

QString StatusLine::FitText(const QString& text, int limit, bool limitIncluded) const {
    QString fitted = text + QStringLiteral("  ");
    const auto fits = [&](const QString& candidate) {
        const int width = TextWidth(candidate);
        return limitIncluded ? width <= limit : width < limit;
    };
    do {
        ChopLastCharacter(fitted);
    } while (!fitted.isEmpty() && !fits(fitted));
    if (!fitted.endsWith(QLatin1Char(' '))) {
        fitted += QStringLiteral("...");
    }
    return fitted;
}

bool StatusLine::ShowStatus(const QString& message, const QString& detail, int progress) {
    progress = std::clamp(progress, 0, 100);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font_);
    // A detail cut to its limit plus "..." can reach a pixel or two past its zone: each text
    // stays inside its own zone so that the other zone's pixels keep what was drawn there.
    const QRect textBox(0, 0, 1000, kZoneBottom + 1);

    if (!message.isEmpty()) {
        FillBox(painter, 0, 0, kMessageZoneRight, kZoneBottom, kStatusPanelColour);
        const QString text = FitText(message, kMessageLimit, false);
        painter.save();
        painter.setClipRect(QRect(QPoint(0, 0), QPoint(kMessageZoneRight, kZoneBottom)));
        painter.setPen(QColor::fromRgb(kStatusInkColour));
        painter.drawText(textBox.translated(kMessageTextLeft, kTextTop),
                         Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
    if (!detail.isEmpty()) {
        FillBox(painter, kMessageZoneRight, 0, kWidth, kZoneBottom, kStatusPanelColour);
        const QString text = FitText(detail, kDetailLimit, true);
        painter.save();
        painter.setClipRect(QRect(QPoint(kMessageZoneRight, 0), QPoint(kWidth, kZoneBottom)));
        painter.setPen(QColor::fromRgb(kStatusInkColour));
        painter.drawText(textBox.translated(kDetailTextRight - TextWidth(text), kTextTop),
                         Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
    if (progress != 0) {
        FillBox(painter, kBoxLeft, kBoxTop, kBoxLeft + progress, kBoxBottom, kStatusInkColour);
        if (progress > 20) {
            painter.setPen(QColor::fromRgb(kStatusPanelColour));
            painter.drawText(textBox.translated(kBoxLeft + 1, kBoxTop),
                             Qt::AlignLeft | Qt::AlignTop,
                             QString::number(progress) + QLatin1Char('%'));
        }
    }
    // The frame's lines end one pixel short of their end points, as the platform draws lines.
    painter.setPen(QColor::fromRgb(kStatusInkColour));
    painter.drawLine(kBoxLeft, kBoxTop, kBoxRight - 1, kBoxTop);
    painter.drawLine(kBoxLeft, kBoxBottom, kBoxRight - 1, kBoxBottom);
    painter.drawLine(kBoxRight, kBoxTop, kBoxRight, kBoxBottom - 1);
    painter.drawLine(kBoxLeft, kBoxTop, kBoxLeft, kBoxBottom - 1);
    return true;
}

}  // namespace hv
