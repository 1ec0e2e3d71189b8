#include <algorithm>
#include <string>

#include "rig/rig_formats.h"
#include "rig/rig_text_numbers.h"

namespace hv {

std::string RigCsvText(const LightRig& rig) {
    // A rig with key lights says each light's role in a last column, after every column a
    // reader of older rigs knows; rigs of cells alone keep the columns they always had.
    const bool roles = rig.residual.has_value() ||
                       std::any_of(rig.lights.begin(), rig.lights.end(), [](const RigLight& light) {
                           return light.role == LightRole::Key;
                       });
    std::string text =
        "index,direction_x,direction_y,direction_z,energy_r,energy_g,energy_b,solid_angle,"
        "angular_diameter,locked,frame";
    text += roles ? ",role\n" : "\n";
    // Every line names the frame of its direction, so that a line copied on its own, or a
    // file read by a program that keeps no header, still says how to read it.
    const std::string frame = "," + std::string(RigFrameName(rig.orientation.frame));
    for (const RigLight& light : rig.lights) {
        const Direction d = OrientDirection(light.direction, rig.orientation);
        text += std::to_string(light.sampleIndex);
        for (const double value : {d.x, d.y, d.z, light.energy.r, light.energy.g, light.energy.b,
                                   light.solidAngle, light.angularDiameter}) {
            text += ',';
            text += ExactNumberText(value);
        }
        text += light.locked ? ",true" : ",false";
        text += frame;
        text += roles ? "," + std::string(LightRoleName(light.role)) + "\n" : "\n";
    }
    return text;
}

}  // namespace hv
