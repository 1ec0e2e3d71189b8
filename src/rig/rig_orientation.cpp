/*
 * Moves directions between the dome map's frame and the frames rigs are written in, and spells and
 * reads frame names. OrientDirection first turns about Z by rotationDegrees, then reorders and
 * negates axes for the frame; UnorientDirection undoes the axis change first and then turns back
 * by the negated angle, so the two invert each other.
 */
#include "rig/rig_orientation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace hv {
namespace {

// Menu order; leaving OldYUp out means ParseRigFrame can never return it.
constexpr std::array<RigFrame, 3> kChoosable = {RigFrame::Blender, RigFrame::Usd, RigFrame::Map};

// Counter-clockwise in x–y: 90 degrees takes (1, 0, 0) to about (0, 1, 0), and z is unchanged.
Direction RotateAboutZ(const Direction& d, double degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::span<const RigFrame> ChoosableRigFrames() {
    return kChoosable;
}

Direction OrientDirection(const Direction& domeDirection, const RigOrientation& orientation) {
    const Direction d = RotateAboutZ(domeDirection, orientation.rotationDegrees);
    switch (orientation.frame) {
        case RigFrame::Blender:
            return {d.x, -d.y, d.z};
        case RigFrame::Usd:
            return {-d.y, d.z, d.x};
        case RigFrame::Map:
            return d;
        case RigFrame::OldYUp:
            return {d.x, d.z, -d.y};
    }
    // Reached only for a value outside the enumerators.
    return d;
}

Direction UnorientDirection(const Direction& exportedDirection, const RigOrientation& orientation) {
    const Direction& e = exportedDirection;
    Direction dome = e;
    switch (orientation.frame) {
        case RigFrame::Blender:
            dome = {e.x, -e.y, e.z};
            break;
        case RigFrame::Usd:
            // Inverts Usd's (-y, z, x): the dome's x is e.z, y is -e.x and z is e.y.
            dome = {e.z, -e.x, e.y};
            break;
        case RigFrame::Map:
            break;
        case RigFrame::OldYUp:
            // Inverts OldYUp's (x, z, -y).
            dome = {e.x, -e.z, e.y};
            break;
    }
    return RotateAboutZ(dome, -orientation.rotationDegrees);
}

std::string_view RigFrameName(RigFrame frame) {
    switch (frame) {
        case RigFrame::Blender:
            return "blender";
        case RigFrame::Usd:
            return "usd";
        case RigFrame::Map:
            return "map";
        case RigFrame::OldYUp:
            return "old-y-up";
    }
    return "blender";
}

std::optional<RigFrame> ParseRigFrame(std::string_view name) {
    // "USD" matches usd, but "old-y-up" gives nullopt because it is not choosable.
    const std::string lower = Lower(name);
    for (const RigFrame frame : kChoosable)
        if (lower == RigFrameName(frame))
            return frame;
    return std::nullopt;
}

std::string_view UpAxisName(RigFrame frame) {
    // OldYUp also reports "Y", which is what version 1 files wrote for it.
    return frame == RigFrame::Usd || frame == RigFrame::OldYUp ? "Y" : "Z";
}

std::optional<RigFrame> RigFrameOfUpAxis(std::string_view upAxis) {
    const std::string lower = Lower(upAxis);
    // Case-insensitive, unlike RigFrameOfVersion1UpAxis, which accepts only "Z" and "Y" exactly.
    if (lower == "z")
        return RigFrame::Blender;
    if (lower == "y")
        return RigFrame::Usd;
    return std::nullopt;
}

std::optional<RigFrame> RigFrameOfVersion1UpAxis(std::string_view upAxis) {
    if (upAxis == "Z")
        return RigFrame::Map;
    if (upAxis == "Y")
        return RigFrame::OldYUp;
    return std::nullopt;
}

}  // namespace hv
