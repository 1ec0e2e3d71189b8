#include <cmath>
#include <cstdio>
#include <string>

#include "rig/rig_formats.h"
#include "rig/rig_text_numbers.h"

namespace hv {
namespace {

/// A unit quaternion (w, x, y, z) that turns +Z onto `d` (a unit vector). A DistantLight shines
/// along its local -Z, so this orientation makes it shine along -d: from the light's direction
/// towards the scene.
struct Quaternion {
    double w, x, y, z;
};

Quaternion ZOnto(const Direction& d) {
    // Half-way quaternion: (1 + z.d, z x d), normalised; undefined only for d = -Z.
    const double w = 1.0 + d.z;
    if (w < 1e-12)
        return {0.0, 1.0, 0.0, 0.0};  // half a turn about X
    const double x = -d.y;
    const double y = d.x;
    const double length = std::sqrt(w * w + x * x + y * y);
    return {w / length, x / length, y / length, 0.0};
}

std::string Tuple(std::initializer_list<double> values) {
    std::string text = "(";
    for (const double value : values) {
        if (text.size() > 1)
            text += ", ";
        text += FloatNumberText(value);
    }
    return text + ")";
}

/// A USD string literal: quotes and backslashes escaped, control characters left out.
std::string UsdString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            quoted += c;
    }
    return quoted + "\"";
}

/// A USD asset path: @path@, or @@@path@@@ for a path that holds an '@' (USD's own quoting).
std::string UsdAsset(const std::string& path) {
    std::string clean;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) >= 0x20)
            clean += c;
    }
    return clean.find('@') == std::string::npos ? "@" + clean + "@" : "@@@" + clean + "@@@";
}

std::string LightName(int position) {
    char name[32];
    std::snprintf(name, sizeof name, "Light_%04d", position);
    return name;
}

}  // namespace

std::string RigUsdaText(const LightRig& rig) {
    // A USD stage is read in its own frame whatever the rig's: Y up, the map's longitudes laid
    // out as a DomeLight lays out the same image. The rotation still applies.
    const RigOrientation orientation{WrittenRigFrame(RigFormat::Usda, rig.orientation.frame),
                                     rig.orientation.rotationDegrees};
    std::string text = "#usda 1.0\n(\n";
    text += "    defaultPrim = \"LightRig\"\n";
    text += "    doc = " +
            UsdString("Halvane light rig of " +
                      (rig.map.file.empty() ? std::string("an environment") : rig.map.file)) +
            "\n";
    text += "    metersPerUnit = 1\n";
    text += "    upAxis = \"" + std::string(UpAxisName(orientation.frame)) + "\"\n";
    text += ")\n\ndef Xform \"LightRig\"\n{\n";
    if (rig.residual) {
        // The residual as the environment: a DomeLight reads a latitude-longitude texture in
        // the usd frame as it stands, so only the rig's turn about the zenith (Y) applies, the
        // other way round in Y-up right-handed axes.
        text += "    def DomeLight \"Residual\"\n    {\n";
        text += "        float inputs:intensity = 1\n";
        text += "        asset inputs:texture:file = " + UsdAsset(rig.residual->file) + "\n";
        text += "        token inputs:texture:format = \"latlong\"\n";
        text += "        custom double3 halvane:totalEnergy = " +
                Tuple({rig.residual->totalEnergy.r, rig.residual->totalEnergy.g,
                       rig.residual->totalEnergy.b}) +
                "\n";
        text += "        float xformOp:rotateY = " +
                FloatNumberText(-orientation.rotationDegrees + 0.0) + "\n";
        text += "        uniform token[] xformOpOrder = [\"xformOp:rotateY\"]\n";
        text += "    }\n";
        if (!rig.lights.empty())
            text += "\n";
    }
    for (std::size_t i = 0; i < rig.lights.size(); ++i) {
        const RigLight& light = rig.lights[i];
        const Direction d = OrientDirection(light.direction, orientation);
        const Quaternion q = ZOnto(d);
        const IntensityAndColour split = SplitIntensity(light.energy);
        text += "    def DistantLight \"" + LightName(static_cast<int>(i)) + "\"\n    {\n";
        text += "        float inputs:angle = " + FloatNumberText(light.angularDiameter) + "\n";
        text += "        color3f inputs:color = " +
                Tuple({split.colour.r, split.colour.g, split.colour.b}) + "\n";
        text += "        float inputs:intensity = " + FloatNumberText(split.intensity) + "\n";
        text += "        bool inputs:normalize = true\n";
        text +=
            "        custom bool halvane:locked = " + std::string(light.locked ? "true" : "false") +
            "\n";
        if (rig.residual || light.role == LightRole::Key) {
            text += "        custom token halvane:role = \"" +
                    std::string(LightRoleName(light.role)) + "\"\n";
        }
        text +=
            "        custom int halvane:sampleIndex = " + std::to_string(light.sampleIndex) + "\n";
        text +=
            "        custom float halvane:solidAngle = " + FloatNumberText(light.solidAngle) + "\n";
        text += "        quatf xformOp:orient = " + Tuple({q.w, q.x, q.y, q.z}) + "\n";
        text += "        uniform token[] xformOpOrder = [\"xformOp:orient\"]\n";
        text += "    }\n";
        if (i + 1 < rig.lights.size())
            text += "\n";
    }
    text += "}\n";
    return text;
}

}  // namespace hv
