#include <string>

#include "rig/rig_formats.h"
#include "rig/rig_text_numbers.h"

namespace hv {

std::string RigCsvText(const LightRig& rig) {
    std::string text =
        "index,direction_x,direction_y,direction_z,energy_r,energy_g,energy_b,solid_angle,"
        "angular_diameter,locked,frame\n";
    // Every line names the frame of its direction, so that a line copied on its own, or a
    // file read by a program that keeps no header, still says how to read it.
    const std::string frame = "," + std::string(RigFrameName(rig.orientation.frame)) + "\n";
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
    }
    return text;
}

}  // namespace hv
