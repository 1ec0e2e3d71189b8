#pragma once

#include <span>
#include <vector>

#include "core/sample.h"
#include "radiance/horizon.h"
#include "radiance/map_region.h"
#include "radiance/radiance_map.h"

namespace hv {

/// Energy per colour channel: radiance x solid angle summed over some pixels (radiance units x
/// steradians). Doubles, so that the energies of a partition add up to the map's total.
struct RgbEnergy {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    RgbEnergy& operator+=(const RgbEnergy& other) {
        r += other.r;
        g += other.g;
        b += other.b;
        return *this;
    }
    friend bool operator==(const RgbEnergy&, const RgbEnergy&) = default;
};

/// Rec. 709 luminance of an energy.
inline double Luminance(const RgbEnergy& e) {
    return 0.2126 * e.r + 0.7152 * e.g + 0.0722 * e.b;
}

/// What one light stands for: the energy of its cell, the cell's solid angle (steradians) and
/// the light's size for area-light export: the angular radius (radians, 0 ... pi / 2) of the disc
/// of even radiance whose light is spread as the cell's light is (light_sizes.h), measured at the
/// resolution of the image the map was reduced from where the map carries it. A compact source
/// gets its own size, a patch of sky a broad one.
struct LightEnergy {
    RgbEnergy energy;
    double solidAngle = 0.0;
    double angularRadius = 0.0;
};

/// How a light's cell is chosen.
enum class CellRule {
    /// The region the energy-balanced sampler cut for the light.
    Region,
    /// The spherical Voronoi cell: every pixel goes to the sample nearest to its centre by angle
    /// (ties to the lower index). The default for solutions that did not come from such a
    /// sampler.
    Voronoi,
};

/// The radius (radians, 0 ... pi) of a spherical cap of `solidAngle` steradians: the cap of
/// radius r has 2 pi (1 - cos r). (The size lights had before their spread was measured; kept
/// for what wants a cell's extent alone.)
double CapAngularRadius(double solidAngle);

/// The sum of radiance x solid angle over the whole map, in doubles (the reference the light
/// energies add up to).
RgbEnergy MapEnergy(const RadianceMap& map);

/// The energy of each sample's spherical Voronoi cell on `map`, in the solution's order.
/// Samples are in the 600-pixel dome coordinates of the wrapper image (whatever the map's
/// width); locked samples count like any other. Every pixel belongs to exactly one cell, so the
/// energies add up to MapEnergy(map) (up to the rounding of double sums). Empty for an empty
/// map or solution.
std::vector<LightEnergy> VoronoiLightEnergies(const RadianceMap& map,
                                              std::span<const Sample> samples);

/// The same with a choice of horizon (horizon.h). Horizon::Free is the function above. With
/// Horizon::Split every pixel goes to the nearest sample on its own side of the horizon (pixels
/// from HorizonRow on to the samples whose direction is BelowHorizon, the others to the rest),
/// so no cell spans the horizon, as for the solution of a split sampling; the pixels of a side
/// without samples go to the nearest sample of all.
std::vector<LightEnergy> VoronoiLightEnergies(const RadianceMap& map,
                                              std::span<const Sample> samples, Horizon horizon);

/// The energy of each region on `map` (regions in the map's pixels, clipped to the map). For a
/// partition of the map, as the energy-balanced samplers cut, the energies add up to
/// MapEnergy(map).
std::vector<LightEnergy> RegionLightEnergies(const RadianceMap& map,
                                             std::span<const MapRegion> regions);

}  // namespace hv
