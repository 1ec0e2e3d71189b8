#pragma once

#include <optional>
#include <string_view>

#include "core/dome_map.h"
#include "radiance/radiance_map.h"

namespace hv {

/// How the energy-balanced samplers (and the relaxation and Voronoi cells of their solutions)
/// treat the horizon of a full dome. Most scenes stand on a floor, which hides everything below
/// the horizon: a light whose cell spans the horizon carries ground light up into the sky, or
/// sky light down under the floor, and a floor cannot hide just the part of a light that came
/// from below.
enum class Horizon {
    /// Cells may span the horizon: the cuts go wherever the sampler finds best.
    Free,
    /// Every cell lies wholly above or wholly below the horizon, so a floor hides whole lights.
    Split,
};

/// The default of the batch command and of the window. A floor is the common case, and the
/// split costs the unfloored figure little (see docs/radiance.md).
inline constexpr Horizon kDefaultHorizon = Horizon::Split;

/// The first row of `map` below the horizon: the rows above it have their centres at or above
/// the horizon (polar angle pi/2 or less), the rows from it on below. (height + 1) / 2 for a
/// full dome (the middle row of an odd height, centred on the horizon, counts as above); the
/// height itself for a half dome or any map that is no full dome (nothing lies below).
inline int HorizonRow(const RadianceMap& map) {
    return map.IsFullDome() ? (map.Height() + 1) / 2 : map.Height();
}

/// Whether a unit direction (Z to the zenith) points below the horizon. A direction on the
/// horizon itself counts as above, as the middle row of HorizonRow does; "on" allows for
/// rounding (|z| up to 1e-9, far below the 1e-4 a pixel's centre lies off the horizon on the
/// largest map), so the light of a cell of that middle row alone keeps to its cell's side.
inline bool BelowHorizon(const Direction& direction) {
    return direction.z < -1e-9;
}

/// "split" or "free": the batch command's and the settings file's words.
inline std::string_view HorizonName(Horizon horizon) {
    return horizon == Horizon::Split ? "split" : "free";
}

/// The horizon of "split" or "free" (lower case only); empty for any other text.
inline std::optional<Horizon> ParseHorizon(std::string_view text) {
    if (text == "split")
        return Horizon::Split;
    if (text == "free")
        return Horizon::Free;
    return std::nullopt;
}

}  // namespace hv
