#include "radiance/energy_tables.h"

#include "radiance/map_geometry.h"

namespace hv {

EnergyTables::EnergyTables(const RadianceMap& map) : width_(map.Width()), height_(map.Height()) {
    if (map.Empty()) {
        width_ = height_ = 0;
        table_.assign(1, {});
        return;
    }
    const MapGeometry geometry(map);
    const auto stride = static_cast<std::size_t>(width_ + 1);
    table_.assign(stride * static_cast<std::size_t>(height_ + 1), {});
    const std::span<const float> values = map.Values();
    for (int y = 0; y < height_; ++y) {
        const auto uy = static_cast<std::size_t>(y);
        const double omega = geometry.solidAngle[uy];
        const double sinPolar = geometry.sinPolar[uy];
        const double cosPolar = geometry.cosPolar[uy];
        const float* row = values.data() + uy * static_cast<std::size_t>(width_) * 3;
        const EnergyMoments* above = &table_[uy * stride];
        EnergyMoments* here = &table_[(uy + 1) * stride];
        EnergyMoments running;
        for (int x = 0; x < width_; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            const double e =
                (0.2126 * row[ux * 3] + 0.7152 * row[ux * 3 + 1] + 0.0722 * row[ux * 3 + 2]) *
                omega;
            const double horizontal = e * sinPolar;
            running.e += e;
            running.x += horizontal * geometry.cosLon[ux];
            running.y += horizontal * geometry.sinLon[ux];
            running.z += e * cosPolar;
            here[ux + 1] = running + above[ux + 1];
        }
    }
}

}  // namespace hv
