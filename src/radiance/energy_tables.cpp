#include "radiance/energy_tables.h"

#include <algorithm>

#include "radiance/map_geometry.h"

namespace hv {

EnergyTables::EnergyTables(const RadianceMap& map, bool withDirections,
                           std::vector<double>& storage)
    : width_(map.Empty() ? 0 : map.Width()),
      height_(map.Empty() ? 0 : map.Height()),
      stride_(withDirections ? 4 : 1) {
    const auto cells = static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1);
    // Every cell is written below, so storage that is already large enough is not cleared.
    if (storage.size() < cells * stride_)
        storage.resize(cells * stride_);
    double* table = storage.data();
    table_ = table;
    const std::size_t rowLength = static_cast<std::size_t>(width_ + 1) * stride_;
    std::fill(table, table + rowLength, 0.0);  // row 0: nothing above
    if (map.Empty())
        return;

    const MapGeometry geometry(map);
    const std::span<const float> values = map.Values();
    for (int y = 0; y < height_; ++y) {
        const auto uy = static_cast<std::size_t>(y);
        const double omega = geometry.solidAngle[uy];
        const double sinPolar = geometry.sinPolar[uy];
        const double cosPolar = geometry.cosPolar[uy];
        const float* row = values.data() + uy * static_cast<std::size_t>(width_) * 3;
        const double* above = table + uy * rowLength;
        double* here = table + (uy + 1) * rowLength;
        std::fill(here, here + stride_, 0.0);  // column 0: nothing to the left
        if (stride_ == 1) {
            double running = 0.0;
            for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
                running +=
                    (0.2126 * row[x * 3] + 0.7152 * row[x * 3 + 1] + 0.0722 * row[x * 3 + 2]) *
                    omega;
                here[x + 1] = running + above[x + 1];
            }
            continue;
        }
        double e = 0.0, dx = 0.0, dy = 0.0, dz = 0.0;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
            const double energy =
                (0.2126 * row[x * 3] + 0.7152 * row[x * 3 + 1] + 0.0722 * row[x * 3 + 2]) * omega;
            const double horizontal = energy * sinPolar;
            e += energy;
            dx += horizontal * geometry.cosLon[x];
            dy += horizontal * geometry.sinLon[x];
            dz += energy * cosPolar;
            double* cell = here + (x + 1) * 4;
            const double* up = above + (x + 1) * 4;
            cell[0] = e + up[0];
            cell[1] = dx + up[1];
            cell[2] = dy + up[2];
            cell[3] = dz + up[3];
        }
    }
}

}  // namespace hv
