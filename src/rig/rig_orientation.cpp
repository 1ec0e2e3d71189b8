#include "rig/rig_orientation.h"

#include <cmath>
#include <numbers>

namespace hv {
namespace {

Direction RotateAboutZ(const Direction& d, double degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
}

}  // namespace

Direction OrientDirection(const Direction& domeDirection, const RigOrientation& orientation) {
    const Direction turned = RotateAboutZ(domeDirection, orientation.rotationDegrees);
    if (orientation.up == UpAxis::Y)
        return {turned.x, turned.z, -turned.y};
    return turned;
}

Direction UnorientDirection(const Direction& exportedDirection, const RigOrientation& orientation) {
    Direction dome = exportedDirection;
    if (orientation.up == UpAxis::Y)
        dome = {exportedDirection.x, -exportedDirection.z, exportedDirection.y};
    return RotateAboutZ(dome, -orientation.rotationDegrees);
}

std::string_view UpAxisName(UpAxis up) {
    return up == UpAxis::Y ? "Y" : "Z";
}

std::optional<UpAxis> ParseUpAxis(std::string_view name) {
    if (name == "Z")
        return UpAxis::Z;
    if (name == "Y")
        return UpAxis::Y;
    return std::nullopt;
}

}  // namespace hv
