#pragma once

#include <span>
#include <vector>

#include "core/dome_map.h"
#include "radiance/direction_moments.h"
#include "radiance/map_region.h"
#include "radiance/radiance_map.h"

namespace hv {

/// How large a light is: the size of the even disc whose light is spread as the core of its
/// cell's light is.
///
/// Spread. For light of luminance energy E = sum L dw and first moment m = sum L w dw (w the unit
/// direction), the energy-weighted mean of 1 - cos(theta) about the light's centre m / |m| is
/// 1 - |m| / E. An even disc of angular radius r has exactly (1 - cos r) / 2 on the sphere, so the
/// disc with the same spread has r = acos(2 |m| / E - 1) (SpreadRadius). For small discs this is
/// the planar rule, the energy-weighted mean of theta^2 equal to r^2 / 2. The exact form is used
/// because it adds up: m is a plain sum over pixels and over the parts of a pixel, so the map
/// carries each pixel's share at the image's resolution (RadianceMap::EnergyCentres) and any set
/// of pixels has its spread. Nothing is wider than a hemisphere: |m| / E at or below 1/2 (an
/// evenly lit hemisphere) gives r = pi / 2.
///
/// Core. A spread is ruled by its far light: 6 % of dim sky spread over a cell outweighs a sun
/// that holds the rest, and the sun's light would come out a few degrees wide. So the size is
/// that of the cell's core (CoreSpreadRadius): starting from the whole cell, the light within
/// one and a half radii of the centre gives the next centre and radius, as long as that light
/// holds at least half of the cell's; it stops when nothing more is left out or the radius
/// settles. An evenly lit disc, rectangle, lune or Voronoi cell lies within about 1.3 of its
/// radii of its centre (a square's corners at 1.22), so a cell of even or smoothly varying sky
/// keeps its whole spread; a compact source that holds most of its cell's light gets its own
/// size; one that holds less than half leaves a broad size.
///
/// The spread is measured about the light's own centre (at the image's resolution), not about the
/// light's direction as placed, which the sample grid rounds.

/// The luminance energy of some light (luminance x steradians) and its first moment (the same
/// times the unit direction, summed).
struct SpreadSums {
    Direction moment;
    double energy = 0.0;

    SpreadSums& operator+=(const SpreadSums& other) {
        moment.x += other.moment.x;
        moment.y += other.moment.y;
        moment.z += other.moment.z;
        energy += other.energy;
        return *this;
    }
};

/// The largest size: the disc radius (radians) of a hemisphere.
inline constexpr double kMaxSpreadRadius = 1.5707963267948966;

/// The angular radius (radians, 0 ... pi / 2) of the even disc with the spread of `sums`; 0 for
/// no energy.
double SpreadRadius(const SpreadSums& sums);

/// The radius of the core of light made of `pieces` (each a pixel's light), as above: at most
/// the spread radius of all of it. 0 for no energy.
double CoreSpreadRadius(std::span<const SpreadSums> pieces);

/// The light of a radiance map's pixels at the map's finest detail: the map's energy centres
/// where it has them, else each pixel taken as evenly lit.
class PixelMoments {
  public:
    explicit PixelMoments(const RadianceMap& map);

    /// The light of pixel (x, y) of luminance `luminance` (radiance units).
    SpreadSums Light(int x, int y, double luminance) const {
        const auto ux = static_cast<std::size_t>(x);
        const auto uy = static_cast<std::size_t>(y);
        const Direction area = Area(ux, uy);
        const double energy = luminance * solidAngle_[uy];
        SpreadSums light{{luminance * area.x, luminance * area.y, luminance * area.z}, energy};
        if (!centres_.empty()) {
            const float* offset =
                centres_.data() + (uy * static_cast<std::size_t>(width_) + ux) * 3;
            light.moment.x += energy * offset[0];
            light.moment.y += energy * offset[1];
            light.moment.z += energy * offset[2];
        }
        return light;
    }

    /// The pixel's area as if it were lit with luminance 1: its solid angle and its moment, for
    /// cells without light, whose size is their shape's.
    SpreadSums EvenLight(int x, int y) const {
        const auto uy = static_cast<std::size_t>(y);
        return {Area(static_cast<std::size_t>(x), uy), solidAngle_[uy]};
    }

  private:
    Direction Area(std::size_t x, std::size_t y) const {
        const LongitudeFactors& column = columns_[x];
        const PolarFactors& row = rows_[y];
        return {column.x * row.horizontal, column.y * row.horizontal, column.z * row.vertical};
    }

    int width_;
    std::vector<LongitudeFactors> columns_;
    std::vector<PolarFactors> rows_;
    std::vector<double> solidAngle_;
    std::span<const float> centres_;
};

/// The core radius of each region (in the map's pixels, clipped to it), in order.
std::vector<double> RegionSpreadRadii(const RadianceMap& map, std::span<const MapRegion> regions);

/// The core radius of each cell when pixel i of `map` (row-major) belongs to cell cells[i]
/// (0 ... cellCount - 1; others are left out).
std::vector<double> CellSpreadRadii(const RadianceMap& map, std::span<const int> cells,
                                    int cellCount);

}  // namespace hv
