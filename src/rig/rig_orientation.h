#pragma once

#include <optional>
#include <string_view>

#include "core/dome_map.h"

namespace hv {

/// Which axis of the exported scene points to the zenith.
enum class UpAxis {
    /// The dome map's own axes: Z to the zenith, X towards the map's centre column, Y a quarter
    /// turn east of it (the ".5am" convention).
    Z,
    /// Y to the zenith (USD's default, and most animation packages'): the dome map's (x, y, z)
    /// becomes (x, z, -y), a right-handed frame with X kept.
    Y,
};

/// How a rig's directions are turned for a renderer: first the map turns about the zenith by
/// `rotationDegrees` (counter-clockwise seen from above, in the dome map's frame), then the axes
/// are renamed for the up axis.
struct RigOrientation {
    UpAxis up = UpAxis::Z;
    double rotationDegrees = 0.0;

    friend bool operator==(const RigOrientation&, const RigOrientation&) = default;
};

/// A dome-map direction in the exported frame of `orientation`.
Direction OrientDirection(const Direction& domeDirection, const RigOrientation& orientation);

/// The inverse of OrientDirection: an exported direction back in the dome map's frame.
Direction UnorientDirection(const Direction& exportedDirection, const RigOrientation& orientation);

/// "Z" or "Y", as the rig files spell them; ParseUpAxis reads them back (nullopt otherwise).
std::string_view UpAxisName(UpAxis up);
std::optional<UpAxis> ParseUpAxis(std::string_view name);

}  // namespace hv
