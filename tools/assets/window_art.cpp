/*
 * Draws the program's window pictures, application icon and tool cursors into new QImages with
 * QPainter, keeping no state between calls. One dome painter supplies the emblem for the About,
 * Credits and icon images, each at its own centre and radius. A template paints every cursor shape
 * twice, first wide in white and then thin in black.
 */
#include "window_art.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace hv::assets {
namespace {

/// A lit dome: a half sphere of light points over a horizon, the program's emblem.
void PaintDome(QPainter& p, QPointF centre, qreal radius) {
    QRadialGradient sky(centre - QPointF(radius * 0.3, radius * 0.6), radius * 1.4);
    sky.setColorAt(0, QColor(255, 244, 210));
    sky.setColorAt(0.5, QColor(150, 170, 230));
    sky.setColorAt(1, QColor(60, 70, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    // Qt angles are in sixteenths of a degree: from 0 through 180 * 16 the chord sweeps the upper
    // half, so the dome rises above centre.y().
    p.drawChord(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0,
                180 * 16);
    p.setBrush(QColor(255, 250, 220));
    for (int ring = 1; ring <= 3; ++ring) {
        // The loop runs i from 0 to count inclusive, so the rings get 8, 6 and 4 points, climbing
        // by pi/8 each.
        const qreal elevation = ring * M_PI / 8;
        const int count = 9 - ring * 2;
        for (int i = 0; i <= count; ++i) {
            const qreal azimuth = M_PI * i / count;
            // The sin(azimuth) term lifts middle points slightly, bowing each ring upward; y
            // decreases upward.
            const QPointF point(
                centre.x() + radius * 0.85 * std::cos(elevation) * std::cos(azimuth),
                centre.y() - radius * 0.85 * std::sin(elevation) -
                    radius * 0.08 * std::sin(azimuth));
            p.drawEllipse(point, radius * 0.045, radius * 0.045);
        }
    }
    // The horizon overhangs the dome by a tenth of the radius on each side.
    p.setPen(QPen(QColor(255, 255, 255, 200), radius * 0.03));
    p.drawLine(QPointF(centre.x() - radius * 1.1, centre.y()),
               QPointF(centre.x() + radius * 1.1, centre.y()));
}

}  // namespace

QImage AboutArtwork() {
    QImage image(496, 200, QImage::Format_RGB32);
    image.fill(QColor(139, 141, 188));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With radius 90 the dome spans y 60 to 150, leaving the band from 160 to 200 for the title
    // below it.
    PaintDome(p, QPointF(390, 150), 90);
    QFont font("DejaVu Sans");
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(QRectF(290, 160, 200, 40), Qt::AlignCenter, "Halvane");
    return image;
}

QImage CreditsArtwork() {
    QImage image(537, 137, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintDome(p, QPointF(52, 90), 42);
    return image;
}

QImage ApplicationIcon() {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 66, 120));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
    PaintDome(p, QPointF(128, 170), 100);
    return image;
}

namespace {

/// A 32 x 32 cursor drawn twice by `draw`: wide in white, then thin in black, so it shows on
/// any image.
template <typename Draw>
QImage OutlinedCursor(Draw draw) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The black pass lands on top of the white, so each stroke keeps a white halo.
    for (const auto& [colour, width] :
         {std::pair{QColor(255, 255, 255), 3.0}, std::pair{QColor(0, 0, 0), 1.0}}) {
        p.setPen(QPen(colour, width));
        draw(p, colour);
    }
    return image;
}

}  // namespace

QImage AddDeleteCursor() {
    return OutlinedCursor([](QPainter& p, const QColor&) {
        p.drawLine(QPointF(16, 2), QPointF(16, 12));
        p.drawLine(QPointF(16, 20), QPointF(16, 30));
        p.drawLine(QPointF(2, 16), QPointF(12, 16));
        p.drawLine(QPointF(20, 16), QPointF(30, 16));
        p.drawEllipse(QPointF(16, 16), 4, 4);
    });
}

QImage PinchBulgeCursor() {
    return OutlinedCursor([](QPainter& p, const QColor& colour) {
        // The brush is reset on each pass; otherwise the second ring would be filled with the
        // first pass's white brush.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setBrush(colour);
        p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
    });
}

}  // namespace hv::assets
