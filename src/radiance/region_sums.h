#pragma once

#include <span>
#include <vector>

#include "core/dome_map.h"
#include "radiance/light_energies.h"
#include "radiance/map_region.h"
#include "radiance/radiance_map.h"

namespace hv {

/// Everything a light needs from its region, summed pixel by pixel in doubles: the energy per
/// channel, the luminance energy's first moment (sum of L dw times the pixel centre's unit
/// direction) and the solid angle.
struct RegionSums {
    RgbEnergy energy;
    Direction moment;
    double solidAngle = 0.0;
};

/// The sums of each region, clipped to the map. One pass over the regions' pixels.
std::vector<RegionSums> SumRegions(const RadianceMap& map, std::span<const MapRegion> regions);

}  // namespace hv
