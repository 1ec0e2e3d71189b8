#pragma once

#include <cmath>

namespace hv {

/// Integrals of the unit direction over a rectangle of longitude and polar angle, the building
/// blocks of light sizes: the direction (cos lon sin theta, sin lon sin theta, cos theta) of the
/// radiance map's convention (Z to the zenith, polar angle theta from it) integrated over
/// lon in [lon0, lon1] and theta in [theta0, theta1] against the solid angle sin theta dtheta
/// dlon is (lon.x * polar.horizontal, lon.y * polar.horizontal, lon.z * polar.vertical). A patch
/// of even radiance L has the first moment L times that; divided by the patch's solid angle it is
/// the mean of the patch's unit directions, whose length falls short of 1 by the patch's spread.
/// Written with products of sines, so thin patches near the poles keep their digits.
struct LongitudeFactors {
    double x = 0.0;  ///< integral of cos lon: sin lon1 - sin lon0
    double y = 0.0;  ///< integral of sin lon: cos lon0 - cos lon1
    double z = 0.0;  ///< the longitude span itself (radians)
};

inline LongitudeFactors LongitudeMoment(double lon0, double lon1) {
    const double half = 0.5 * (lon1 - lon0);
    const double mid = 0.5 * (lon0 + lon1);
    const double chord = 2.0 * std::sin(half);
    return {chord * std::cos(mid), chord * std::sin(mid), lon1 - lon0};
}

struct PolarFactors {
    double horizontal = 0.0;  ///< integral of sin^2 theta
    double vertical = 0.0;    ///< integral of cos theta sin theta
};

inline PolarFactors PolarMoment(double theta0, double theta1) {
    const double span = theta1 - theta0;
    const double sum = theta0 + theta1;
    return {0.5 * (span - std::cos(sum) * std::sin(span)), 0.5 * std::sin(sum) * std::sin(span)};
}

}  // namespace hv
