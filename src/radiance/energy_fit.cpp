#include "radiance/energy_fit.h"

#include <algorithm>
#include <cmath>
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

/// The quadratic f(x) = x'Qx/2 - c'x (+ const) whose minimum over x is the weighted relative
/// least-squares fit of the lights' luminance energies x to the map's responses.
struct NormalEquations {
    std::size_t n = 0;
    std::vector<double> q;  ///< n x n, row-major, symmetric
    std::vector<double> c;
    double constant = 0.0;  ///< the objective's value at x = 0, so f(x) is the objective itself

    double Objective(const std::vector<double>& x) const {
        double value = constant;
        for (std::size_t i = 0; i < n; ++i) {
            const double* row = q.data() + i * n;
            const double qx = std::inner_product(row, row + n, x.begin(), 0.0);
            value += 0.5 * x[i] * qx - c[i] * x[i];
        }
        return value;
    }

    void Gradient(const std::vector<double>& x, std::vector<double>& gradient) const {
        for (std::size_t i = 0; i < n; ++i) {
            const double* row = q.data() + i * n;
            gradient[i] = std::inner_product(row, row + n, x.begin(), 0.0) - c[i];
        }
    }
};

/// Reports a phase's fraction done and asks whether to stop; true: go on.
using FitStep = std::function<bool(double)>;

/// The normal equations; nothing when `step` asked to stop (it hears each normal done).
std::optional<NormalEquations> BuildNormalEquations(const MapResponse& map,
                                                    std::span<const Direction> directions,
                                                    const EnergyFitWeights& weights,
                                                    const FitStep& step) {
    const std::size_t n = directions.size();
    double diffuseNorm = 0.0, glossyNorm = 0.0;
    for (std::size_t k = 0; k < map.normals.size(); ++k) {
        diffuseNorm += map.diffuse[k] * map.diffuse[k];
        glossyNorm += map.glossy[k] * map.glossy[k];
    }
    const double alpha = diffuseNorm > 0.0 ? 2.0 * weights.diffuse / diffuseNorm : 0.0;
    const double beta = glossyNorm > 0.0 ? 2.0 * weights.glossy / glossyNorm : 0.0;

    // Rank-one updates per normal, in floats: 4,000 terms of like sign, far more precise than
    // the fit needs, and twice the speed of doubles.
    std::vector<float> q(n * n, 0.0f);
    std::vector<double> c(n, 0.0);
    std::vector<float> a(n), g(n);
    std::vector<std::size_t> lit;
    lit.reserve(n);
    for (std::size_t k = 0; k < map.normals.size(); ++k) {
        if (!step(double(k) / double(map.normals.size())))
            return std::nullopt;
        const Direction& normal = map.normals[k];
        lit.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const double cosine = normal.x * directions[i].x + normal.y * directions[i].y +
                                  normal.z * directions[i].z;
            a[i] = static_cast<float>(std::max(cosine, 0.0));
            g[i] = cosine > kGlossyCutoff ? static_cast<float>(std::pow(cosine, 32)) : 0.0f;
            if (cosine > 0.0)
                lit.push_back(i);
            c[i] += alpha * map.diffuse[k] * a[i] + beta * map.glossy[k] * g[i];
        }
        for (const std::size_t i : lit) {
            const float ai = static_cast<float>(alpha) * a[i];
            const float gi = static_cast<float>(beta) * g[i];
            float* row = q.data() + i * n;
            // The upper triangle only; the lower one is its mirror.
            if (gi == 0.0f) {
                for (std::size_t j = i; j < n; ++j)
                    row[j] += ai * a[j];
            } else {
                for (std::size_t j = i; j < n; ++j)
                    row[j] += ai * a[j] + gi * g[j];
            }
        }
    }
    NormalEquations equations;
    equations.n = n;
    equations.q.resize(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j)
            equations.q[i * n + j] = equations.q[j * n + i] = q[i * n + j];
    equations.c = std::move(c);
    equations.constant = (alpha * diffuseNorm + beta * glossyNorm) / 2.0;
    return equations;
}

/// Minimises the quadratic over x >= 0 by cyclic coordinate descent from `start` (each step
/// solves for one energy exactly and updates the gradient in O(n)), with the total energy held
/// at `total` by a penalty of the same relative weight as the lobes, then met exactly by a last
/// scale. Converges on these well-posed problems in tens to hundreds of sweeps of O(n^2).
/// Nothing when `step` asked to stop; it hears after each sweep how far the sweeps have come
/// (by the sweeps run and by how close the largest change is to the end test).
std::optional<std::vector<double>> SolveNonNegative(NormalEquations equations,
                                                    std::vector<double> x, double total,
                                                    const FitStep& step) {
    const std::size_t n = equations.n;
    // Penalty (sum x / total - 1)^2: adds 2/total^2 to every entry of Q and 2/total to c.
    const double penalty = 2.0 / (total * total);
    for (double& entry : equations.q)
        entry += penalty;
    for (double& entry : equations.c)
        entry += penalty * total;

    for (double& value : x)
        value = std::max(value, 0.0);
    std::vector<double> gradient(n);
    equations.Gradient(x, gradient);
    const int maxSweeps = 2000;
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        double largestChange = 0.0;
        double largest = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double* row = equations.q.data() + i * n;
            const double diagonal = row[i];
            if (!(diagonal > 0.0))
                continue;
            const double next = std::max(x[i] - gradient[i] / diagonal, 0.0);
            const double change = next - x[i];
            if (change == 0.0)
                continue;
            x[i] = next;
            for (std::size_t j = 0; j < n; ++j)
                gradient[j] += change * row[j];
            largestChange = std::max(largestChange, std::abs(change));
            largest = std::max(largest, next);
        }
        if (largestChange <= 1e-9 * largest)
            break;
        // The change falls from about the energies' size to 1e-9 of it: nine decades.
        const double decades =
            largest > 0.0 && largestChange > 0.0 ? std::log10(largest / largestChange) / 9.0 : 1.0;
        if (!step(std::max(double(sweep + 1) / maxSweeps, std::clamp(decades, 0.0, 1.0))))
            return std::nullopt;
    }
    const double sum = std::accumulate(x.begin(), x.end(), 0.0);
    if (sum > 0.0)
        for (double& value : x)
            value *= total / sum;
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

    EnergyFitWeights tried = weights;
    const double spans[2][3] = {{0.01, 0.6, 0.8}, {0.8, 0.97, 0.995}};
    for (int attempt = 0; attempt < 2; ++attempt, tried.glossy *= 4.0) {
        const double* span = spans[attempt];
        std::optional<NormalEquations> equations =
            BuildNormalEquations(map, directions, tried, phase(span[0], span[1]));
        if (!equations)
            return fit;
        const std::optional<std::vector<double>> x =
            SolveNonNegative(std::move(*equations), start, total, phase(span[1], span[2]));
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
