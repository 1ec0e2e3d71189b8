#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "radiance/error_curve.h"

namespace hv {

/// What more lights buy on this map: the diffuse error of median cut and of variance
/// minimisation against the number of lights (1 ... 1024, further for a larger solution), both
/// axes logarithmic, with the current
/// solution as a point and a legend. Painted with QPainter; "Computing..." until the curve is
/// there.
class ErrorCurvePlot : public QWidget {
    Q_OBJECT
  public:
    /// The colours of the two curves and of the solution's point.
    static constexpr QRgb kMedianCutColour = 0xFF2A6FDB;
    static constexpr QRgb kVarianceColour = 0xFFE0701E;
    static constexpr QRgb kSolutionColour = 0xFF000000;

    explicit ErrorCurvePlot(QWidget* parent = nullptr);

    /// The curve, or nothing while it is being made.
    void SetCurve(std::optional<std::vector<ErrorCurvePoint>> curve);
    /// The current solution: its number of lights and diffuse error (a fraction); nothing
    /// without one.
    void SetSolutionPoint(std::optional<QPointF> lightsAndError);

    /// Which energies the curves show: the samplers' regions' (true) or their lights' Voronoi
    /// cells' (false, the default), so that a sampled solution sits on its curve under the cell
    /// rule that measures it.
    void SetRegionEnergies(bool regions);
    bool RegionEnergies() const { return regionEnergies_; }

    /// The lights' axis runs from 1 to this: 1,024, or the next power of two that holds the
    /// solution's point.
    double MostLights() const;

    /// What shows without a curve ("Computing..." unless told otherwise).
    void SetPlaceholder(const QString& text);
    const QString& Placeholder() const { return placeholder_; }

    const std::optional<std::vector<ErrorCurvePoint>>& Curve() const { return curve_; }
    const std::optional<QPointF>& SolutionPoint() const { return point_; }
    /// Where (lights, error) lies in the widget, once there is a curve; the point is drawn there
    /// (a solution beyond the axes is drawn at their edge).
    std::optional<QPointF> Place(double lights, double error) const;
    /// The plotting area inside the axes.
    QRectF PlotArea() const;

    QSize sizeHint() const override { return {300, 190}; }
    QSize minimumSizeHint() const override { return {200, 110}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    /// The error range shown: whole decades around the curve and the point.
    std::pair<double, double> ErrorRange() const;

    std::optional<std::vector<ErrorCurvePoint>> curve_;
    std::optional<QPointF> point_;
    bool regionEnergies_ = false;
    QString placeholder_ = QStringLiteral("Computing...");
};

}  // namespace hv
