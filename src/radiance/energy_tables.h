#pragma once

#include <vector>

#include "radiance/map_region.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The luminance energy of some pixels and its first moment: e = sum of L dw (L the Rec. 709
/// luminance, dw the pixel's solid angle) and (x, y, z) = sum of L dw times the pixel centre's
/// unit direction.
struct EnergyMoments {
    double e = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    EnergyMoments operator-(const EnergyMoments& o) const {
        return {e - o.e, x - o.x, y - o.y, z - o.z};
    }
    EnergyMoments operator+(const EnergyMoments& o) const {
        return {e + o.e, x + o.x, y + o.y, z + o.z};
    }

    /// The energy-weighted spread of the directions about their mean: sum of L dw |w - m|^2 with
    /// m the energy-weighted mean of the unit vectors w, which is e - |(x, y, z)|^2 / e since
    /// |w| = 1. For small regions it is the energy-weighted angular variance in radians^2.
    double Variance() const {
        if (e <= 0.0)
            return 0.0;
        const double spread = e - (x * x + y * y + z * z) / e;
        return spread > 0.0 ? spread : 0.0;
    }
};

/// Summed-area tables of the energy moments of a map: any rectangle's moments in O(1).
class EnergyTables {
  public:
    explicit EnergyTables(const RadianceMap& map);

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// The moments of the pixels of `region` (which must lie inside the map).
    EnergyMoments Sum(const MapRegion& region) const {
        return At(region.x1, region.y1) - At(region.x0, region.y1) - At(region.x1, region.y0) +
               At(region.x0, region.y0);
    }

  private:
    /// The moments of columns [0, x) and rows [0, y).
    const EnergyMoments& At(int x, int y) const {
        return table_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) +
                      static_cast<std::size_t>(x)];
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<EnergyMoments> table_;
};

}  // namespace hv
