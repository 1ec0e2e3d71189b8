#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/dome_map.h"
#include "core/sample.h"
#include "radiance/horizon.h"
#include "radiance/light_energies.h"
#include "radiance/map_region.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The two energy-balanced samplers of the radiance road. Both cut the map into rectangular
/// regions on summed-area tables of luminance x solid angle, one region per light, and put each
/// light at its region's energy centroid (the normalised energy-weighted sum of the pixels' unit
/// directions) with the region's energy.
enum class EnergySampler {
    /// Median cut (Debevec 2005): the region holding the most energy splits next, across its
    /// longest side measured on the sphere, at the energy median.
    MedianCut,
    /// Variance minimisation (Viriyothai & Debevec 2009): the region with the largest
    /// energy-weighted angular variance splits next, at the cut (either direction, any position)
    /// that leaves the smallest summed variance of the two halves.
    VarianceMinimisation,
};

/// The range and default of the number of lights.
inline constexpr int kMinEnergyLights = 1;
inline constexpr int kMaxEnergyLights = 4096;
inline constexpr int kDefaultEnergyLights = 64;

/// One light of an energy-balanced sampler.
struct EnergyLight {
    Direction direction;  ///< unit vector, the dome map's axes (Z to the zenith)
    LightEnergy energy;   ///< the region's energy, solid angle and cap radius
    MapRegion region;     ///< the region of the map, in the map's pixels
};

/// What a sampler run hands back.
struct EnergySampling {
    /// The lights in the order the regions were cut (a region's two halves take its place and
    /// the end of the list); exactly the count asked for unless the map has fewer pixels. Empty
    /// when the map is empty or the count is below kMinEnergyLights.
    std::vector<EnergyLight> lights;
    /// The lights as the solution's samples, in the same order: positions in 600-pixel dome
    /// coordinates (fractions kept, so PixelToDirection gives back the light's direction), clamped
    /// into the wrapper image of the map's dome (600 x 300 full, 600 x 150 half), unlocked.
    Solution samples;
    /// The regions alone, in the same order, for RegionLightEnergies.
    std::vector<MapRegion> regions;
    /// Whether every region lies wholly above or wholly below the horizon because the run was
    /// asked to split there (Horizon::Split on a full dome). False for a free run, a half dome,
    /// and a single light on a map lit on both sides of the horizon.
    bool horizonSplit = false;
};

/// The memory an energy-balanced sampler works in: its summed-area tables, 8 (median cut) or
/// 32 (variance minimisation) bytes a map pixel. A caller that samples again and again (the
/// window, a benchmark) keeps one and hands it to every run, which spares the system handing
/// out and clearing fresh pages each time (on a 2048 x 1024 map that costs more than the
/// sampling); it holds the memory of the largest run until it goes.
class EnergySamplerScratch {
  public:
    std::vector<double>& Tables() { return tables_; }

  private:
    std::vector<double> tables_;
};

/// Runs `sampler` for `count` lights on `map` (any width; a full dome W x W/2 or a half dome
/// W x W/4). The count is limited to kMinEnergyLights ... kMaxEnergyLights. Deterministic: no
/// random draws.
EnergySampling SampleByEnergy(const RadianceMap& map, EnergySampler sampler, int count,
                              EnergySamplerScratch* scratch = nullptr);

/// The same with a choice of horizon. Horizon::Free is the run above. Horizon::Split, on a full
/// dome, starts from the two halves above and below the horizon (HorizonRow) instead of the
/// whole map, as if the first cut fell there, and then splits as the sampler always does, so the
/// sampler's order shares the lights between the halves: every region lies wholly on one side.
/// Variance minimisation counts the spread above the horizon 1 + E / E_above times in that
/// order (E the map's luminance energy), so that its lights serve a floor as well as the whole
/// map; it also splits a cell round a compact source it holds with a quarter to three fifths
/// of its light first (a sun near the horizon then gets a light, and a size, of its own), and
/// places its lights within their cells for the irradiance with and without a floor
/// (PlaceLightsForIrradiance; a light on a compact source stays on it). Median cut keeps its own
/// order and so its lights' equal energies, at their centroids. A half that holds energy keeps at
/// least one light; a half without energy gets none (the regions then cover the lit half only;
/// their energies still add up to the map's). One light on a map lit on both sides takes the whole
/// map, as a free run's does. On a half dome there is nothing below the horizon and the choice
/// makes no difference.
EnergySampling SampleByEnergy(const RadianceMap& map, EnergySampler sampler, int count,
                              Horizon horizon, EnergySamplerScratch* scratch = nullptr);

/// The sample (600-pixel dome coordinates, clamped into the wrapper image of `fullDome`) whose
/// direction is `direction`. The inverse of the dome map's PixelToDirection away from the clamp.
Sample DirectionToSample(const Direction& direction, bool fullDome);

/// The window's and the batch's texts for the two samplers, after the pattern of the other
/// samplers' notices.
std::string_view SamplerName(EnergySampler sampler);  ///< "median cut", "variance minimisation"
std::string_view SamplerCompletedNotice(
    EnergySampler sampler);  ///< "Median-cut sampling completed"
std::string_view SamplerFailedNotice(EnergySampler sampler);

}  // namespace hv
