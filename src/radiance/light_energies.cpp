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
    const double cosRadius = std::clamp(1.0 - solidAngle / fullCircle, -1.0, 1.0);
    return std::acos(cosRadius);
}

RgbEnergy MapEnergy(const RadianceMap& map) {
    const std::vector<RegionSums> whole =
        SumRegions(map, std::vector<MapRegion>{{0, 0, map.Width(), map.Height()}});
    return whole.empty() ? RgbEnergy{} : whole.front().energy;
}

std::vector<LightEnergy> VoronoiLightEnergies(const RadianceMap& map,
                                              std::span<const Sample> samples) {
    if (map.Empty() || samples.empty())
        return {};
    std::vector<Direction> directions;
    directions.reserve(samples.size());
    for (const Sample& sample : samples) {
        directions.push_back(PixelToDirection(sample.x, sample.y));
    }
    const NearestDirection nearest(directions);
    const MapGeometry geometry(map);
    std::vector<LightEnergy> lights(samples.size());
    std::vector<int> cells(static_cast<std::size_t>(map.Width()) * map.Height());
    const std::span<const float> values = map.Values();
    for (int y = 0; y < map.Height(); ++y) {
        const double omega = geometry.solidAngle[static_cast<std::size_t>(y)];
        const float* row = values.data() + static_cast<std::size_t>(y) * map.Width() * 3;
        int* rowCells = cells.data() + static_cast<std::size_t>(y) * map.Width();
        for (int x = 0; x < map.Width(); ++x) {
            const int cell = nearest.Nearest(geometry.PixelCentre(x, y));
            rowCells[x] = cell;
            LightEnergy& light = lights[static_cast<std::size_t>(cell)];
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
        lights.push_back({sums[i].energy, sums[i].solidAngle, radii[i]});
    }
    return lights;
}

}  // namespace hv
