#include "radiance/energy_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

namespace hv {
namespace {

/// Directions at or below this cosine leave the glossy lobe out, as the meter does.
constexpr double kGlossyCutoff = 0.5;

std::vector<MeterLight> MeterLightsFor(std::span<const Direction> directions,
                                       std::span<const RgbEnergy> energies) {
    std::vector<MeterLight> lights(directions.size());
    for (std::size_t i = 0; i < directions.size(); ++i)
        lights[i] = {directions[i], Luminance(energies[i])};
    return lights;
}

/// The sweeps end when the last kStallSweeps of them lowered the fit's objective by less than
/// kStallFraction of itself (1 % over 10 sweeps). Coordinate descent wins most of what it can in
/// its first tens of sweeps and then creeps: on the shipped courtyard with 4,096 lights, sweeps
/// 100 to 2,000 lower the objective by a further quarter, yet the diffuse error the meter sees
/// after the last per-channel scale rises (0.0015 % after 100 sweeps, 0.0018 % after 2,000),
/// while the glossy error falls from 0.0050 % to 0.0033 %. The rule ends such a fit after some
/// tens of sweeps, 1 to 2 s.
/// The stall ends the sweeps only once they have passed this many column entries (lights x
/// normals a sweep; about 2 s of one core): fits of up to about 200 lights run to the end
/// as before, where another sweep costs little and still helps.
constexpr double kStallAfterWork = 1.5e9;
constexpr std::size_t kStallSweeps = 10;
constexpr double kStallFraction = 0.01;
/// The sweeps a fit typically takes, for its progress.
constexpr double kTypicalSweeps = 100.0;

/// Reports a phase's fraction done and asks whether to stop; true: go on.
using FitStep = std::function<bool(double)>;

/// The lights' responses at the meter's normals: for light i, a column of max(0, n_k . w_i)
/// over all normals k (in floats: 66 MB for 4,096 lights and 4,000 normals), and its glossy
/// lobe (n_k . w_i)^32 for the normals within it (n_k . w_i > 1/2, about a quarter of them), as
/// index and value.
struct LightColumns {
    std::size_t normals = 0;
    std::size_t lights = 0;
    std::vector<float> cosines;               ///< light i's column at i * normals
    std::vector<std::size_t> glossyFirst;     ///< lights + 1 offsets into the two below
    std::vector<std::uint32_t> glossyNormal;  ///< the normal's index
    std::vector<float> glossyValue;

    const float* Column(std::size_t i) const { return cosines.data() + i * normals; }
};

/// The columns; nothing when `step` asked to stop (it hears the share of lights done).
std::optional<LightColumns> BuildColumns(const MapResponse& map,
                                         std::span<const Direction> directions,
                                         const FitStep& step) {
    LightColumns columns;
    columns.normals = map.normals.size();
    columns.lights = directions.size();
    columns.cosines.resize(columns.normals * columns.lights);
    columns.glossyFirst.assign(columns.lights + 1, 0);
    columns.glossyNormal.reserve(columns.normals * columns.lights / 4 + 1);
    columns.glossyValue.reserve(columns.normals * columns.lights / 4 + 1);
    for (std::size_t i = 0; i < columns.lights; ++i) {
        if (i % 64 == 0 && !step(double(i) / double(columns.lights)))
            return std::nullopt;
        const Direction& w = directions[i];
        float* column = columns.cosines.data() + i * columns.normals;
        for (std::size_t k = 0; k < columns.normals; ++k) {
            const Direction& normal = map.normals[k];
            const double cosine = normal.x * w.x + normal.y * w.y + normal.z * w.z;
            column[k] = static_cast<float>(std::max(cosine, 0.0));
            if (cosine > kGlossyCutoff) {
                columns.glossyNormal.push_back(static_cast<std::uint32_t>(k));
                columns.glossyValue.push_back(static_cast<float>(std::pow(cosine, 32)));
            }
        }
        columns.glossyFirst[i + 1] = columns.glossyNormal.size();
    }
    return columns;
}

/// The sum of column[k] * values[k]: four partial sums, so that the additions overlap.
double Dot(const float* column, const double* values, std::size_t count) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        s0 += column[k] * values[k];
        s1 += column[k + 1] * values[k + 1];
        s2 += column[k + 2] * values[k + 2];
        s3 += column[k + 3] * values[k + 3];
    }
    for (; k < count; ++k)
        s0 += column[k] * values[k];
    return (s0 + s1) + (s2 + s3);
}

/// Minimises the weighted relative least-squares error of the lights' luminance energies x over
/// x >= 0,
///   f(x) = w_d |Ax - d|^2 / |d|^2 + w_g |Bx - g|^2 / |g|^2 + (sum x / total - 1)^2,
/// (A the diffuse columns, B the glossy ones, d and g the map's responses; the last term holds
/// the total at `total` with the same relative weight as the lobes, and a last scale meets it
/// exactly), by cyclic coordinate descent from `start`: each step solves for one energy
/// exactly. The residuals Ax - d and Bx - g are kept up to date instead of the lights x lights
/// matrix A'A: a step costs two passes over its light's column (the normals), a sweep over all
/// lights lights x normals, and nothing of the size lights^2 x normals is ever built.
/// Ends when the energies settle (no change beyond 1e-9 of the largest) or the objective
/// stalls (kStallSweeps), at most after 2,000 sweeps. Nothing when `step` asked to stop; it
/// hears after each sweep how far the sweeps have come.
std::optional<std::vector<double>> SolveNonNegative(const LightColumns& columns,
                                                    const MapResponse& map,
                                                    const EnergyFitWeights& weights,
                                                    std::vector<double> x, double total,
                                                    const FitStep& step) {
    const std::size_t n = columns.lights;
    const std::size_t normals = columns.normals;
    double diffuseNorm = 0.0, glossyNorm = 0.0;
    for (std::size_t k = 0; k < normals; ++k) {
        diffuseNorm += map.diffuse[k] * map.diffuse[k];
        glossyNorm += map.glossy[k] * map.glossy[k];
    }
    // f's halved Hessian weights: the gradient is alpha A'(Ax - d) + beta B'(Bx - g) + ...
    const double alpha = diffuseNorm > 0.0 ? 2.0 * weights.diffuse / diffuseNorm : 0.0;
    const double beta = glossyNorm > 0.0 ? 2.0 * weights.glossy / glossyNorm : 0.0;
    const double penalty = 2.0 / (total * total);

    for (double& value : x)
        value = std::max(value, 0.0);
    std::vector<double> diffuseResidual(normals), glossyResidual(normals);
    for (std::size_t k = 0; k < normals; ++k) {
        diffuseResidual[k] = -map.diffuse[k];
        glossyResidual[k] = -map.glossy[k];
    }
    std::vector<double> diagonal(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float* column = columns.Column(i);
        double diffuseSquares = 0.0, glossySquares = 0.0;
        for (std::size_t k = 0; k < normals; ++k) {
            diffuseSquares += double(column[k]) * column[k];
            diffuseResidual[k] += x[i] * column[k];
        }
        for (std::size_t e = columns.glossyFirst[i]; e < columns.glossyFirst[i + 1]; ++e) {
            const double value = columns.glossyValue[e];
            glossySquares += value * value;
            glossyResidual[columns.glossyNormal[e]] += x[i] * value;
        }
        diagonal[i] = alpha * diffuseSquares + beta * glossySquares + penalty;
        sum += x[i];
    }

    // f itself, from the residuals in O(normals): the end test follows what the fit is for.
    const auto objective = [&] {
        double diffuseSquares = 0.0, glossySquares = 0.0;
        for (std::size_t k = 0; k < normals; ++k) {
            diffuseSquares += diffuseResidual[k] * diffuseResidual[k];
            glossySquares += glossyResidual[k] * glossyResidual[k];
        }
        const double share = sum / total - 1.0;
        return (alpha * diffuseSquares + beta * glossySquares) / 2.0 + share * share;
    };
    std::vector<double> history{objective()};
    // Small fits run their sweeps out; the stall ends only fits that cost seconds.
    const double leastSweeps = kStallAfterWork / std::max(double(n) * double(normals), 1.0);
    const int maxSweeps = 2000;
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        double largestChange = 0.0;
        double largest = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(diagonal[i] > 0.0))
                continue;
            const float* column = columns.Column(i);
            const std::size_t first = columns.glossyFirst[i], last = columns.glossyFirst[i + 1];
            double glossy = 0.0;
            for (std::size_t e = first; e < last; ++e)
                glossy += columns.glossyValue[e] * glossyResidual[columns.glossyNormal[e]];
            const double gradient = alpha * Dot(column, diffuseResidual.data(), normals) +
                                    beta * glossy + penalty * (sum - total);
            const double next = std::max(x[i] - gradient / diagonal[i], 0.0);
            const double change = next - x[i];
            if (change == 0.0)
                continue;
            x[i] = next;
            sum += change;
            for (std::size_t k = 0; k < normals; ++k)
                diffuseResidual[k] += change * column[k];
            for (std::size_t e = first; e < last; ++e)
                glossyResidual[columns.glossyNormal[e]] += change * columns.glossyValue[e];
            largestChange = std::max(largestChange, std::abs(change));
            largest = std::max(largest, next);
        }
        if (largestChange <= 1e-9 * largest)
            break;
        history.push_back(objective());
        if (sweep + 1 >= leastSweeps && history.size() > kStallSweeps &&
            history[history.size() - 1 - kStallSweeps] - history.back() <
                kStallFraction * history[history.size() - 1 - kStallSweeps])
            break;
        // The change falls from about the energies' size to 1e-9 of it (nine decades), or the
        // sweeps stall after about a hundred.
        const double decades =
            largest > 0.0 && largestChange > 0.0 ? std::log10(largest / largestChange) / 9.0 : 1.0;
        const double sweeps = std::min(double(sweep + 1) / kTypicalSweeps, 0.95);
        if (!step(std::max(sweeps, std::clamp(decades, 0.0, 1.0))))
            return std::nullopt;
    }
    const double finalSum = std::accumulate(x.begin(), x.end(), 0.0);
    if (finalSum > 0.0)
        for (double& value : x)
            value *= total / finalSum;
    return x;
}

/// Energies of luminance `x`, each light keeping its colour, scaled per channel to add up to
/// the map's total.
std::vector<RgbEnergy> Colour(const std::vector<double>& x, std::span<const RgbEnergy> energies,
                              const RgbEnergy& mapTotal) {
    const double mapLuminance = Luminance(mapTotal);
    const RgbEnergy meanColour =
        mapLuminance > 0.0 ? RgbEnergy{mapTotal.r / mapLuminance, mapTotal.g / mapLuminance,
                                       mapTotal.b / mapLuminance}
                           : RgbEnergy{1.0, 1.0, 1.0};
    std::vector<RgbEnergy> result(x.size());
    RgbEnergy sum;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double luminance = Luminance(energies[i]);
        const RgbEnergy colour =
            luminance > 0.0 ? RgbEnergy{energies[i].r / luminance, energies[i].g / luminance,
                                        energies[i].b / luminance}
                            : meanColour;
        result[i] = {colour.r * x[i], colour.g * x[i], colour.b * x[i]};
        sum += result[i];
    }
    const auto scale = [](double want, double have) { return have > 0.0 ? want / have : 1.0; };
    const double r = scale(mapTotal.r, sum.r), g = scale(mapTotal.g, sum.g),
                 b = scale(mapTotal.b, sum.b);
    for (RgbEnergy& e : result)
        e = {e.r * r, e.g * g, e.b * b};
    return result;
}

}  // namespace

double ReachableDiffuseError(const MapResponse& map, std::span<const Direction> directions,
                             std::span<const double> energies, double total) {
    const std::size_t n = directions.size();
    if (n == 0 || energies.size() != n || map.normals.empty())
        return 0.0;
    double diffuseNorm = 0.0, glossyNorm = 0.0;
    for (std::size_t k = 0; k < map.normals.size(); ++k) {
        diffuseNorm += map.diffuse[k] * map.diffuse[k];
        glossyNorm += map.glossy[k] * map.glossy[k];
    }
    if (!(diffuseNorm > 0.0))
        return 0.0;
    // The gradients of the two relative squared errors D^2 = |Ax - d|^2 / |d|^2 and
    // G^2 = |Bx - g|^2 / |g|^2 at the given energies x, without the lights^2 matrices.
    std::vector<double> diffuseGradient(n, 0.0), glossyGradient(n, 0.0);
    std::vector<double> a(n), b(n);
    double diffuseSquares = 0.0;
    for (std::size_t k = 0; k < map.normals.size(); ++k) {
        const Direction& normal = map.normals[k];
        double diffuse = 0.0, glossy = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double cosine = normal.x * directions[i].x + normal.y * directions[i].y +
                                  normal.z * directions[i].z;
            a[i] = std::max(cosine, 0.0);
            b[i] = cosine > kGlossyCutoff ? std::pow(cosine, 32) : 0.0;
            diffuse += a[i] * energies[i];
            glossy += b[i] * energies[i];
        }
        const double diffuseResidual = 2.0 * (diffuse - map.diffuse[k]) / diffuseNorm;
        const double glossyResidual =
            glossyNorm > 0.0 ? 2.0 * (glossy - map.glossy[k]) / glossyNorm : 0.0;
        diffuseSquares += (diffuse - map.diffuse[k]) * (diffuse - map.diffuse[k]);
        for (std::size_t i = 0; i < n; ++i) {
            diffuseGradient[i] += diffuseResidual * a[i];
            glossyGradient[i] += glossyResidual * b[i];
        }
    }
    const double before = diffuseSquares / diffuseNorm;
    // For f = D^2 + w G^2 and any energies y of the total, f(x) - f(y) <= grad f(x).(x - y)
    // <= grad f(x).x - total min_i grad f(x)_i. Energies that keep G^2 at most G(x)^2 lower
    // D^2 by no more than that, whatever w >= 0: the best of a few weights bounds it tightest.
    double gap = std::numeric_limits<double>::infinity();
    for (const double w : {0.0, 0.002, 0.008, 0.03, 0.1, 0.3, 1.0, 3.0, 10.0}) {
        double slope = 0.0, lowest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            const double gradient = diffuseGradient[i] + w * glossyGradient[i];
            slope += gradient * energies[i];
            lowest = std::min(lowest, gradient);
        }
        gap = std::min(gap, std::max(slope - total * lowest, 0.0));
    }
    return std::sqrt(std::max(before - gap, 0.0));
}

EnergyFit FitLightEnergies(const MapResponse& map, const RgbEnergy& mapTotal,
                           std::span<const Direction> directions,
                           std::span<const RgbEnergy> energies, const EnergyFitWeights& weights,
                           const EnergyFitControl& control) {
    EnergyFit fit;
    fit.energies.assign(energies.begin(), energies.end());
    const auto lights = MeterLightsFor(directions, energies);
    fit.before = MeasureFidelity(map, lights);
    fit.after = fit.before;
    if (directions.empty() || directions.size() != energies.size() || map.normals.empty())
        return fit;
    const double total = Luminance(mapTotal);
    if (!(total > 0.0))
        return fit;

    std::vector<double> start(directions.size());
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = std::max(Luminance(energies[i]), 0.0);

    // One rising fraction over the phases: the quick test, then per attempt the equations
    // (the bulk of the time) and their solution.
    double reported = 0.0;
    const auto phase = [&](double from, double to) -> FitStep {
        return [&, from, to](double fraction) {
            if (control.cancelled && control.cancelled()) {
                fit.cancelled = true;
                return false;
            }
            const double whole = from + (to - from) * std::clamp(fraction, 0.0, 1.0);
            if (control.progress && whole > reported) {
                reported = whole;
                control.progress(whole);
            }
            return true;
        };
    };
    if (!phase(0.0, 0.0)(0.0))
        return fit;
    fit.reachableDiffuseError = ReachableDiffuseError(map, directions, start, total);
    if (fit.reachableDiffuseError >= fit.before.diffuseError * (1.0 - kFitSettledFraction)) {
        fit.settled = true;
        phase(0.0, 1.0)(1.0);
        return fit;
    }

    // The columns serve both attempts; the sweeps are the bulk of the time.
    const std::optional<LightColumns> columns = BuildColumns(map, directions, phase(0.01, 0.1));
    if (!columns)
        return fit;
    EnergyFitWeights tried = weights;
    const double spans[2][2] = {{0.1, 0.7}, {0.7, 0.995}};
    for (int attempt = 0; attempt < 2; ++attempt, tried.glossy *= 4.0) {
        const double* span = spans[attempt];
        const std::optional<std::vector<double>> x =
            SolveNonNegative(*columns, map, tried, start, total, phase(span[0], span[1]));
        if (!x)
            return fit;
        std::vector<RgbEnergy> fitted = Colour(*x, energies, mapTotal);
        const FidelityFigures figures = MeasureFidelity(map, MeterLightsFor(directions, fitted));
        if (figures.diffuseError < fit.before.diffuseError &&
            figures.glossyError <= fit.before.glossyError) {
            fit.energies = std::move(fitted);
            fit.after = figures;
            fit.improved = true;
            phase(0.0, 1.0)(1.0);
            return fit;
        }
    }
    phase(0.0, 1.0)(1.0);
    return fit;
}

EnergyFit FitSampleEnergies(const MapResponse& map, const RgbEnergy& mapTotal,
                            const Solution& samples, std::span<const LightEnergy> energies,
                            const EnergyFitWeights& weights, const EnergyFitControl& control) {
    std::vector<Direction> directions;
    std::vector<RgbEnergy> start;
    directions.reserve(samples.size());
    start.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        directions.push_back(PixelToDirection(samples[i].x, samples[i].y));
        start.push_back(i < energies.size() ? energies[i].energy : RgbEnergy{});
    }
    return FitLightEnergies(map, mapTotal, directions, start, weights, control);
}

}  // namespace hv

namespace hv {
namespace {

/// Two unit vectors that span the plane at right angles to `d`.
std::pair<Direction, Direction> TangentBasis(const Direction& d) {
    const Direction axis = std::abs(d.z) < 0.9 ? Direction{0, 0, 1} : Direction{1, 0, 0};
    Direction u{axis.y * d.z - axis.z * d.y, axis.z * d.x - axis.x * d.z,
                axis.x * d.y - axis.y * d.x};
    const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    u = {u.x / length, u.y / length, u.z / length};
    const Direction v{d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
    return {u, v};
}

double Dot(const Direction& a, const Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The weighted squared error of lights (directions d, luminance energies x) against the map,
/// and, when asked, its Gauss-Newton normal equations in the unknowns (x_i, u_i, v_i) per light.
class RefinementProblem {
  public:
    RefinementProblem(const MapResponse& map, double total, const EnergyFitWeights& weights)
        : map_(map), total_(total) {
        double diffuseNorm = 0.0, glossyNorm = 0.0;
        for (std::size_t k = 0; k < map.normals.size(); ++k) {
            diffuseNorm += map.diffuse[k] * map.diffuse[k];
            glossyNorm += map.glossy[k] * map.glossy[k];
        }
        diffuseWeight_ = diffuseNorm > 0.0 ? weights.diffuse / diffuseNorm : 0.0;
        glossyWeight_ = glossyNorm > 0.0 ? weights.glossy / glossyNorm : 0.0;
        totalWeight_ = 1.0 / (total * total);
    }

    double Cost(const std::vector<Direction>& d, const std::vector<double>& x) const {
        double cost = 0.0;
        for (std::size_t k = 0; k < map_.normals.size(); ++k) {
            double diffuse = 0.0, glossy = 0.0;
            for (std::size_t i = 0; i < d.size(); ++i) {
                const double c = Dot(map_.normals[k], d[i]);
                if (c <= 0.0)
                    continue;
                diffuse += x[i] * c;
                if (c > kGlossyCutoff)
                    glossy += x[i] * std::pow(c, 32);
            }
            cost += diffuseWeight_ * (diffuse - map_.diffuse[k]) * (diffuse - map_.diffuse[k]) +
                    glossyWeight_ * (glossy - map_.glossy[k]) * (glossy - map_.glossy[k]);
        }
        const double sum = std::accumulate(x.begin(), x.end(), 0.0);
        return cost + totalWeight_ * (sum - total_) * (sum - total_);
    }

    /// H = J'WJ and b = -J'Wr, with 3 unknowns a light: energy, then the two tangent angles.
    void NormalEquations(const std::vector<Direction>& d, const std::vector<double>& x,
                         std::vector<double>& h, std::vector<double>& b) const {
        const std::size_t n = d.size(), m = 3 * n;
        h.assign(m * m, 0.0);
        b.assign(m, 0.0);
        std::vector<std::pair<Direction, Direction>> bases(n);
        for (std::size_t i = 0; i < n; ++i)
            bases[i] = TangentBasis(d[i]);
        std::vector<std::size_t> index;
        std::vector<double> diffuseRow, glossyRow;
        for (std::size_t k = 0; k < map_.normals.size(); ++k) {
            const Direction& normal = map_.normals[k];
            index.clear();
            diffuseRow.clear();
            glossyRow.clear();
            double diffuse = 0.0, glossy = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                const double c = Dot(normal, d[i]);
                if (c <= 0.0)
                    continue;
                const double nu = Dot(normal, bases[i].first);
                const double nv = Dot(normal, bases[i].second);
                const double lobe = c > kGlossyCutoff ? std::pow(c, 32) : 0.0;
                const double slope = c > kGlossyCutoff ? 32.0 * std::pow(c, 31) : 0.0;
                diffuse += x[i] * c;
                glossy += x[i] * lobe;
                for (std::size_t p = 0; p < 3; ++p)
                    index.push_back(3 * i + p);
                diffuseRow.insert(diffuseRow.end(), {c, x[i] * nu, x[i] * nv});
                glossyRow.insert(glossyRow.end(), {lobe, x[i] * slope * nu, x[i] * slope * nv});
            }
            AddRow(index, diffuseRow, diffuse - map_.diffuse[k], diffuseWeight_, h, b, m);
            if (glossyWeight_ > 0.0 && glossy > 0.0)
                AddRow(index, glossyRow, glossy - map_.glossy[k], glossyWeight_, h, b, m);
        }
        // The total energy's row: d(sum x)/dx_i = 1.
        index.clear();
        diffuseRow.clear();
        for (std::size_t i = 0; i < n; ++i) {
            index.push_back(3 * i);
            diffuseRow.push_back(1.0);
        }
        AddRow(index, diffuseRow, std::accumulate(x.begin(), x.end(), 0.0) - total_, totalWeight_,
               h, b, m);
    }

  private:
    static void AddRow(const std::vector<std::size_t>& index, const std::vector<double>& row,
                       double residual, double weight, std::vector<double>& h,
                       std::vector<double>& b, std::size_t m) {
        for (std::size_t p = 0; p < index.size(); ++p) {
            if (row[p] == 0.0)
                continue;
            const double wp = weight * row[p];
            b[index[p]] -= wp * residual;
            double* line = h.data() + index[p] * m;
            for (std::size_t q = 0; q < index.size(); ++q)
                line[index[q]] += wp * row[q];
        }
    }

    const MapResponse& map_;
    double total_;
    double diffuseWeight_ = 0.0, glossyWeight_ = 0.0, totalWeight_ = 0.0;
};

/// Solves the symmetric positive definite system a z = b in place (Cholesky); false when it is
/// not positive definite.
bool SolveCholesky(std::vector<double> a, std::vector<double>& b, std::size_t m) {
    for (std::size_t j = 0; j < m; ++j) {
        double diagonal = a[j * m + j];
        for (std::size_t k = 0; k < j; ++k)
            diagonal -= a[j * m + k] * a[j * m + k];
        if (!(diagonal > 0.0))
            return false;
        diagonal = std::sqrt(diagonal);
        a[j * m + j] = diagonal;
        for (std::size_t i = j + 1; i < m; ++i) {
            double value = a[i * m + j];
            for (std::size_t k = 0; k < j; ++k)
                value -= a[i * m + k] * a[j * m + k];
            a[i * m + j] = value / diagonal;
        }
    }
    for (std::size_t i = 0; i < m; ++i) {
        double value = b[i];
        for (std::size_t k = 0; k < i; ++k)
            value -= a[i * m + k] * b[k];
        b[i] = value / a[i * m + i];
    }
    for (std::size_t i = m; i-- > 0;) {
        double value = b[i];
        for (std::size_t k = i + 1; k < m; ++k)
            value -= a[k * m + i] * b[k];
        b[i] = value / a[i * m + i];
    }
    return true;
}

}  // namespace

LightRefinement RefineLights(const MapResponse& map, const RgbEnergy& mapTotal,
                             std::span<const Direction> directions,
                             std::span<const RgbEnergy> energies, const EnergyFitWeights& weights,
                             int iterations) {
    LightRefinement result;
    result.directions.assign(directions.begin(), directions.end());
    result.energies.assign(energies.begin(), energies.end());
    result.before = MeasureFidelity(map, MeterLightsFor(directions, energies));
    result.after = result.before;
    const std::size_t n = directions.size();
    const double total = Luminance(mapTotal);
    if (n == 0 || n != energies.size() || n > kMaxRefinedLights || map.normals.empty() ||
        !(total > 0.0))
        return result;

    const EnergyFit fit = FitLightEnergies(map, mapTotal, directions, energies, weights);
    std::vector<Direction> d(directions.begin(), directions.end());
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = Luminance(fit.energies[i]);

    const RefinementProblem problem(map, total, weights);
    double cost = problem.Cost(d, x);
    double damping = 1e-3;
    std::vector<double> h, b;
    const std::size_t m = 3 * n;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        problem.NormalEquations(d, x, h, b);
        bool stepped = false;
        for (int attempt = 0; attempt < 8 && !stepped; ++attempt, damping *= 4.0) {
            std::vector<double> damped = h;
            for (std::size_t p = 0; p < m; ++p)
                damped[p * m + p] += damping * std::max(h[p * m + p], 1e-300) + 1e-300;
            std::vector<double> step = b;
            if (!SolveCholesky(damped, step, m))
                continue;
            std::vector<Direction> nextD(n);
            std::vector<double> nextX(n);
            for (std::size_t i = 0; i < n; ++i) {
                nextX[i] = std::max(x[i] + step[3 * i], 0.0);
                const auto [u, v] = TangentBasis(d[i]);
                Direction moved{d[i].x + step[3 * i + 1] * u.x + step[3 * i + 2] * v.x,
                                d[i].y + step[3 * i + 1] * u.y + step[3 * i + 2] * v.y,
                                d[i].z + step[3 * i + 1] * u.z + step[3 * i + 2] * v.z};
                const double length = std::sqrt(Dot(moved, moved));
                nextD[i] = {moved.x / length, moved.y / length, moved.z / length};
            }
            const double nextCost = problem.Cost(nextD, nextX);
            if (nextCost < cost) {
                d.swap(nextD);
                x.swap(nextX);
                cost = nextCost;
                damping /= 16.0;  // undoes this attempt's growth and relaxes a step further
                stepped = true;
            }
        }
        if (!stepped)
            break;
    }

    const double sum = std::accumulate(x.begin(), x.end(), 0.0);
    if (sum > 0.0)
        for (double& value : x)
            value *= total / sum;
    std::vector<RgbEnergy> refined = Colour(x, fit.energies, mapTotal);
    const FidelityFigures figures = MeasureFidelity(map, MeterLightsFor(d, refined));
    if (figures.diffuseError < result.before.diffuseError &&
        figures.glossyError <= result.before.glossyError) {
        result.directions = std::move(d);
        result.energies = std::move(refined);
        result.after = figures;
        result.improved = true;
    }
    return result;
}

}  // namespace hv
