/*
 * Draws the preferences dialog's strip of four page tiles into an off-screen image and turns
 * clicks on it into page choices. Draw repaints the whole image from kIcons on construction and on
 * each SetCurrentPage, and paintEvent only copies that image onto the widget. A press maps its x
 * through PreferencesPageAt and emits PageChosen; the strip does not change its own current page,
 * which changes only when SetCurrentPage is called.
 */
#include "window/preferences/preferences_page_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "display/render_primitives.h"

namespace hv {
namespace {

// Both ends of the x range belong to the tile, so a tile is right - left + 1 pixels wide.
struct PageIcon {
    int left;
    int right;
    const char* caption;
};

// The icons fill the x ranges that choose the pages.
constexpr PageIcon kIcons[4] = {
    {0, 77, "Startup"},
    {78, 143, "Display"},
    {144, 200, "Solution"},
    {201, 270, "Filters"},
};
// One past the last tile's right edge (270), so the four tiles cover every column of the strip.
constexpr int kStripWidth = 271;
constexpr int kStripHeight = 40;

const QColor kFace(212, 208, 200);
const QColor kInk(130, 130, 180);

/// A small picture for each page, centred on `centre`.
void DrawGlyph(QPainter& painter, int page, QPoint centre) {
    painter.setPen(QPen(kInk, 1));
    switch (page) {
        case 0: {  // a folder
            painter.setBrush(QColor(190, 200, 230));
            painter.drawRect(centre.x() - 9, centre.y() - 5, 18, 11);
            painter.drawRect(centre.x() - 9, centre.y() - 8, 7, 3);
            break;
        }
        case 1: {  // an undo arrow
            QPainterPath arrow;
            arrow.moveTo(centre.x() + 8, centre.y() + 5);
            arrow.cubicTo(centre.x() + 8, centre.y() - 6, centre.x() - 3, centre.y() - 6,
                          centre.x() - 7, centre.y() - 2);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(arrow);
            painter.setBrush(kInk);
            painter.drawPolygon(QPolygon({QPoint(centre.x() - 9, centre.y() - 6),
                                          QPoint(centre.x() - 8, centre.y() + 1),
                                          QPoint(centre.x() - 3, centre.y() - 3)}));
            break;
        }
        case 2: {  // a few samples
            painter.setBrush(QColor(255, 200, 90));
            for (const QPoint offset :
                 {QPoint(-7, -4), QPoint(3, -6), QPoint(-2, 3), QPoint(7, 2)}) {
                painter.drawEllipse(centre + offset, 3, 3);
            }
            break;
        }
        default: {  // a filter's half-toned disc
            painter.setBrush(Qt::white);
            painter.drawEllipse(centre, 8, 8);
            painter.setBrush(kInk);
            // Angles are in sixteenths of a degree: the pie starts at the top (90°) and sweeps
            // 180° counterclockwise, inking the disc's left half.
            painter.drawPie(QRect(centre.x() - 8, centre.y() - 8, 16, 16), 90 * 16, 180 * 16);
            break;
        }
    }
}

}  // namespace

// The ranges abut with no gap, so every x from 0 to 270 finds a page: x = 143 gives 1 and x = 144
// gives 2. A negative x or one past 270 gives nullopt, and the press is ignored.
std::optional<int> PreferencesPageAt(int x) {
    for (int page = 0; page < 4; ++page) {
        if (x >= kIcons[page].left && x <= kIcons[page].right) {
            return page;
        }
    }
    return std::nullopt;
}

PreferencesPageStrip::PreferencesPageStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PicSettingsToolbar"));
    setFixedSize(kStripWidth, kStripHeight);
    // paintEvent covers the whole fixed-size widget with picture_, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Builds picture_ before the first paint, showing the initial value of currentPage_.
    Draw();
}

void PreferencesPageStrip::SetCurrentPage(int page) {
    currentPage_ = page;
    Draw();
}

void PreferencesPageStrip::mousePressEvent(QMouseEvent* event) {
    if (const std::optional<int> page = PreferencesPageAt(event->position().toPoint().x())) {
        emit PageChosen(*page);
    }
}

void PreferencesPageStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void PreferencesPageStrip::Draw() {
    picture_ = QImage(kStripWidth, kStripHeight, QImage::Format_RGB32);
    picture_.fill(kFace);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(DisplayFont());
    for (int page = 0; page < 4; ++page) {
        const PageIcon& icon = kIcons[page];
        // For "Display" this is x 78 with width 143 - 78 + 1 = 66, the full strip height.
        const QRect tile(icon.left, 0, icon.right - icon.left + 1, kStripHeight);
        const bool pressed = page == currentPage_;
        // Antialiasing is off for the fill and bevel so the one-pixel edge lines land on whole
        // pixels, and back on for the glyph and caption.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(tile, pressed ? QColor(190, 200, 230) : kFace);
        // A raised tile has its light edge at the top left; a pressed one at the bottom right.
        painter.setPen(pressed ? QColor(128, 128, 128) : Qt::white);
        painter.drawLine(tile.topLeft(), tile.topRight());
        painter.drawLine(tile.topLeft(), tile.bottomLeft());
        painter.setPen(pressed ? Qt::white : QColor(128, 128, 128));
        painter.drawLine(tile.bottomLeft(), tile.bottomRight());
        painter.drawLine(tile.topRight(), tile.bottomRight());
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The glyph sits centred at y 13, above the caption box that runs from y 25 for 13 pixels.
        DrawGlyph(painter, page, QPoint(tile.center().x(), 13));
        painter.setPen(Qt::black);
        painter.drawText(QRect(tile.left(), 25, tile.width(), 13), Qt::AlignHCenter,
                         QString::fromLatin1(icon.caption));
    }
    painter.end();
    // Schedules a repaint so the new image replaces the old one on screen.
    update();
}

}  // namespace hv
