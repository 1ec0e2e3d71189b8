/*
 * Paints a widget plotting two error curves, median cut and variance minimisation, against the
 * number of lights on log-log axes (base 2 across, decades up), plus a dot for the current
 * solution. The setters only store their value and call update(); paintEvent draws everything from
 * that state. regionEnergies_ picks which pair of fields of each ErrorCurvePoint is plotted, in
 * both ErrorRange and paintEvent. Place maps a (lights, error) pair into PlotArea using MostLights
 * and ErrorRange, and returns nothing without a curve, in which case paintEvent shows the
 * placeholder text instead.
 */
#include "window/analysis/error_curve_plot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace hv {
namespace {

// The axis's end when the solution fits under it (the curve's last point).
constexpr double kCurveLights = 1024.0;
// Errors below this (a hundred-thousandth) are drawn at it: the log scale has no zero.
constexpr double kLeastError = 1e-5;
// Margins around the plot area, in pixels, leaving room for the error labels on the left and for
// the lights labels and legend below.
constexpr int kLeft = 46;
constexpr int kRight = 14;
constexpr int kTop = 8;
constexpr int kBottom = 44;

QString PercentLabel(double fraction) {
    const double percent = fraction * 100.0;
    // Whole percents from 1 % up; below that, one decimal per decade: 0.05 gives "5 %", 0.001
    // gives "0.1 %", 0.0001 gives "0.01 %".
    const int decimals = percent >= 1.0 ? 0 : static_cast<int>(std::lround(-std::log10(percent)));
    return QStringLiteral("%1 %").arg(percent, 0, 'f', decimals);
}

double ClampedError(double error) {
    return std::max(error, kLeastError);
}

}  // namespace

ErrorCurvePlot::ErrorCurvePlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picErrorCurve"));
    setToolTip(QStringLiteral(
        "Diffuse error of median cut and variance minimisation on this map against the number "
        "of lights, with the energies of the cell rule in force (Preferences, Solution: \"Light "
        "energies by sampler regions\"); the dot is the current solution"));
    setAutoFillBackground(false);
}

void ErrorCurvePlot::SetCurve(std::optional<std::vector<ErrorCurvePoint>> curve) {
    curve_ = std::move(curve);
    update();
}

void ErrorCurvePlot::SetPlaceholder(const QString& text) {
    placeholder_ = text;
    update();
}

void ErrorCurvePlot::SetSolutionPoint(std::optional<QPointF> lightsAndError) {
    point_ = lightsAndError;
    update();
}

void ErrorCurvePlot::SetRegionEnergies(bool regions) {
    regionEnergies_ = regions;
    update();
}

double ErrorCurvePlot::MostLights() const {
    // Without a solution point beyond 1,024 lights the axis ends at 1,024; the negated comparison
    // also sends a NaN x there.
    if (!point_ || !(point_->x() > kCurveLights))
        return kCurveLights;
    // Otherwise the axis ends at the next power of two at or above the point, capped at 2^30:
    // 1,500 lights gives 2,048.
    return std::pow(2.0, std::ceil(std::log2(std::min(point_->x(), 1e9))));
}

QRectF ErrorCurvePlot::PlotArea() const {
    // At least one pixel each way, so the log shares never scale by zero or a negative size.
    return QRectF(kLeft, kTop, std::max(1, width() - kLeft - kRight),
                  std::max(1, height() - kTop - kBottom));
}

std::pair<double, double> ErrorCurvePlot::ErrorRange() const {
    // Starts inverted so that most < least means no value was taken.
    double least = 1.0;
    double most = kLeastError;
    const auto take = [&](double error) {
        least = std::min(least, ClampedError(error));
        most = std::max(most, ClampedError(error));
    };
    if (curve_) {
        for (const ErrorCurvePoint& point : *curve_) {
            take(regionEnergies_ ? point.medianCut : point.medianCutVoronoi);
            take(regionEnergies_ ? point.varianceMinimisation : point.varianceMinimisationVoronoi);
        }
    }
    if (point_)
        take(point_->y());
    // With neither curve nor point, fall back to 0.1 % to 100 %.
    if (most < least)
        return {0.001, 1.0};
    // Widens to whole decades: errors 0.03 to 0.4 give 0.01 to 1.
    double low = std::pow(10.0, std::floor(std::log10(least)));
    double high = std::pow(10.0, std::ceil(std::log10(most)));
    // Errors all on one exact power of ten, such as 0.01, make low equal high; the range then
    // becomes 0.01 to 0.1.
    if (high <= low)
        high = low * 10.0;
    return {low, high};
}

std::optional<QPointF> ErrorCurvePlot::Place(double lights, double error) const {
    // paintEvent dereferences the result only after making the same empty check.
    if (!curve_ || curve_->empty())
        return std::nullopt;
    const QRectF area = PlotArea();
    const auto [low, high] = ErrorRange();
    const double most = MostLights();
    // Clamped into range: 1 light lands on the left edge and `most` on the right; the lowest error
    // lands on the bottom.
    const double xShare = std::log2(std::clamp(lights, 1.0, most)) / std::log2(most);
    const double yShare =
        (std::log10(std::clamp(ClampedError(error), low, high)) - std::log10(low)) /
        (std::log10(high) - std::log10(low));
    return QPointF(area.left() + xShare * area.width(), area.bottom() - yShare * area.height());
}

void ErrorCurvePlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!curve_ || curve_->empty()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, placeholder_);
        return;
    }
    const QRectF area = PlotArea();
    const auto [low, high] = ErrorRange();
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);

    // Grid and labels: powers of four along the lights, decades along the error.
    // A solution beyond the curve's 1,024 lights stretches the axis to hold it.
    const double most = MostLights();
    std::vector<double> ticks;
    // For 1,024 the ticks are 1, 4, 16, 64, 256 and 1024; for 2,048 the loop stops at 1024 and
    // 2048 is appended.
    for (double lights = 1.0; lights <= most; lights *= 4.0)
        ticks.push_back(lights);
    if (ticks.back() < most)
        ticks.push_back(most);
    const QFontMetrics tickMetrics(small);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // The error argument only fixes y, which the vertical grid line does not use.
        const double x = Place(ticks[i], low)->x();
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        // A label too close to the next one ("1024" before "2048") gives way to it.
        const QString label = QString::number(static_cast<int>(ticks[i]));
        if (i + 1 < ticks.size() &&
            Place(ticks[i + 1], low)->x() - x < tickMetrics.horizontalAdvance(label) + 6)
            continue;
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x - 20, area.bottom() + 2, 40, 12), Qt::AlignHCenter | Qt::AlignTop,
                         label);
    }
    // The slack on high keeps the top decade despite rounding in the repeated multiplication.
    for (double error = low; error <= high * 1.0001; error *= 10.0) {
        const double y = Place(1.0, error)->y();
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - 6, kLeft - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                         PercentLabel(error));
    }
    painter.setPen(Qt::black);
    painter.drawRect(area);
    painter.drawText(QRectF(area.left(), area.bottom() + 14, area.width(), 12), Qt::AlignHCenter,
                     regionEnergies_ ? QStringLiteral("number of lights (region energies)")
                                     : QStringLiteral("number of lights (Voronoi energies)"));

    painter.setRenderHint(QPainter::Antialiasing, true);
    // `field` is a pointer to the member to plot, so one lambda draws either curve under either
    // energy rule.
    const auto drawCurve = [&](QRgb colour, double ErrorCurvePoint::*field) {
        QPainterPath path;
        bool first = true;
        for (const ErrorCurvePoint& point : *curve_) {
            const QPointF at = *Place(point.lights, point.*field);
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
        painter.setPen(QPen(QColor::fromRgb(colour), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(QColor::fromRgb(colour));
        for (const ErrorCurvePoint& point : *curve_)
            painter.drawEllipse(*Place(point.lights, point.*field), 1.8, 1.8);
    };
    drawCurve(kMedianCutColour,
              regionEnergies_ ? &ErrorCurvePoint::medianCut : &ErrorCurvePoint::medianCutVoronoi);
    drawCurve(kVarianceColour, regionEnergies_ ? &ErrorCurvePoint::varianceMinimisation
                                               : &ErrorCurvePoint::varianceMinimisationVoronoi);
    // The solution dot is drawn last, over the curves, with a white ring.
    if (point_) {
        const QPointF at = *Place(point_->x(), point_->y());
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor::fromRgb(kSolutionColour));
        painter.drawEllipse(at, 4.0, 4.0);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The legend, one line under the axis, where it hides no part of the curves.
    const QStringList names{QStringLiteral("Median cut"), QStringLiteral("Variance minimisation"),
                            QStringLiteral("Solution")};
    const QList<QRgb> colours{kMedianCutColour, kVarianceColour, kSolutionColour};
    const QFontMetrics metrics(small);
    int total = 0;
    for (const QString& name : names)
        total += 16 + metrics.horizontalAdvance(name) + 8;
    // Each entry takes 16 pixels of sample, its text and an 8-pixel gap; the row is centred but
    // starts at least 2 pixels in.
    double x = std::max(2.0, (width() - total) / 2.0);
    const double y = height() - 7.0;
    for (int i = 0; i < names.size(); ++i) {
        const QColor colour = QColor::fromRgb(colours[i]);
        painter.setPen(QPen(colour, 2));
        // The first two entries are curves and get a line sample; the solution gets a dot like the
        // one in the plot.
        if (i < 2) {
            painter.drawLine(QPointF(x, y), QPointF(x + 12, y));
        } else {
            painter.setBrush(colour);
            painter.drawEllipse(QPointF(x + 6, y), 3, 3);
        }
        painter.setPen(Qt::black);
        const int advance = metrics.horizontalAdvance(names[i]);
        painter.drawText(QRectF(x + 16, y - 6, advance + 2, 12), Qt::AlignVCenter, names[i]);
        x += 16 + advance + 8;
    }
}

}  // namespace hv
