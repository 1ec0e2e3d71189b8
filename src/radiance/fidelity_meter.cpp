#include "radiance/fidelity_meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "radiance/horizon.h"
#include "radiance/map_geometry.h"

namespace hv {
namespace {

/// The map's side of the glossy lobe leaves out directions with n.w at or below this: there the
/// lobe is at most 2^-32 of its peak, far below what the figures resolve.
constexpr double kGlossyCutoff = 0.5;

double GlossyLobe(double cosine) {
    double t = cosine * cosine;  // ^2
    t *= t;                      // ^4
    t *= t;                      // ^8
    t *= t;                      // ^16
    return t * t;                // ^32
}

/// Per-row prefix sums over the columns of a map: the luminance energy L dw and its products
/// with the cosine and sine of the columns' longitudes, so that any run of columns of a row
/// sums in O(1).
struct RowPrefixSums {
    RowPrefixSums(const RadianceMap& map, const MapGeometry& geometry)
        : stride(static_cast<std::size_t>(map.Width()) + 1) {
        const std::size_t size = stride * static_cast<std::size_t>(map.Height());
        energy.assign(size, 0.0);
        energyCos.assign(size, 0.0);
        energySin.assign(size, 0.0);
        rowEnergy.assign(static_cast<std::size_t>(map.Height() * map.Width()), 0.0);
        const std::span<const float> values = map.Values();
        for (int y = 0; y < map.Height(); ++y) {
            const auto uy = static_cast<std::size_t>(y);
            const double omega = geometry.solidAngle[uy];
            const float* row = values.data() + uy * static_cast<std::size_t>(map.Width()) * 3;
            const std::size_t base = uy * stride;
            for (int x = 0; x < map.Width(); ++x) {
                const auto ux = static_cast<std::size_t>(x);
                const double e =
                    (0.2126 * row[ux * 3] + 0.7152 * row[ux * 3 + 1] + 0.0722 * row[ux * 3 + 2]) *
                    omega;
                rowEnergy[uy * static_cast<std::size_t>(map.Width()) + ux] = e;
                energy[base + ux + 1] = energy[base + ux] + e;
                energyCos[base + ux + 1] = energyCos[base + ux] + e * geometry.cosLon[ux];
                energySin[base + ux + 1] = energySin[base + ux] + e * geometry.sinLon[ux];
            }
        }
    }

    std::size_t stride;
    std::vector<double> energy, energyCos, energySin;
    std::vector<double> rowEnergy;  ///< L dw of every pixel, row-major
};

/// The columns of one row where a + b cos(lon - azimuth) > threshold: a run of columns
/// [first, last] taken modulo the width (first may be negative, last may reach past the width).
struct ColumnRun {
    bool any = false;
    int first = 0;
    int last = -1;
};

class RowCosine {
  public:
    RowCosine(const MapGeometry& geometry, const Direction& normal)
        : geometry_(geometry),
          horizontal_(std::hypot(normal.x, normal.y)),
          azimuth_(std::atan2(normal.y, normal.x)),
          normal_(normal) {}

    /// n.w at the centre of pixel (x, y); x may lie outside [0, width).
    double At(int x, int y) const {
        const auto ux = static_cast<std::size_t>(Wrap(x));
        const auto uy = static_cast<std::size_t>(y);
        return normal_.z * geometry_.cosPolar[uy] +
               geometry_.sinPolar[uy] *
                   (normal_.x * geometry_.cosLon[ux] + normal_.y * geometry_.sinLon[ux]);
    }

    int Wrap(int x) const {
        const int w = geometry_.width;
        return ((x % w) + w) % w;
    }

    /// The columns of row y where n.w > threshold. n.w = a + b cos(lon - azimuth) is largest at
    /// the normal's azimuth and falls off symmetrically, so the set is one run round the row;
    /// its ends come from acos and are then checked pixel by pixel against the exact value.
    ColumnRun Run(int y, double threshold) const {
        const auto uy = static_cast<std::size_t>(y);
        const double a = normal_.z * geometry_.cosPolar[uy];
        const double b = horizontal_ * geometry_.sinPolar[uy];
        const int w = geometry_.width;
        if (a + b <= threshold)
            return {};
        if (a - b > threshold)
            return {true, 0, w - 1};
        const double halfWidth = std::acos(std::clamp((threshold - a) / b, -1.0, 1.0));
        // Column centres lie at (x + 0.5) step - pi.
        const double centre = (azimuth_ + std::numbers::pi) / geometry_.step - 0.5;
        const double reach = halfWidth / geometry_.step;
        int first = static_cast<int>(std::ceil(centre - reach));
        int last = static_cast<int>(std::floor(centre + reach));
        while (last >= first && At(first, y) <= threshold)
            ++first;
        while (first - 1 > last - w && At(first - 1, y) > threshold)
            --first;
        while (last >= first && At(last, y) <= threshold)
            --last;
        while (last + 1 < first + w && At(last + 1, y) > threshold)
            ++last;
        if (last < first)
            return {};
        return {true, first, last};
    }

  private:
    const MapGeometry& geometry_;
    double horizontal_;
    double azimuth_;
    Direction normal_;
};

/// Calls f(begin, end) for the runs of real columns [begin, end) that make up `run`.
template <typename F>
void ForEachPiece(const ColumnRun& run, int width, F f) {
    int first = run.first;
    int last = run.last;
    if (last - first + 1 >= width) {
        f(0, width);
        return;
    }
    const int shift = ((first % width) + width) % width - first;
    first += shift;
    last += shift;
    if (last < width) {
        f(first, last + 1);
    } else {
        f(first, width);
        f(0, last - width + 1);
    }
}

/// ||a - b|| / ||b|| with the conventions of FidelityFigures.
double RelativeError(const std::vector<double>& truth, const std::vector<double>& estimate,
                     double scale) {
    double difference = 0.0;
    double norm = 0.0;
    double estimateNorm = 0.0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        const double d = scale * estimate[i] - truth[i];
        difference += d * d;
        norm += truth[i] * truth[i];
        estimateNorm += estimate[i] * estimate[i];
    }
    if (norm <= 0.0)
        return estimateNorm * scale * scale > 0.0 ? 1.0 : 0.0;
    return std::sqrt(difference / norm);
}

double BestScale(const std::vector<double>& truth, const std::vector<double>& estimate) {
    double cross = 0.0;
    double square = 0.0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        cross += truth[i] * estimate[i];
        square += estimate[i] * estimate[i];
    }
    return square > 0.0 ? cross / square : 1.0;
}

/// The floor figure: the diffuse response of the lights above the horizon against the map's
/// floor response. In doubles, light by light; it runs once a measurement, on the diffuse lobe
/// alone.
double FloorDiffuseError(const MapResponse& map, std::span<const MeterLight> lights) {
    const std::size_t normalCount = map.normals.size();
    const std::vector<double>& truth =
        map.floorDiffuse.size() == normalCount ? map.floorDiffuse : map.diffuse;
    std::vector<double> floor(normalCount, 0.0);
    for (const MeterLight& light : lights) {
        if (BelowHorizon(light.direction))
            continue;
        const Direction& d = light.direction;
        for (std::size_t k = 0; k < normalCount; ++k) {
            const Direction& n = map.normals[k];
            const double c = n.x * d.x + n.y * d.y + n.z * d.z;
            floor[k] += light.energy * 0.5 * (c + std::fabs(c));
        }
    }
    return RelativeError(truth, floor, 1.0);
}

}  // namespace

std::vector<Direction> FibonacciNormals(int count) {
    std::vector<Direction> normals;
    if (count < 1)
        return normals;
    normals.reserve(static_cast<std::size_t>(count));
    const double goldenAngle = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int k = 0; k < count; ++k) {
        const double z = 1.0 - (2.0 * k + 1.0) / count;
        const double radius = std::sqrt(std::max(0.0, 1.0 - z * z));
        const double azimuth = goldenAngle * k;
        normals.push_back({radius * std::cos(azimuth), radius * std::sin(azimuth), z});
    }
    return normals;
}

MapResponse ComputeMapResponse(const RadianceMap& map, int normalCount) {
    return ComputeMapResponse(map, FibonacciNormals(normalCount));
}

MapResponse ComputeMapResponse(const RadianceMap& map, std::vector<Direction> normals) {
    MapResponse response;
    response.normals = std::move(normals);
    response.diffuse.assign(response.normals.size(), 0.0);
    response.glossy.assign(response.normals.size(), 0.0);
    response.floorDiffuse.assign(response.normals.size(), 0.0);
    if (map.Empty())
        return response;
    // The rows above the horizon come first, so the floor's sum is the diffuse sum as it
    // stands when the loop over the rows reaches the horizon.
    const int horizonRow = HorizonRow(map);

    const MapGeometry geometry(map);
    const RowPrefixSums sums(map, geometry);
    const int width = map.Width();
    for (int y = 0; y < map.Height(); ++y) {
        const auto uy = static_cast<std::size_t>(y);
        const std::size_t end = uy * sums.stride + static_cast<std::size_t>(width);
        const double sinPolar = geometry.sinPolar[uy];
        response.meanDirection.x += sinPolar * sums.energyCos[end];
        response.meanDirection.y += sinPolar * sums.energySin[end];
        response.meanDirection.z += geometry.cosPolar[uy] * sums.energy[end];
        response.energy += sums.energy[end];
    }

    for (std::size_t k = 0; k < response.normals.size(); ++k) {
        const Direction& n = response.normals[k];
        const RowCosine cosine(geometry, n);
        double diffuse = 0.0;
        double glossy = 0.0;
        for (int y = 0; y < map.Height(); ++y) {
            if (y == horizonRow)
                response.floorDiffuse[k] = diffuse;
            const auto uy = static_cast<std::size_t>(y);
            // Diffuse: n.w = a + sinPolar (nx cosLon + ny sinLon) is linear in the per-column
            // factors, so the sum over the lit run is three prefix-sum differences: exactly the
            // pixel-by-pixel sum, in O(1) a row.
            const ColumnRun lit = cosine.Run(y, 0.0);
            if (!lit.any)
                continue;
            const double a = n.z * geometry.cosPolar[uy];
            const double bx = n.x * geometry.sinPolar[uy];
            const double by = n.y * geometry.sinPolar[uy];
            const std::size_t base = uy * sums.stride;
            ForEachPiece(lit, width, [&](int begin, int end) {
                const std::size_t b0 = base + static_cast<std::size_t>(begin);
                const std::size_t b1 = base + static_cast<std::size_t>(end);
                diffuse += a * (sums.energy[b1] - sums.energy[b0]) +
                           bx * (sums.energyCos[b1] - sums.energyCos[b0]) +
                           by * (sums.energySin[b1] - sums.energySin[b0]);
            });
            const ColumnRun lobe = cosine.Run(y, kGlossyCutoff);
            if (!lobe.any)
                continue;
            const double* energy = &sums.rowEnergy[uy * static_cast<std::size_t>(width)];
            const double* cosLon = geometry.cosLon.data();
            const double* sinLon = geometry.sinLon.data();
            ForEachPiece(lobe, width, [&](int begin, int end) {
                double sum = 0.0;
                for (int x = begin; x < end; ++x) {
                    const double t = a + bx * cosLon[x] + by * sinLon[x];
                    sum += energy[x] * GlossyLobe(t);
                }
                glossy += sum;
            });
        }
        response.diffuse[k] = diffuse;
        response.glossy[k] = glossy;
        if (horizonRow >= map.Height())
            response.floorDiffuse[k] = diffuse;
    }
    return response;
}

std::vector<MeterLight> MeterLightsOf(std::span<const Sample> samples,
                                      std::span<const LightEnergy> energies) {
    const std::size_t count = std::min(samples.size(), energies.size());
    std::vector<MeterLight> lights;
    lights.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        lights.push_back(
            {PixelToDirection(samples[i].x, samples[i].y), Luminance(energies[i].energy)});
    }
    return lights;
}

FidelityFigures MeasureFidelity(const MapResponse& map, std::span<const MeterLight> lights) {
    // Light by light, each adding its lobes to every normal: the inner loop runs over the
    // normals, an element-wise update that vectorises without reordering any sum.
    const std::size_t normalCount = map.normals.size();
    std::vector<float> nx(normalCount), ny(normalCount), nz(normalCount);
    for (std::size_t k = 0; k < normalCount; ++k) {
        nx[k] = static_cast<float>(map.normals[k].x);
        ny[k] = static_cast<float>(map.normals[k].y);
        nz[k] = static_cast<float>(map.normals[k].z);
    }
    std::vector<float> diffuseSum(normalCount, 0.0f);
    std::vector<float> glossySum(normalCount, 0.0f);
    // The sums run in floats, whose range a map near the float maximum (3.4e38) overflows: past
    // 2^64 the energies go in divided by a power of two that brings the largest below 1, and the
    // sums come out multiplied by it. Below that, 32,768 lights cannot reach the float maximum,
    // and the figures of every ordinary map stay what they were to the last bit.
    double largest = 0.0;
    for (const MeterLight& light : lights) {
        largest = std::max(largest, std::abs(light.energy));
    }
    int exponent = 0;
    if (std::isfinite(largest) && largest > 0x1p64) {
        (void)std::frexp(largest, &exponent);
    }
    Direction mean;
    double lightEnergy = 0.0;
    for (const MeterLight& light : lights) {
        mean.x += light.energy * light.direction.x;
        mean.y += light.energy * light.direction.y;
        mean.z += light.energy * light.direction.z;
        lightEnergy += std::abs(light.energy);
        const auto dx = static_cast<float>(light.direction.x);
        const auto dy = static_cast<float>(light.direction.y);
        const auto dz = static_cast<float>(light.direction.z);
        const auto energy = static_cast<float>(std::ldexp(light.energy, -exponent));
        float* diffuse = diffuseSum.data();
        float* glossy = glossySum.data();
        for (std::size_t k = 0; k < normalCount; ++k) {
            const float c = nx[k] * dx + ny[k] * dy + nz[k] * dz;
            // Arithmetic instead of branches, so the loop vectorises: (c + |c|) / 2 is exactly
            // max(c, 0). The lobe is not cut off at n.w = 1/2 as on the map's side: what that
            // leaves out is below 2^-32 of a light's energy, under the floats' own rounding.
            const float lit = 0.5f * (c + std::fabs(c));
            float t = lit * lit;
            t *= t;
            t *= t;
            t *= t;
            t *= t;
            diffuse[k] += energy * lit;
            glossy[k] += energy * t;
        }
    }
    std::vector<double> diffuse(diffuseSum.begin(), diffuseSum.end());
    std::vector<double> glossy(glossySum.begin(), glossySum.end());
    for (std::size_t k = 0; k < normalCount; ++k) {
        diffuse[k] = std::ldexp(diffuse[k], exponent);
        glossy[k] = std::ldexp(glossy[k], exponent);
    }

    FidelityFigures figures;
    figures.diffuseError = RelativeError(map.diffuse, diffuse, 1.0);
    figures.diffuseScale = BestScale(map.diffuse, diffuse);
    figures.diffuseScaledError = RelativeError(map.diffuse, diffuse, figures.diffuseScale);
    figures.glossyError = RelativeError(map.glossy, glossy, 1.0);
    figures.glossyScale = BestScale(map.glossy, glossy);
    figures.glossyScaledError = RelativeError(map.glossy, glossy, figures.glossyScale);
    figures.floorDiffuseError = FloorDiffuseError(map, lights);

    const Direction& m = map.meanDirection;
    const double mapLength = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    const double lightLength = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z);
    // A mean shorter than this share of the energy is rounding noise of a balanced light (a
    // uniform sphere): it has no direction.
    constexpr double kNoMean = 1e-9;
    if (mapLength > kNoMean * map.energy && lightLength > kNoMean * lightEnergy &&
        lightLength > 0.0) {
        // atan2 of |a x b| and a.b keeps small angles accurate.
        const double cx = m.y * mean.z - m.z * mean.y;
        const double cy = m.z * mean.x - m.x * mean.z;
        const double cz = m.x * mean.y - m.y * mean.x;
        figures.meanDirectionError = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz),
                                                m.x * mean.x + m.y * mean.y + m.z * mean.z);
    }
    return figures;
}

}  // namespace hv
