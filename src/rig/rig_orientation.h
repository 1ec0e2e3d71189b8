#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/dome_map.h"

namespace hv {

/// The frame a rig's directions are written in: the axes under which a renderer, given the
/// same latitude-longitude image as its environment, shows each pixel. A direction d of the
/// dome map's own frame (Z to the zenith, column 300 along +X, column 450 along +Y; see
/// dome_map.h) becomes, in each frame:
enum class RigFrame {
    /// Blender / Cycles (Z up), whose equirectangular lookup is u = 0.5 - atan2(y, x) / 2pi,
    /// v = 0.5 + asin(z) / pi (v = 1 at the top row): (d.x, -d.y, d.z). Longitude runs the
    /// other way round from the dome map's, so this is a mirror image, not a turn.
    Blender,
    /// USD (Y up): the OpenEXR latitude-longitude convention that UsdLux DomeLight follows
    /// (the first column at longitude +pi, the last at -pi, longitude 0 along +Z, +pi/2 along
    /// +X, +Y to the zenith): (-d.y, d.z, d.x).
    Usd,
    /// The dome map's own frame, the ".5am" file's: d unchanged.
    Map,
    /// Read only: the "Y up" preset of rig files of format version 1, (d.x, d.z, -d.y). No
    /// renderer shows a map this way; it is kept so that those files import where they were.
    OldYUp,
};

/// How a rig's directions are turned for a renderer: first the map turns about the zenith by
/// `rotationDegrees` (counter-clockwise seen from above in the dome map's frame, from column
/// 300 towards column 450), then the direction is taken into the frame.
struct RigOrientation {
    RigFrame frame = RigFrame::Blender;
    double rotationDegrees = 0.0;

    friend bool operator==(const RigOrientation&, const RigOrientation&) = default;
};

/// The frame a rig takes when nobody chose one: Blender's, the renderer the rigs are checked
/// against.
inline constexpr RigFrame kDefaultRigFrame = RigFrame::Blender;

/// The frames a user may choose, in the order menus list them (OldYUp is not among them).
std::span<const RigFrame> ChoosableRigFrames();

/// A dome-map direction in the exported frame of `orientation`.
Direction OrientDirection(const Direction& domeDirection, const RigOrientation& orientation);

/// The inverse of OrientDirection: an exported direction back in the dome map's frame.
Direction UnorientDirection(const Direction& exportedDirection, const RigOrientation& orientation);

/// "blender", "usd", "map" (and "old-y-up"), as files, options and settings spell them;
/// ParseRigFrame reads back the choosable ones, without regard to case (nullopt otherwise).
std::string_view RigFrameName(RigFrame frame);
std::optional<RigFrame> ParseRigFrame(std::string_view name);

/// "Z" or "Y": the frame's axis to the zenith.
std::string_view UpAxisName(RigFrame frame);

/// The frame an up axis of older settings and scripts ("z"/"Z", "y"/"Y") stands for: the
/// renderer family it was chosen for, Z up Blender and Y up USD. Old rigs in either were the
/// mirror image of the map, which no rotation mends; the frames put the lights right.
std::optional<RigFrame> RigFrameOfUpAxis(std::string_view upAxis);

/// The frame of a version 1 rig file's "upAxis": "Z" the map's own frame, "Y" OldYUp, so that
/// its directions read back exactly where they were written.
std::optional<RigFrame> RigFrameOfVersion1UpAxis(std::string_view upAxis);

}  // namespace hv
