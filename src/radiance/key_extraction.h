#pragma once

#include <cstdint>
#include <optional>

#include "core/dome_map.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_map.h"

namespace hv {

/// Key lights: the few compact sources of a map (the sun, lamps, small windows) taken out as
/// lights of their own, and the rest of the map kept as the environment, the residual.
///
/// Detection. The map is cut into blocks of W / 256 pixels a side (at least 1); each block's mean
/// luminance, and the background at a pixel is the median of the means of the 5 x 5 blocks around
/// its own (longitude wraps; rows stop at the poles): about 7 degrees, so that a source up to a
/// few degrees across does not count as its own background. A pixel whose luminance exceeds
/// kKeyContrast times its background (and at least kKeyContrast thousandths of the map's mean
/// luminance, so that a black sky still has a background) belongs to a source. Such pixels are
/// joined into sources by their eight neighbours, across the seam of longitude and, at a pole,
/// with the pixel half a turn round it. Sources are ranked by their luminance energy above the
/// background.
///
/// Size and energy. Each key takes its source's pixels widened by a margin (a third of the
/// source's radius, at least two pixels, wider in longitude towards the poles), so that the
/// soft rim of a sun goes with the sun. Those pixels are filled from the sky around them
/// (residual_fill.h), which makes the residual; the key's energy is the map's energy over its
/// pixels less the residual's there (each channel, in doubles, never below 0: where the fill
/// would exceed the map in a channel, the fill is scaled down to meet it). So the keys' energies
/// and the residual's add up to the map's exactly, to the rounding of double sums. The key's
/// direction is the energy centroid of that light above the residual, its angular diameter that
/// of the even disc with the same spread (light_sizes.h, measured at the map's own resolution, so
/// a 0.53 degree sun on a 4096-wide map comes out at about 0.5 degrees, not a pixel's size).

/// The range of the number of keys asked for, and how many a run without a count takes at most.
inline constexpr int kMinKeys = 1;
inline constexpr int kMaxKeys = 16;
inline constexpr int kDefaultMaxKeys = 8;
/// Without a count, every source holding at least this share of the map's luminance energy above
/// its background is a key (at most kDefaultMaxKeys).
inline constexpr double kKeyShareWithoutCount = 0.02;
/// With a count, sources below this share are left in the residual all the same: specks of noise
/// make no key lights.
inline constexpr double kMinKeyShare = 0.001;
/// How many times its background a pixel must be to belong to a source.
inline constexpr double kKeyContrast = 4.0;

/// One key light.
struct KeyLight {
    Direction direction;         ///< unit vector, the dome map's axes (Z to the zenith)
    RgbEnergy energy;            ///< radiance x solid angle above the residual, per channel
    double solidAngle = 0.0;     ///< steradians of the key's pixels
    double angularRadius = 0.0;  ///< radians: the even disc with the same spread
    std::int64_t pixels = 0;     ///< how many pixels of the map the key took
};

/// What ExtractKeys hands back; the map it was given has become the residual.
struct KeyExtraction {
    std::vector<KeyLight> keys;  ///< the most energetic first
    RgbEnergy mapEnergy;         ///< the map's energy before (MapEnergy)
    RgbEnergy residualEnergy;    ///< the residual's energy (MapEnergy of it)
};

/// Finds the `count` most energetic compact sources of `map` (kMinKeys ... kMaxKeys; nullopt:
/// every source above kKeyShareWithoutCount, at most kDefaultMaxKeys) and turns `map` into the
/// residual in place (no second copy of a large map): keys' energies + residual energy = the
/// map's energy in each channel. Works on a full dome only; a half dome, an empty map or a map
/// without compact sources gives no keys and leaves the map as it was. Deterministic.
KeyExtraction ExtractKeys(RadianceMap& map, std::optional<int> count);

}  // namespace hv
