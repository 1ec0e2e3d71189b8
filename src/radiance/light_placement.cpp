#include "radiance/light_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace hv {
namespace {

constexpr double kPi = std::numbers::pi;
// The weights of the first and second moments' errors in the squared irradiance error over the
// sphere of normals, and the cost of a move per squared radian and squared energy in the bands
// above the second (the clamped cosine's whole response to a move, 2 pi / 3, less the first two
// bands' pi / 3 + 15 pi / 64), held three times (see the header).
constexpr double kFirstWeight = kPi / 3.0;
constexpr double kSecondWeight = 15.0 * kPi / 128.0;
constexpr double kMoveWeight = 3.0 * (2.0 * kPi / 3.0 - kPi / 3.0 - 15.0 * kPi / 64.0);
constexpr double kSettled = 1e-6;  // radians

/// Lights' moments less the map's, and the weight of their error.
struct Residual {
    double first[3] = {0.0, 0.0, 0.0};
    double second[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    double weight = 0.0;

    void Subtract(const LightMoments& m) {
        const double f[3] = {m.first.x, m.first.y, m.first.z};
        const auto& s = m.second;
        const double q[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
        for (int a = 0; a < 3; ++a) {
            first[a] -= f[a];
            for (int b = 0; b < 3; ++b)
                second[a][b] -= q[a][b];
        }
    }

    void Add(const double d[3], double energy) {
        for (int a = 0; a < 3; ++a) {
            first[a] += energy * d[a];
            for (int b = 0; b < 3; ++b)
                second[a][b] += energy * d[a] * d[b];
        }
    }

    /// The gradient of the weighted error with respect to the direction d of a light of
    /// `energy` that is part of the moments, added to `gradient`.
    void AddGradient(const double d[3], double energy, double gradient[3]) const {
        for (int a = 0; a < 3; ++a) {
            double along = 0.0;
            for (int b = 0; b < 3; ++b)
                along += second[a][b] * d[b];
            gradient[a] +=
                weight * energy * (2.0 * kFirstWeight * first[a] + 4.0 * kSecondWeight * along);
        }
    }
};

/// The squared norm of the irradiance of light with moments `m`, to the second band: the
/// yardstick the errors are taken relative to, as the meter's figures are.
double IrradianceNorm(const LightMoments& m) {
    const auto& s = m.second;
    const double trace = (s[0] + s[1] + s[2]) / 3.0;
    const double diagonal = (s[0] - trace) * (s[0] - trace) + (s[1] - trace) * (s[1] - trace) +
                            (s[2] - trace) * (s[2] - trace);
    const double traceless = diagonal + 2.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]);
    const double first = m.first.x * m.first.x + m.first.y * m.first.y + m.first.z * m.first.z;
    return kPi / 4.0 * m.energy * m.energy + kFirstWeight * first + kSecondWeight * traceless;
}

/// The bounds a light is held to, in a form that tells cheaply whether a direction keeps to
/// them (most steps do, and then cost no trigonometry).
struct Bounds {
    double zLow = -1.0, zHigh = 1.0;  ///< the rows' pixel centres and the side of the horizon
    double west[2] = {0.0, 0.0};      ///< (x, y) normals of the columns' meridians, facing in
    double east[2] = {0.0, 0.0};
    bool wrapsHalf = false;  ///< the columns span more than half a turn: no quick test
    double cosReach = -1.0;

    Bounds(const MapRegion& region, int width, bool above, double reach) {
        const double step = 2.0 * kPi / width;
        const double lon0 = (region.x0 + 0.5) * step - kPi;
        const double lon1 = std::max(lon0, (region.x1 - 0.5) * step - kPi);
        const double polar0 = (region.y0 + 0.5) * step;
        const double polar1 = std::max(polar0, (region.y1 - 0.5) * step);
        zHigh = std::cos(polar0);
        zLow = std::cos(polar1);
        if (above)
            zLow = std::max(zLow, 0.0);
        else
            zHigh = std::min(zHigh, -1e-9);
        west[0] = -std::sin(lon0);
        west[1] = std::cos(lon0);
        east[0] = std::sin(lon1);
        east[1] = -std::cos(lon1);
        wrapsHalf = lon1 - lon0 >= kPi;
        cosReach = std::cos(std::min(reach, kPi));
    }

    bool Holds(const double d[3]) const {
        return !wrapsHalf && d[2] >= zLow && d[2] <= zHigh &&
               west[0] * d[0] + west[1] * d[1] >= 0.0 && east[0] * d[0] + east[1] * d[1] >= 0.0;
    }
};

/// `d` held to the pixel centres of `region` on a map `width` pixels wide, and to its side of
/// the horizon.
void HoldToRegion(double d[3], const MapRegion& region, int width, bool above) {
    const double step = 2.0 * kPi / width;
    const double lon0 = (region.x0 + 0.5) * step - kPi;
    const double lon1 = (region.x1 - 0.5) * step - kPi;
    const double middle = 0.5 * (lon0 + lon1);
    double lon = std::atan2(d[1], d[0]);
    if (lon < middle - kPi)
        lon += 2.0 * kPi;
    else if (lon > middle + kPi)
        lon -= 2.0 * kPi;
    const double unclamped = lon;
    lon = std::clamp(lon, lon0, std::max(lon0, lon1));
    const double free = std::acos(std::clamp(d[2], -1.0, 1.0));
    const double polar0 = (region.y0 + 0.5) * step;
    const double polar1 = (region.y1 - 0.5) * step;
    double polar = std::clamp(free, polar0, std::max(polar0, polar1));
    polar = above ? std::min(polar, 0.5 * kPi) : std::max(polar, 0.5 * kPi + 1e-9);
    if (polar == free && lon == unclamped)
        return;  // inside already
    d[0] = std::cos(lon) * std::sin(polar);
    d[1] = std::sin(lon) * std::sin(polar);
    d[2] = std::cos(polar);
}

/// `d` pulled back along the great circle to within `reach` radians of `centre`.
void HoldToReach(double d[3], const std::array<double, 3>& centre, double reach, double cosReach) {
    const double along = d[0] * centre[0] + d[1] * centre[1] + d[2] * centre[2];
    if (along >= cosReach)
        return;
    double across[3] = {d[0] - along * centre[0], d[1] - along * centre[1],
                        d[2] - along * centre[2]};
    const double length =
        std::sqrt(across[0] * across[0] + across[1] * across[1] + across[2] * across[2]);
    if (!(length > 0.0)) {
        for (int a = 0; a < 3; ++a)
            d[a] = centre[a];
        return;
    }
    for (int a = 0; a < 3; ++a)
        d[a] = std::cos(reach) * centre[a] + std::sin(reach) * across[a] / length;
}

}  // namespace

void PlaceLightsForIrradiance(std::span<PlacedLight> lights, const LightMoments& above,
                              const LightMoments& below, int mapWidth, int sweeps) {
    if (lights.empty() || mapWidth < 1)
        return;
    LightMoments whole = above;
    whole += below;
    const double wholeNorm = IrradianceNorm(whole);
    const double floorNorm = IrradianceNorm(above);
    if (!(wholeNorm > 0.0) || !std::isfinite(wholeNorm))
        return;
    Residual free;
    free.weight = 1.0 / wholeNorm;
    free.Subtract(whole);
    Residual floor;
    floor.weight = floorNorm > 0.0 && std::isfinite(floorNorm) ? 1.0 / floorNorm : 0.0;
    floor.Subtract(above);

    std::vector<std::array<double, 3>> centres;
    centres.reserve(lights.size());
    std::vector<Bounds> bounds;
    bounds.reserve(lights.size());
    for (const PlacedLight& light : lights)
        bounds.emplace_back(light.region, mapWidth, light.above, light.reach);
    for (const PlacedLight& light : lights) {
        const double d[3] = {light.direction.x, light.direction.y, light.direction.z};
        centres.push_back({d[0], d[1], d[2]});
        free.Add(d, light.energy);
        if (light.above)
            floor.Add(d, light.energy);
    }

    for (int sweep = 0; sweep < sweeps; ++sweep) {
        double largestMove = 0.0;
        for (std::size_t i = 0; i < lights.size(); ++i) {
            PlacedLight& light = lights[i];
            const double e = light.energy;
            if (!(e > 0.0) || !std::isfinite(e))
                continue;
            double d[3] = {light.direction.x, light.direction.y, light.direction.z};
            const double weight = free.weight + (light.above ? floor.weight : 0.0);
            double gradient[3] = {0.0, 0.0, 0.0};
            free.AddGradient(d, e, gradient);
            if (light.above)
                floor.AddGradient(d, e, gradient);
            const std::array<double, 3>& c = centres[i];
            for (int a = 0; a < 3; ++a)
                gradient[a] += 2.0 * kMoveWeight * weight * e * e * (d[a] - c[a]);
            // The curvature of the error along any move on the sphere.
            const double curvature =
                weight * e * e * (2.0 * kFirstWeight + 4.0 * kSecondWeight + 2.0 * kMoveWeight);
            const double radial = gradient[0] * d[0] + gradient[1] * d[1] + gradient[2] * d[2];
            double next[3];
            for (int a = 0; a < 3; ++a)
                next[a] = d[a] - (gradient[a] - radial * d[a]) / curvature;
            const double length =
                std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
            if (!(length > 0.0) || !std::isfinite(length))
                continue;
            for (double& v : next)
                v /= length;
            if (!bounds[i].Holds(next))
                HoldToRegion(next, light.region, mapWidth, light.above);
            HoldToReach(next, c, light.reach, bounds[i].cosReach);
            const double move = std::sqrt((next[0] - d[0]) * (next[0] - d[0]) +
                                          (next[1] - d[1]) * (next[1] - d[1]) +
                                          (next[2] - d[2]) * (next[2] - d[2]));
            largestMove = std::max(largestMove, move);
            free.Add(d, -e);
            free.Add(next, e);
            if (light.above) {
                floor.Add(d, -e);
                floor.Add(next, e);
            }
            light.direction = {next[0], next[1], next[2]};
        }
        if (largestMove <= kSettled)
            break;
    }
}

}  // namespace hv
