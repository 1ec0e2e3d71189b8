/*
 * Paints the manual's PDF: a drawn title page, then each page of the contents document and then of
 * the manual document. Each page is cut from its document's continuous layout and framed by a
 * running head and foot. WriteManualPdf drives the order and counts printed numbers from the title
 * page on; PrintedPageNumber repeats that count for one manual page. ConfigureWriter must run
 * before ManualGeometry and the writing, since the geometry reads the writer's size as points. The
 * title picture is a tilted hemisphere whose meridians, parallels and lights all pass through
 * Project.
 */
#include "manual_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::manual {
namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QColor kInk(52, 60, 112);
const QColor kPanel(190, 200, 230);
const QColor kGrey(120, 124, 140);
const QColor kRule(170, 175, 200);

QFont SansFont(double pointSize, bool bold = false) {
    QFont font(kSans);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Measures with the painter's device so the advance is in the drawing's units; the text starts
// half the spare width from the left edge.
void DrawCentred(QPainter& painter, double width, double baseline, const QString& text) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QPointF((width - metrics.horizontalAdvance(text)) / 2.0, baseline), text);
}

/// A point of the upper hemisphere (longitude and elevation in radians) seen slightly from
/// above: its place on the page, and whether it faces the reader.
struct Projected {
    QPointF point;
    bool front;
};

// Rotates the unit sphere about the horizontal axis by kTilt. Example: the rim point facing the
// reader (longitude 0, elevation 0) lands sin 0.36 ≈ 0.35 radii below the centre, and the zenith
// lands cos 0.36 ≈ 0.94 radii above it. Points slightly behind (depth down to −0.02) still count
// as front, so rim points at the sides are not drawn faint.
Projected Project(QPointF centre, double radius, double longitude, double elevation) {
    constexpr double kTilt = 0.36;  // how far the reader looks down onto the dome
    const double x = std::cos(elevation) * std::sin(longitude);
    const double y = std::sin(elevation);
    const double z = std::cos(elevation) * std::cos(longitude);
    const double screenY = -(y * std::cos(kTilt) - z * std::sin(kTilt));
    const double depth = z * std::cos(kTilt) + y * std::sin(kTilt);
    return {centre + QPointF(x * radius, screenY * radius), depth >= -0.02};
}

/// Draws a curve over the dome, the far half faint.
void DrawDomeCurve(QPainter& painter, QPointF centre, double radius, double longitude0,
                   double elevation0, double longitude1, double elevation1) {
    // A segment is solid only when both its ends face the reader; 72 straight steps make the curve
    // look smooth.
    constexpr int kSteps = 72;
    Projected previous = Project(centre, radius, longitude0, elevation0);
    for (int i = 1; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const Projected next = Project(centre, radius, longitude0 + (longitude1 - longitude0) * t,
                                       elevation0 + (elevation1 - elevation0) * t);
        const bool front = previous.front && next.front;
        painter.setPen(
            QPen(front ? kInk : kRule, front ? 0.8 : 0.5, front ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(previous.point, next.point);
        previous = next;
    }
}

/// The title picture: a dome of lights over a horizon.
void DrawDome(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ground: a soft ellipse under the dome's rim.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 235, 246));
    // The ground is scaled from the rim's apparent depth: with radius 150 that is about 53, so the
    // ellipse has half-axes 195 and about 77.
    const double rimDepth = Project(centre, radius, 0.0, 0.0).point.y() - centre.y();
    painter.drawEllipse(centre, radius * 1.3, rimDepth * 1.45);
    // Twelve meridians 30 degrees apart from rim to zenith, then parallels at the rim, 30 and 60
    // degrees, each a full turn.
    for (int meridian = 0; meridian < 12; ++meridian) {
        const double longitude = meridian * std::numbers::pi / 6.0;
        DrawDomeCurve(painter, centre, radius, longitude, 0.0, longitude, std::numbers::pi / 2.0);
    }
    for (const double elevation : {0.0, std::numbers::pi / 6.0, std::numbers::pi / 3.0}) {
        DrawDomeCurve(painter, centre, radius, 0.0, elevation, 2.0 * std::numbers::pi, elevation);
    }
    // Lights spread evenly over the hemisphere (a golden-angle spiral), warm near the zenith.
    constexpr int kLights = 90;
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < kLights; ++i) {
        // Heights spaced evenly in the sine of elevation give equal areas on a hemisphere, and
        // turning by the golden angle (about 2.40 radians) each step keeps neighbours apart.
        const double height = (i + 0.5) / kLights;
        const double elevation = std::asin(height);
        const double longitude = golden * i;
        const Projected light = Project(centre, radius, longitude, elevation);
        // Front lights run from orange (1, 0.55, 0.15) at the rim towards pale yellow (1, 0.95,
        // 0.65) at the top and shrink from about 3.8 to 2.2 points; back lights are small, grey
        // and unoutlined.
        const QColor warm = QColor::fromRgbF(1.0, 0.55 + 0.4 * height, 0.15 + 0.5 * height);
        QColor colour = light.front ? warm : QColor(215, 205, 190);
        painter.setPen(light.front ? QPen(QColor(90, 70, 40), 0.4) : Qt::NoPen);
        painter.setBrush(colour);
        const double size = light.front ? 2.2 + 1.6 * (1.0 - height) : 1.5;
        painter.drawEllipse(light.point, size, size);
    }
    painter.restore();
}

void DrawTitlePage(QPainter& painter, const ManualPages& pages) {
    const double width = pages.geometry.page.width();
    const double height = pages.geometry.page.height();
    // Bands 16 points high across the top and bottom edges; the baselines below are fixed point
    // positions on the 72-dpi page.
    painter.fillRect(QRectF(0.0, 0.0, width, 16.0), kPanel);
    painter.fillRect(QRectF(0.0, height - 16.0, width, 16.0), kPanel);

    painter.setPen(kInk);
    painter.setFont(SansFont(46.0, true));
    DrawCentred(painter, width, 190.0, QStringLiteral("Halvane"));
    painter.setFont(SansFont(17.0));
    DrawCentred(painter, width, 226.0, QStringLiteral("Light-dome generator"));

    DrawDome(painter, QPointF(width / 2.0, 480.0), 150.0);

    painter.setPen(kInk);
    painter.setFont(SansFont(22.0, true));
    DrawCentred(painter, width, 600.0, QStringLiteral("User manual"));
    painter.setPen(kGrey);
    painter.setFont(SansFont(12.0));
    DrawCentred(painter, width, 628.0, QStringLiteral("Version ") + pages.version);
    painter.setFont(SansFont(9.5));
    DrawCentred(painter, width, height - 60.0,
                QStringLiteral("From environment images to dome lights for your renderer"));
}

/// Running head (the chapter, on pages that do not open one) and foot (title and page number).
void DrawHeadAndFoot(QPainter& painter, const ManualPages& pages, int printedNumber,
                     const QString& head) {
    const PageGeometry& g = pages.geometry;
    const double right = g.page.width() - g.right;
    painter.save();
    if (!head.isEmpty()) {
        painter.setFont(SansFont(8.0));
        painter.setPen(kGrey);
        const QFontMetricsF metrics(painter.font(), painter.device());
        // The head sits 20 points above the body with its rule 5 points under it, right-aligned to
        // the body's right edge.
        const double baseline = g.top - 20.0;
        painter.drawText(QPointF(right - metrics.horizontalAdvance(head), baseline), head);
        painter.setPen(QPen(kRule, 0.5));
        painter.drawLine(QPointF(g.left, baseline + 5.0), QPointF(right, baseline + 5.0));
    }
    // The foot rule is 22 points below the body, with the title on the left and the page number
    // right-aligned 13 points under the rule.
    const double footLine = g.page.height() - g.bottom + 22.0;
    painter.setPen(QPen(kRule, 0.5));
    painter.drawLine(QPointF(g.left, footLine), QPointF(right, footLine));
    painter.setFont(SansFont(8.0));
    painter.setPen(kGrey);
    painter.drawText(QPointF(g.left, footLine + 13.0),
                     QStringLiteral("Halvane %1 \u00b7 User manual").arg(pages.version));
    painter.setFont(SansFont(9.0, true));
    painter.setPen(kInk);
    const QString number = QString::number(printedNumber);
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QPointF(right - metrics.horizontalAdvance(number), footLine + 13.0), number);
    painter.restore();
}

void DrawDocumentPage(QPainter& painter, const ManualPages& pages, const QTextDocument& document,
                      int page) {
    const PageGeometry& g = pages.geometry;
    const QSizeF body = g.Body();
    painter.save();
    // The document is laid out as one tall column; shifting by whole body heights brings page
    // `page` to the body's top-left corner. Example: with a 714-point body, page 2 covers layout y
    // 1428 to 2142.
    painter.translate(g.left, g.top - page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0.0, page * body.height(), body.width(), body.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    // A hair inside the page's share, so that a picture starting on the next page leaves no
    // hairline at the foot of this one.
    painter.setClipRect(context.clip.adjusted(0.0, 0.0, 0.0, -0.5));
    // Only what falls inside the clip is drawn, so lines of the neighbouring pages stay off this
    // one.
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace

int PrintedPageNumber(const ManualPages& pages, int manualPage) {
    // The title page is 1, the contents pages follow, then the manual: with two contents pages,
    // manual page 0 prints as 4, matching the count in WriteManualPdf.
    return 1 + pages.contents->pageCount() + manualPage + 1;
}

void ConfigureWriter(QPdfWriter& writer, const QString& version) {
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0.0, 0.0, 0.0, 0.0), QPageLayout::Point);
    // At 72 dpi device units are points, which the fixed point measures in ManualGeometry and the
    // drawing code rely on.
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Halvane %1 User manual").arg(version));
    writer.setCreator(QStringLiteral("Halvane"));
}

PageGeometry ManualGeometry(const QPdfWriter& writer) {
    PageGeometry geometry;
    geometry.page = QSizeF(writer.width(), writer.height());
    // On A4 (595 by 842 points) these margins leave a body of 479 by 714 points.
    geometry.left = 58.0;
    geometry.right = 58.0;
    geometry.top = 64.0;
    geometry.bottom = 64.0;
    return geometry;
}

bool WriteManualPdf(QPdfWriter& writer, const ManualPages& pages) {
    QPainter painter;
    // Begins on the first page, which takes the title page; every later page is started with
    // newPage.
    if (!painter.begin(&writer)) {
        return false;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Screenshots are kept as they are: JPEG would smear the windows' text and lines.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    DrawTitlePage(painter, pages);

    int printed = 1;
    for (int page = 0; page < pages.contents->pageCount(); ++page) {
        writer.newPage();
        DrawDocumentPage(painter, pages, *pages.contents, page);
        DrawHeadAndFoot(painter, pages, ++printed,
                        page == 0 ? QString() : QStringLiteral("Contents"));
    }

    QString chapter;
    for (int page = 0; page < pages.manual->pageCount(); ++page) {
        writer.newPage();
        bool opensChapter = false;
        // Scans every heading for each page. The last chapter heading, in the list's order, on or
        // before this page gives the running head, and a chapter starting on this page drops the
        // head.
        for (int i = 0; i < pages.headings.size(); ++i) {
            const Heading& heading = pages.headings[i];
            if (heading.level == 1 && pages.headingPages[i] <= page) {
                chapter = heading.number + QStringLiteral("\u2003") + heading.title;
                opensChapter = opensChapter || pages.headingPages[i] == page;
            }
        }
        DrawDocumentPage(painter, pages, *pages.manual, page);
        DrawHeadAndFoot(painter, pages, ++printed, opensChapter ? QString() : chapter);
    }
    // end() also reports whether the PDF could be finished.
    return painter.end();
}

}  // namespace hv::manual
