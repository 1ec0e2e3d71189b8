/*
 * Sums a radiance map's light, as radiance times each pixel's solid angle in doubles, over the
 * whole map, over the spherical Voronoi cells of a solution's samples, or over given regions. For
 * Voronoi cells, the samples become directions in nearest-direction trees, and each pixel centre
 * is given to its nearest sample. Each row's solid angle comes from MapGeometry. The pixel-to-cell
 * labels are kept so that CellSpreadRadii can measure each cell's angular radius after the
 * energies are summed.
 */
#include "radiance/light_energies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/dome_map.h"
#include "radiance/light_sizes.h"
#include "radiance/map_geometry.h"
#include "radiance/nearest_direction.h"
#include "radiance/region_sums.h"

namespace hv {

double CapAngularRadius(double solidAngle) {
    const double fullCircle = 2.0 * std::numbers::pi;
    // This inverts the cap area 2 pi (1 - cos r). The clamp keeps acos defined for solid angles
    // below 0 or above 4 pi; for example, 2 pi steradians gives cos 0 and a radius of pi / 2.
    const double cosRadius = std::clamp(1.0 - solidAngle / fullCircle, -1.0, 1.0);
    return std::acos(cosRadius);
}

RgbEnergy MapEnergy(const RadianceMap& map) {
    const std::vector<RegionSums> whole =
        SumRegions(map, std::vector<MapRegion>{{0, 0, map.Width(), map.Height()}});
    // An empty result gives zero energy rather than reading past the end.
    return whole.empty() ? RgbEnergy{} : whole.front().energy;
}

std::vector<LightEnergy> VoronoiLightEnergies(const RadianceMap& map,
                                              std::span<const Sample> samples) {
    return VoronoiLightEnergies(map, samples, Horizon::Free);
}

std::vector<LightEnergy> VoronoiLightEnergies(const RadianceMap& map,
                                              std::span<const Sample> samples, Horizon horizon) {
    if (map.Empty() || samples.empty())
        return {};
    std::vector<Direction> directions;
    directions.reserve(samples.size());
    for (const Sample& sample : samples) {
        directions.push_back(PixelToDirection(sample.x, sample.y));
    }
    const NearestDirection nearest(directions);
    // With the split, each side has a tree of its own samples; `sideIndex` takes a side's
    // answer back to the solution's order.
    std::vector<Direction> sideDirections[2];
    std::vector<std::size_t> sideIndex[2];
    // Horizon::Free sets the row to Height, so no pixel is below it and the split trees stay
    // empty.
    const int horizonRow = horizon == Horizon::Split ? HorizonRow(map) : map.Height();
    if (horizonRow < map.Height()) {
        for (std::size_t i = 0; i < directions.size(); ++i) {
            const int side = BelowHorizon(directions[i]) ? 1 : 0;
            sideDirections[side].push_back(directions[i]);
            sideIndex[side].push_back(i);
        }
    }
    const NearestDirection upper(sideDirections[0]);
    const NearestDirection lower(sideDirections[1]);
    const MapGeometry geometry(map);
    std::vector<LightEnergy> lights(samples.size());
    std::vector<int> cells(static_cast<std::size_t>(map.Width()) * map.Height());
    const std::span<const float> values = map.Values();
    for (int y = 0; y < map.Height(); ++y) {
        const double omega = geometry.solidAngle[static_cast<std::size_t>(y)];
        const float* row = values.data() + static_cast<std::size_t>(y) * map.Width() * 3;
        int* rowCells = cells.data() + static_cast<std::size_t>(y) * map.Width();
        const int side = y < horizonRow ? 0 : 1;
        const NearestDirection& own = side == 0 ? upper : lower;
        // A side with no samples is not `sided`, so its pixels fall back to the tree of all
        // samples.
        const bool sided = horizonRow < map.Height() && !sideIndex[side].empty();
        for (int x = 0; x < map.Width(); ++x) {
            const Direction centre = geometry.PixelCentre(x, y);
            const int cell =
                sided ? static_cast<int>(
                            sideIndex[side][static_cast<std::size_t>(own.Nearest(centre))])
                      : nearest.Nearest(centre);
            rowCells[x] = cell;
            LightEnergy& light = lights[static_cast<std::size_t>(cell)];
            // Every pixel of the row shares `omega`. Floats are multiplied into doubles, so the
            // cells' sums add up to MapEnergy.
            light.energy += {row[x * 3] * omega, row[x * 3 + 1] * omega, row[x * 3 + 2] * omega};
            light.solidAngle += omega;
        }
    }
    const std::vector<double> radii = CellSpreadRadii(map, cells, static_cast<int>(lights.size()));
    for (std::size_t i = 0; i < lights.size(); ++i) {
        lights[i].angularRadius = radii[i];
    }
    return lights;
}

std::vector<LightEnergy> RegionLightEnergies(const RadianceMap& map,
                                             std::span<const MapRegion> regions) {
    const std::vector<RegionSums> sums = SumRegions(map, regions);
    const std::vector<double> radii = RegionSpreadRadii(map, regions);
    std::vector<LightEnergy> lights;
    lights.reserve(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) {
        // The lights keep the order of `regions`, and radii[i] belongs to sums[i].
        lights.push_back({sums[i].energy, sums[i].solidAngle, radii[i]});
    }
    return lights;
}

}  // namespace hv
