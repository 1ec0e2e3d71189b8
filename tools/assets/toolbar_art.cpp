/*
 * Draws the three toolbar strips, each 600 x 48 pixels. Each strip has a vertical gradient
 * background, a 9-pixel fold strip along the top with a five-dot handle, and then twelve 32 x 32
 * icons. Each icon is centred horizontally on its button's x-range and vertically in the 39 rows
 * under the fold strip. A strip pairs one range table with one array of icon lambdas by index, so
 * the n-th lambda lands over the n-th range. The lambdas draw with the painter already moved to
 * their box, calling the shared helpers Pen, Arrow, Dots, Letters and Floppy.
 */
#include "toolbar_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <array>
#include <cmath>
#include <functional>

namespace hv::assets {
namespace {

// kInk is the default outline colour and the default colour of Letters.
constexpr QColor kInk(52, 58, 92);
constexpr QColor kAccent(92, 110, 178);
constexpr QColor kWarm(230, 150, 40);

// Both ends count for placement, since the icon centre is their average. For example, {0, 46}
// centres at 23.
struct ButtonRange {
    int first;
    int last;
};

// The x-ranges of the twelve buttons of each strip, left to right.
constexpr std::array<ButtonRange, 12> kFileDisplay{{{0, 46},
                                                    {53, 91},
                                                    {102, 141},
                                                    {153, 185},
                                                    {206, 242},
                                                    {251, 289},
                                                    {300, 338},
                                                    {348, 385},
                                                    {396, 432},
                                                    {457, 492},
                                                    {500, 538},
                                                    {560, 597}}};
// Index i of this table pairs with lambda i of FiltersEffectsIcons.
constexpr std::array<ButtonRange, 12> kFiltersEffects{{{0, 47},
                                                       {52, 90},
                                                       {103, 140},
                                                       {158, 196},
                                                       {206, 240},
                                                       {250, 287},
                                                       {300, 337},
                                                       {350, 386},
                                                       {399, 433},
                                                       {455, 492},
                                                       {500, 540},
                                                       {558, 595}}};
// The last range ends at 600, the strip's width. Its centre is 577, so that icon covers x 561 to
// 593.
constexpr std::array<ButtonRange, 12> kSolution{{{4, 42},
                                                 {49, 91},
                                                 {96, 140},
                                                 {159, 194},
                                                 {206, 237},
                                                 {251, 285},
                                                 {298, 339},
                                                 {345, 389},
                                                 {396, 435},
                                                 {450, 490},
                                                 {510, 547},
                                                 {554, 600}}};

using IconPainter = std::function<void(QPainter&)>;  // draws into a 32 x 32 box at the origin

// Round caps and joins keep short strokes and arrow barbs smooth at their ends.
QPen Pen(QColor colour, qreal width = 2.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the shaft and then two barbs with the current pen. Each barb reaches 4 pixels back along
// the shaft and 3 to the side. A zero-length arrow has no direction, so it gets only the shaft.
void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    if (length == 0) {
        return;
    }
    // Traced for (16, 2) to (16, 20): unit is (0, 1) and normal is (-1, 0), so the barbs end at
    // (13, 16) and (19, 16).
    const QPointF unit = d / length;
    const QPointF normal(-unit.y(), unit.x());
    p.drawLine(to, to - unit * 4 + normal * 3);
    p.drawLine(to, to - unit * 4 - normal * 3);
}

// Clears the pen, so the dots are filled only with the caller's brush. The pen stays cleared
// afterwards, so callers that draw lines after Dots set a pen again.
void Dots(QPainter& p, std::initializer_list<QPointF> points, qreal radius = 2.2) {
    p.setPen(Qt::NoPen);
    for (QPointF point : points) {
        p.drawEllipse(point, radius, radius);
    }
}

// Centres bold text in the whole 32 x 32 box. The font and pen stay changed after it returns.
void Letters(QPainter& p, const QString& text, int pixelSize, QColor colour = kInk) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// A disk body with a dark shutter at the top. It leaves the ink pen and brush set for the caller
// to replace.
void Floppy(QPainter& p) {
    p.setPen(Pen(kInk));
    p.setBrush(QColor(220, 224, 240));
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
    p.setBrush(kInk);
    p.drawRect(QRectF(10, 5, 12, 7));
}

// The lambdas are in the same order as kFileDisplay, and the index decides which button each icon
// sits on.
std::array<IconPainter, 12> FileDisplayIcons() {
    return {
        [](QPainter& p) {  // import
            p.setPen(Pen(kInk));
            p.setBrush(QColor(240, 210, 120));
            p.drawRect(QRectF(4, 12, 24, 15));
            p.setPen(Pen(kAccent, 2.5));
            // The arrow tip at y 20 points into the folder box, which spans y 12 to 27.
            Arrow(p, {16, 2}, {16, 20});
        },
        [](QPainter& p) {  // save solution
            Floppy(p);
            p.setBrush(kWarm);
            Dots(p, {{12, 20}, {17, 17}, {21, 22}}, 2);
        },
        [](QPainter& p) {  // save bitmap
            Floppy(p);
            QLinearGradient sky(0, 14, 0, 26);
            sky.setColorAt(0, QColor(120, 170, 230));
            sky.setColorAt(1, QColor(90, 140, 80));
            p.setPen(Qt::NoPen);
            p.setBrush(sky);
            p.drawRect(QRectF(9, 15, 14, 9));
        },
        [](QPainter& p) {  // copy / paste
            p.setPen(Pen(kInk));
            p.setBrush(QColor(235, 235, 245));
            p.drawRect(QRectF(6, 6, 14, 18));
            p.drawRect(QRectF(12, 10, 14, 18));
        },
        [](QPainter& p) {  // grid
            p.setPen(Pen(kInk, 1.5));
            p.drawRect(QRectF(3, 8, 26, 16));
            // Vertical lines at x 9, 15, 21 and 27 divide the 26-wide frame.
            for (int x = 9; x < 29; x += 6) {
                p.drawLine(QPointF(x, 8), QPointF(x, 24));
            }
            p.drawLine(QPointF(3, 16), QPointF(29, 16));
        },
        [](QPainter& p) {  // intensity bands
            const int greys[] = {30, 110, 160, 210, 250};
            for (int i = 0; i < 5; ++i) {
                // Five 5.2-wide stripes cover x 3 to 29, the same span as the outline drawn after
                // them.
                p.fillRect(QRectF(3 + i * 5.2, 8, 5.2, 16), QColor(greys[i], greys[i], greys[i]));
            }
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3, 8, 26, 16));
        },
        [](QPainter& p) {  // samples
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(QColor(250, 220, 120));
            p.drawEllipse(QPointF(10, 12), 5, 5);
            p.setBrush(QColor(150, 200, 250));
            p.drawEllipse(QPointF(22, 14), 5, 5);
            p.setBrush(QColor(240, 140, 120));
            p.drawEllipse(QPointF(15, 23), 5, 5);
        },
        [](QPainter& p) {  // histogram
            const int heights[] = {6, 12, 20, 16, 9, 4};
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            for (int i = 0; i < 6; ++i) {
                // The bars stand on y 27, so each top is 27 minus its height.
                p.drawRect(QRectF(4 + i * 4.2, 27 - heights[i], 3.4, heights[i]));
            }
            p.setPen(Pen(kInk, 1.5));
            p.drawLine(QPointF(3, 27), QPointF(29, 27));
        },
        [](QPainter& p) {  // heat diagram
            const QColor heat[] = {
                {82, 110, 149}, {167, 95, 161}, {208, 93, 60}, {244, 155, 16}, {255, 249, 157}};
            for (int i = 0; i < 5; ++i) {
                p.fillRect(QRectF(3 + i * 5.2, 8, 5.2, 16), heat[i]);
            }
        },
        [](QPainter& p) {  // half dome
            p.setPen(Pen(kInk));
            p.setBrush(QColor(150, 190, 240));
            // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. 0 to
            // 180 degrees is the upper half of the circle, so the flat edge falls at y 20.
            p.drawChord(QRectF(4, 8, 24, 24), 0, 180 * 16);
            Letters(p, "180", 8, QColor(255, 255, 255));
        },
        [](QPainter& p) {  // full dome
            p.setPen(Pen(kInk));
            QLinearGradient globe(0, 4, 0, 28);
            globe.setColorAt(0, QColor(150, 190, 240));
            // Stops at 0.5 and 0.51 give an almost hard edge between sky and ground in the middle.
            globe.setColorAt(0.5, QColor(150, 190, 240));
            globe.setColorAt(0.51, QColor(140, 120, 90));
            p.setBrush(globe);
            p.drawEllipse(QRectF(4, 4, 24, 24));
        },
        [](QPainter& p) {  // help
            p.setPen(Pen(kInk));
            p.setBrush(QColor(250, 240, 200));
            p.drawEllipse(QRectF(4, 4, 24, 24));
            Letters(p, "?", 18);
        },
    };
}

std::array<IconPainter, 12> FiltersEffectsIcons() {
    return {
        [](QPainter& p) {  // gaussian blur
            // Fades from the accent colour in the centre to transparent white at radius 13.
            QRadialGradient blur(16, 16, 13);
            blur.setColorAt(0, kAccent);
            blur.setColorAt(1, QColor(255, 255, 255, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(blur);
            p.drawEllipse(QRectF(3, 3, 26, 26));
        },
        [](QPainter& p) {  // wind / rain
            p.setPen(Pen(kAccent, 2));
            for (int i = 0; i < 4; ++i) {
                // Four lines start at x 6, 12, 18 and 24, and each slants 4 pixels left over 20
                // rows down.
                p.drawLine(QPointF(6 + i * 6, 6), QPointF(2 + i * 6, 26));
            }
        },
        [](QPainter& p) {  // crop
            p.setPen(Pen(kInk, 2.5));
            // Two L-shaped polylines cross each other to form crop marks.
            p.drawPolyline(QPolygonF({{8, 2}, {8, 24}, {30, 24}}));
            p.drawPolyline(QPolygonF({{2, 8}, {24, 8}, {24, 30}}));
        },
        [](QPainter& p) {  // gamma
            p.setPen(Pen(kInk, 2));
            QPainterPath curve;
            curve.moveTo(4, 28);
            // The curve bows above the straight diagonal drawn next for comparison.
            curve.cubicTo(6, 10, 14, 5, 28, 4);
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
            p.setPen(Pen(kAccent, 1));
            p.drawLine(QPointF(4, 28), QPointF(28, 4));
        },
        [](QPainter& p) {  // intensity
            p.setPen(Pen(kWarm, 2));
            for (int i = 0; i < 8; ++i) {
                // Eight rays, 45 degrees apart, run from radius 9 to radius 13 around the centre.
                const double a = i * M_PI / 4;
                p.drawLine(QPointF(16 + 9 * std::cos(a), 16 + 9 * std::sin(a)),
                           QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a)));
            }
            p.setBrush(kWarm);
            p.drawEllipse(QPointF(16, 16), 6, 6);
        },
        [](QPainter& p) {  // histogram stretch
            const int heights[] = {4, 10, 18, 10, 4};
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            for (int i = 0; i < 5; ++i) {
                // Bars 3 pixels apart stand on y 26, with outward arrows below them on y 28.
                p.drawRect(QRectF(9 + i * 3, 26 - heights[i], 2.4, heights[i]));
            }
            p.setPen(Pen(kInk, 1.5));
            Arrow(p, {9, 28}, {2, 28});
            Arrow(p, {23, 28}, {30, 28});
        },
        [](QPainter& p) {  // colorize
            const QColor colours[] = {{230, 80, 70}, {240, 200, 60}, {80, 180, 90}, {70, 120, 220}};
            for (int i = 0; i < 4; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(colours[i]);
                // Four quarter pies go counter-clockwise from three o'clock: red top right, yellow
                // top left, green bottom left and blue bottom right.
                p.drawPie(QRectF(4, 4, 24, 24), i * 90 * 16, 90 * 16);
            }
        },
        [](QPainter& p) {  // duotone
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(QColor(40, 60, 120));
            // Starting at 90 degrees gives the left half, and starting at -90 gives the right
            // half.
            p.drawPie(QRectF(4, 4, 24, 24), 90 * 16, 180 * 16);
            p.setBrush(kWarm);
            p.drawPie(QRectF(4, 4, 24, 24), -90 * 16, 180 * 16);
        },
        [](QPainter& p) {  // mosaic
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // (37x + 53y) mod 5 picks a shade from 120, 150, 180, 210 and 240. For
                    // example, x 1, y 0 gives 2, so 180 becomes the colour (90, 135, 180).
                    const int shade = 120 + ((x * 37 + y * 53) % 5) * 30;
                    p.fillRect(QRectF(4 + x * 6, 4 + y * 6, 6, 6),
                               QColor(shade / 2, shade * 3 / 4, shade));
                }
            }
        },
        [](QPainter& p) {  // posterize
            const QColor steps[] = {{40, 50, 90}, {90, 110, 180}, {170, 180, 230}, {240, 240, 250}};
            for (int i = 0; i < 4; ++i) {
                // Four bands 6 rows tall cover y 4 to 28.
                p.fillRect(QRectF(4, 4 + i * 6, 24, 6), steps[i]);
            }
        },
        [](QPainter& p) {  // geometric correction
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(QColor(200, 215, 245));
            p.drawEllipse(QRectF(4, 4, 24, 24));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(10, 4, 12, 24));
            p.drawLine(QPointF(4, 16), QPointF(28, 16));
        },
        [](QPainter& p) {  // undo / redo
            p.setPen(Pen(kInk, 2));
            p.setBrush(Qt::NoBrush);
            // The arc runs from 20 to 160 degrees over the top of the ellipse, and the two arrows
            // point down at its ends.
            p.drawArc(QRectF(5, 8, 22, 18), 20 * 16, 140 * 16);
            Arrow(p, {7, 14}, {5, 19});
            Arrow(p, {25, 14}, {27, 19});
        },
    };
}

std::array<IconPainter, 12> SolutionIcons() {
    return {
        [](QPainter& p) {  // grid fill
            p.setBrush(kAccent);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // A 4 x 3 grid of dots at a 6-pixel pitch, x 7 to 25 and y 10 to 22.
                    Dots(p, {{7.0 + x * 6, 10.0 + y * 6}});
                }
            }
        },
        [](QPainter& p) {  // paint splatter
            p.setBrush(kWarm);
            Dots(p, {{10, 12}, {20, 9}, {14, 22}, {24, 21}, {6, 24}}, 3);
        },
        [](QPainter& p) {  // mesh weight
            p.setPen(Pen(kInk, 1));
            for (int i = 0; i <= 3; ++i) {
                p.drawLine(QPointF(4 + i * 8, 6), QPointF(4 + i * 8, 26));
                // Vertical lines fall at x 4, 12, 20 and 28, and horizontal lines at y 6, 12.6,
                // 19.2 and 25.8.
                p.drawLine(QPointF(4, 6 + i * 6.6), QPointF(28, 6 + i * 6.6));
            }
            p.setBrush(kWarm);
            Dots(p, {{8, 10}, {10, 12}, {18, 17}, {24, 22}}, 1.8);
        },
        [](QPainter& p) {  // random gap
            p.setBrush(kAccent);
            Dots(p, {{7, 9}, {19, 8}, {25, 14}, {10, 19}, {23, 25}});
            p.setBrush(QColor(200, 200, 215));
            // Grey dots among the accent dots.
            Dots(p, {{13, 10}, {16, 22}, {6, 25}});
        },
        [](QPainter& p) {  // top-down
            p.setPen(Pen(kInk, 2));
            Arrow(p, {6, 4}, {6, 26});
            p.setBrush(kWarm);
            Dots(p, {{16, 8}, {24, 12}, {20, 18}});
            p.setBrush(QColor(200, 200, 215));
            Dots(p, {{14, 25}, {26, 24}});
        },
        [](QPainter& p) {  // duplicate grid
            p.setPen(Pen(kInk, 1));
            p.drawLine(QPointF(16, 4), QPointF(16, 28));
            p.drawLine(QPointF(4, 16), QPointF(28, 16));
            p.setBrush(kAccent);
            Dots(p, {{10, 10}, {22, 10}, {10, 22}, {22, 22}}, 3);
        },
        [](QPainter& p) {  // repulsion
            p.setBrush(kAccent);
            Dots(p, {{16, 16}}, 3);
            p.setPen(Pen(kInk, 1.5));
            Arrow(p, {16, 10}, {16, 3});
            Arrow(p, {16, 22}, {16, 29});
            Arrow(p, {10, 16}, {3, 16});
            Arrow(p, {22, 16}, {29, 16});
        },
        [](QPainter& p) {  // convergence
            p.setBrush(kAccent);
            Dots(p, {{16, 16}}, 3);
            p.setPen(Pen(kInk, 1.5));
            Arrow(p, {16, 3}, {16, 10});
            Arrow(p, {16, 29}, {16, 22});
            Arrow(p, {3, 16}, {10, 16});
            Arrow(p, {29, 16}, {22, 16});
        },
        [](QPainter& p) {  // noise
            // A fixed seed puts the dots in the same places on every run. bounded(24.0) stays
            // below 24, so the dots stay inside x and y 4 to 28.
            QRandomGenerator random(12);
            p.setBrush(kAccent);
            for (int i = 0; i < 12; ++i) {
                Dots(p, {{4 + random.bounded(24.0), 4 + random.bounded(24.0)}}, 1.6);
            }
        },
        [](QPainter& p) {  // brightness attraction
            p.setPen(Pen(kWarm, 1.5));
            p.setBrush(QColor(255, 230, 120));
            p.drawEllipse(QPointF(16, 16), 6, 6);
            p.setBrush(kAccent);
            Dots(p, {{5, 6}, {27, 8}, {6, 27}, {26, 26}}, 2);
        },
        [](QPainter& p) { Letters(p, "+/-", 14); },  // add / remove
        [](QPainter& p) {                            // bulge / pinch
            p.setPen(Pen(kInk, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(4, 4, 24, 24));
            p.setBrush(kAccent);
            Dots(p, {{16, 16}}, 2.5);
            p.setPen(Pen(kAccent, 1.5));
            Arrow(p, {19, 13}, {25, 7});
            Arrow(p, {13, 19}, {7, 25});
        },
    };
}

}  // namespace

// Any value other than FileDisplay and FiltersEffects picks the Solution range table and icons.
QImage ToolbarArtwork(Toolbar toolbar) {
    // 48 rows are the 9-row fold strip plus 39 rows for the buttons.
    QImage image(600, 48, QImage::Format_RGB32);
    QLinearGradient background(0, 0, 0, 48);
    background.setColorAt(0, QColor(236, 238, 246));
    background.setColorAt(1, QColor(206, 210, 228));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), background);

    // The fold strip with its handle.
    p.fillRect(QRect(0, 0, 600, 9), QColor(190, 196, 220));
    p.setPen(QColor(120, 128, 170));
    // A line at y 8.5 is centred on row 8, so with antialiasing it fills that one row rather than
    // blurring over two.
    p.drawLine(QPointF(0, 8.5), QPointF(600, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 118, 160));
    for (int i = -2; i <= 2; ++i) {
        // Five dots at x 288 to 312, centred on 300, the middle of the strip.
        p.drawEllipse(QPointF(300 + i * 6, 4), 1.3, 1.3);
    }

    const std::array<ButtonRange, 12>& ranges = toolbar == Toolbar::FileDisplay ? kFileDisplay
                                                : toolbar == Toolbar::FiltersEffects
                                                    ? kFiltersEffects
                                                    : kSolution;
    const std::array<IconPainter, 12> icons = toolbar == Toolbar::FileDisplay ? FileDisplayIcons()
                                              : toolbar == Toolbar::FiltersEffects
                                                  ? FiltersEffectsIcons()
                                                  : SolutionIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // For example, range {53, 91} centres at 72, so the icon box starts at x 56.
        const qreal centre = (ranges[i].first + ranges[i].last) / 2.0;
        // save and restore keep each lambda's translate, pen, brush and font changes from reaching
        // the next icon.
        p.save();
        // 9 + 3.5 = 12.5, so the 32-pixel box spans y 12.5 to 44.5, centred in rows 9 to 48.
        p.translate(centre - 16, 9 + (39 - 32) / 2.0);
        // Every icon starts from the ink pen and no brush. Lambdas that only set a brush, such as
        // the paint splatter, draw with these defaults.
        p.setPen(Pen(kInk));
        p.setBrush(Qt::NoBrush);
        icons[i](p);
        p.restore();
    }
    return image;
}

}  // namespace hv::assets
