#pragma once

#include <array>
#include <cstddef>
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

/// What the tables' pass over a map notes on the way for a caller that asks (one pass over the
/// map instead of two): each row's sums and its brightest pixel's energy.
struct TableSurvey {
    /// Per row: the sums over its pixels of L dw times 1, w.x, w.y, w.z, cos^2 lon and
    /// cos lon sin lon (w the pixel centre's unit direction, lon its longitude).
    std::vector<std::array<double, 6>> rows;
    /// Per row: the largest L dw of its pixels (0 for a black row).
    std::vector<double> brightest;
};

/// Summed-area tables of the energy moments of a map: any rectangle's moments in O(1). The
/// directional moments cost three quarters of the memory (32 bytes a pixel in all: 64 MB for a
/// 2048 x 1024 map), so they are kept only when asked for; without them Sum gives x = y = z = 0.
class EnergyTables {
  public:
    /// Builds the tables in `storage`, which keeps its memory for the next tables: a caller
    /// that samples again and again spares the system's handing out of fresh pages each time.
    /// With directions, `survey` (may be null) gets the row sums and peaks as well.
    EnergyTables(const RadianceMap& map, bool withDirections, std::vector<double>& storage,
                 TableSurvey* survey = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// The moments of the pixels of `region` (which must lie inside the map).
    EnergyMoments Sum(const MapRegion& region) const {
        const double* a = At(region.x0, region.y0);
        const double* b = At(region.x1, region.y0);
        const double* c = At(region.x0, region.y1);
        const double* d = At(region.x1, region.y1);
        EnergyMoments m;
        m.e = d[0] - c[0] - b[0] + a[0];
        if (stride_ == 4) {
            m.x = d[1] - c[1] - b[1] + a[1];
            m.y = d[2] - c[2] - b[2] + a[2];
            m.z = d[3] - c[3] - b[3] + a[3];
        }
        return m;
    }

  private:
    /// The moments of columns [0, x) and rows [0, y).
    const double* At(int x, int y) const {
        return table_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) +
                         static_cast<std::size_t>(x)) *
                            stride_;
    }

    int width_ = 0;
    int height_ = 0;
    std::size_t stride_ = 1;         ///< doubles a cell: 1 (energy) or 4 (energy and direction)
    const double* table_ = nullptr;  ///< in the caller's storage
};

}  // namespace hv
