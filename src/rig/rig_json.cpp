#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/sample.h"
#include "rig/rig_formats.h"

namespace hv {
namespace {

// Keys in the documented order ("format", "version", "map", "orientation", "lights"), as a
// reader of the file expects to find them, not sorted.
using json = nlohmann::ordered_json;

constexpr const char* kFormatName = "halvane-light-rig";
/// Version 3 carries a residual (key lights over the map's residual as the environment), which
/// a reader of version 2 must not import as if the lights held all the light; version 2 names
/// the frame of the directions; version 1 (upAxis "Z" or "Y" alone, the dome map's frame or the
/// old Y-up preset) is still read. A rig without a residual is written as version 2.
constexpr int kFormatVersion = 3;
constexpr int kFramesVersion = 2;
constexpr int kOldestFormatVersion = 1;
/// Objects and arrays nest four deep in a rig; anything much deeper is no rig, and refusing it
/// before parsing keeps a hostile file from costing stack or memory.
constexpr int kMaxNesting = 8;

json Triple(double a, double b, double c) {
    return json::array({a, b, c});
}

/// The deepest nesting of objects and arrays in `text`, outside strings.
int NestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

/// Reads the rig from a parsed document; throws std::string with what is wrong.
class RigDocumentReader {
  public:
    explicit RigDocumentReader(const json& document) : document_(document) {}

    LightRig Read() const {
        if (!document_.is_object())
            throw std::string("it is not a JSON object");
        const json& format = Member(document_, "format", "the file");
        if (!format.is_string() || format.get<std::string>() != kFormatName)
            throw std::string("it is not a Halvane light rig (\"format\" is not \"") + kFormatName +
                "\")";
        const int version = Integer(document_, "version", "the file", 1, 1'000'000);
        if (version < kOldestFormatVersion || version > kFormatVersion)
            throw "its format version " + std::to_string(version) +
                " is not one this program reads (it reads versions " +
                std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion) +
                ")";

        LightRig rig;
        rig.map = ReadMap(Member(document_, "map", "the file"));
        rig.orientation = ReadOrientation(Member(document_, "orientation", "the file"), version);
        if (version >= 3) {
            rig.residual = ReadResidual(Member(document_, "residual", "the file"));
        } else if (document_.contains("residual")) {
            throw "it has a \"residual\" but its format version is " + std::to_string(version) +
                ", not 3";
        }
        const json& lights = Member(document_, "lights", "the file");
        if (!lights.is_array())
            throw std::string("\"lights\" is not a list");
        if (lights.empty())
            throw std::string("it holds no lights");
        if (lights.size() > kMaxSolutionSamples)
            throw "it holds " + std::to_string(lights.size()) + " lights, more than the " +
                std::to_string(kMaxSolutionSamples) + " a solution can hold";
        rig.lights.reserve(lights.size());
        for (std::size_t i = 0; i < lights.size(); ++i)
            rig.lights.push_back(ReadLight(lights[i], i, rig.orientation));
        return rig;
    }

  private:
    static const json& Member(const json& object, const char* name, const std::string& where) {
        if (!object.is_object())
            throw where + " is not a JSON object";
        const auto it = object.find(name);
        if (it == object.end())
            throw where + " has no \"" + name + "\"";
        return *it;
    }

    static double Number(const json& object, const char* name, const std::string& where,
                         double least) {
        const json& value = Member(object, name, where);
        if (!value.is_number())
            throw "\"" + std::string(name) + "\" of " + where + " is not a number";
        const double number = value.get<double>();
        if (!std::isfinite(number) || number < least)
            throw "\"" + std::string(name) + "\" of " + where + " is out of range";
        return number;
    }

    static int Integer(const json& object, const char* name, const std::string& where,
                       long long least, long long most) {
        const json& value = Member(object, name, where);
        if (!value.is_number_integer())
            throw "\"" + std::string(name) + "\" of " + where + " is not a whole number";
        const long long number = value.get<long long>();
        if (number < least || number > most)
            throw "\"" + std::string(name) + "\" of " + where + " is out of range";
        return static_cast<int>(number);
    }

    static std::array<double, 3> Triple(const json& object, const char* name,
                                        const std::string& where, bool nonNegative) {
        const json& value = Member(object, name, where);
        if (!value.is_array() || value.size() != 3)
            throw "\"" + std::string(name) + "\" of " + where + " is not a list of 3 numbers";
        std::array<double, 3> triple{};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!value[i].is_number())
                throw "\"" + std::string(name) + "\" of " + where + " is not a list of 3 numbers";
            triple[i] = value[i].get<double>();
            if (!std::isfinite(triple[i]) || (nonNegative && triple[i] < 0.0))
                throw "\"" + std::string(name) + "\" of " + where + " is out of range";
        }
        return triple;
    }

    static RigMap ReadMap(const json& map) {
        const std::string where = "\"map\"";
        RigMap result;
        const json& file = Member(map, "file", where);
        if (!file.is_string())
            throw std::string("\"file\" of \"map\" is not a text");
        result.file = file.get<std::string>();
        result.width = Integer(map, "width", where, 1, 1 << 20);
        result.height = Integer(map, "height", where, 1, 1 << 20);
        const json& dome = Member(map, "dome", where);
        if (dome == "full")
            result.fullDome = true;
        else if (dome == "half")
            result.fullDome = false;
        else
            throw std::string("\"dome\" of \"map\" is neither \"full\" nor \"half\"");
        const auto total = Triple(map, "totalEnergy", where, true);
        result.totalEnergy = {total[0], total[1], total[2]};
        return result;
    }

    static RigResidual ReadResidual(const json& residual) {
        const std::string where = "\"residual\"";
        RigResidual result;
        const json& file = Member(residual, "file", where);
        if (!file.is_string() || file.get<std::string>().empty())
            throw std::string("\"file\" of \"residual\" is not the name of a file");
        result.file = file.get<std::string>();
        result.width = Integer(residual, "width", where, 1, 1 << 20);
        result.height = Integer(residual, "height", where, 1, 1 << 20);
        const auto total = Triple(residual, "totalEnergy", where, true);
        result.totalEnergy = {total[0], total[1], total[2]};
        return result;
    }

    static RigOrientation ReadOrientation(const json& orientation, int version) {
        const std::string where = "\"orientation\"";
        const auto upAxis = [&]() -> std::optional<std::string> {
            const json& up = Member(orientation, "upAxis", where);
            return up.is_string() ? std::optional(up.get<std::string>()) : std::nullopt;
        };
        std::optional<RigFrame> frame;
        if (version == kOldestFormatVersion) {
            const std::optional<std::string> upName = upAxis();
            frame = upName ? RigFrameOfVersion1UpAxis(*upName) : std::nullopt;
            if (!frame)
                throw std::string("\"upAxis\" of \"orientation\" is neither \"Z\" nor \"Y\"");
        } else {
            const json& name = Member(orientation, "frame", where);
            frame = name.is_string() ? ParseRigFrame(name.get<std::string>()) : std::nullopt;
            if (!frame)
                throw std::string(
                    "\"frame\" of \"orientation\" is none of \"blender\", \"usd\" and "
                    "\"map\"");
            // The axis, which may be left out, is there for readers that know no frames; one
            // that contradicts the frame leaves it unclear where the lights are.
            if (orientation.contains("upAxis") && upAxis() != UpAxisName(*frame))
                throw "\"upAxis\" of \"orientation\" is not \"" + std::string(UpAxisName(*frame)) +
                    "\", the up axis of the frame \"" + std::string(RigFrameName(*frame)) + "\"";
        }
        const json& rotation = Member(orientation, "rotationDegrees", where);
        if (!rotation.is_number() || !std::isfinite(rotation.get<double>()) ||
            std::abs(rotation.get<double>()) > 360.0)
            throw std::string(
                "\"rotationDegrees\" of \"orientation\" is not a number of "
                "-360 to 360");
        return {*frame, rotation.get<double>()};
    }

    static RigLight ReadLight(const json& light, std::size_t position,
                              const RigOrientation& orientation) {
        // Counted from 0, as the lights' "index" and the samples of the solution are.
        const std::string where = "light " + std::to_string(position);
        if (!light.is_object())
            throw where + " is not a JSON object";
        RigLight result;
        const auto d = Triple(light, "direction", where, false);
        // Scaled by its largest component first, so that neither 1e200 (whose square overflows)
        // nor 1e-170 (whose square is 0) loses its direction; only (0, 0, 0) has none.
        const double largest = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
        if (!(largest > 0.0) || !std::isfinite(largest))
            throw "\"direction\" of " + where + " is not a direction (its length is 0)";
        const double x = d[0] / largest, y = d[1] / largest, z = d[2] / largest;
        const double length = std::sqrt(x * x + y * y + z * z);
        result.direction = UnorientDirection({x / length, y / length, z / length}, orientation);
        const auto e = Triple(light, "energy", where, true);
        result.energy = {e[0], e[1], e[2]};
        result.solidAngle = Number(light, "solidAngle", where, 0.0);
        if (result.solidAngle > 4.0 * 3.14159265358979323846 * (1.0 + 1e-9))
            throw "\"solidAngle\" of " + where + " is out of range";
        result.angularDiameter = Number(light, "angularDiameter", where, 0.0);
        if (result.angularDiameter > 360.0)
            throw "\"angularDiameter\" of " + where + " is out of range";
        result.sampleIndex = Integer(light, "index", where, 0, kMaxSolutionSamples - 1);
        const json& locked = Member(light, "locked", where);
        if (!locked.is_boolean())
            throw "\"locked\" of " + where + " is not true or false";
        result.locked = locked.get<bool>();
        // Lights without a role (rigs written before key lights) stand for their cells.
        if (light.contains("role")) {
            const json& role = light["role"];
            if (role == "key")
                result.role = LightRole::Key;
            else if (role != "fill")
                throw "\"role\" of " + where + " is neither \"key\" nor \"fill\"";
        }
        return result;
    }

    const json& document_;
};

}  // namespace

std::string RigJsonText(const LightRig& rig) {
    // Roles are written once a rig has key lights; rigs of cells alone stay as they were.
    const bool roles = rig.residual.has_value() ||
                       std::any_of(rig.lights.begin(), rig.lights.end(), [](const RigLight& light) {
                           return light.role == LightRole::Key;
                       });
    json lights = json::array();
    for (const RigLight& light : rig.lights) {
        const Direction d = OrientDirection(light.direction, rig.orientation);
        json entry = {{"index", light.sampleIndex},
                      {"direction", Triple(d.x, d.y, d.z)},
                      {"energy", Triple(light.energy.r, light.energy.g, light.energy.b)},
                      {"solidAngle", light.solidAngle},
                      {"angularDiameter", light.angularDiameter},
                      {"locked", light.locked}};
        if (roles)
            entry["role"] = std::string(LightRoleName(light.role));
        lights.push_back(std::move(entry));
    }
    const RgbEnergy& total = rig.map.totalEnergy;
    // A rig read from a version 1 file in its old Y-up preset is written back as it came, since
    // no frame of version 2 holds that preset.
    const bool oldYUp = rig.orientation.frame == RigFrame::OldYUp;
    json orientation = {{"upAxis", std::string(UpAxisName(rig.orientation.frame))},
                        {"rotationDegrees", rig.orientation.rotationDegrees}};
    if (!oldYUp)
        orientation["frame"] = std::string(RigFrameName(rig.orientation.frame));
    // A residual needs version 3 and a frame; the old Y-up preset has none, so its rig is
    // written in the map's frame, which reads back where it was.
    const bool residual = rig.residual.has_value();
    if (oldYUp && residual) {
        orientation = {{"upAxis", std::string(UpAxisName(RigFrame::Map))},
                       {"rotationDegrees", rig.orientation.rotationDegrees},
                       {"frame", std::string(RigFrameName(RigFrame::Map))}};
    }
    const RigOrientation written =
        oldYUp && residual ? RigOrientation{RigFrame::Map, rig.orientation.rotationDegrees}
                           : rig.orientation;
    if (written != rig.orientation) {
        for (std::size_t i = 0; i < rig.lights.size(); ++i) {
            const Direction d = OrientDirection(rig.lights[i].direction, written);
            lights[i]["direction"] = Triple(d.x, d.y, d.z);
        }
    }
    const int version = residual ? kFormatVersion : oldYUp ? kOldestFormatVersion : kFramesVersion;
    json document = {{"format", kFormatName},
                     {"version", version},
                     {"map",
                      {{"file", rig.map.file},
                       {"width", rig.map.width},
                       {"height", rig.map.height},
                       {"dome", rig.map.fullDome ? "full" : "half"},
                       {"totalEnergy", Triple(total.r, total.g, total.b)}}},
                     {"orientation", orientation}};
    if (residual) {
        const RgbEnergy& energy = rig.residual->totalEnergy;
        document["residual"] = {{"file", rig.residual->file},
                                {"width", rig.residual->width},
                                {"height", rig.residual->height},
                                {"totalEnergy", Triple(energy.r, energy.g, energy.b)}};
    }
    document["lights"] = std::move(lights);
    // Replace invalid UTF-8 in the map's file name rather than refusing to write the rig.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

RigReadResult ParseLightRigJson(const std::string& text, const std::string& fileName) {
    const auto refuse = [&](const std::string& why) {
        return RigReadResult{
            Status::Error("\"" + fileName + "\" is not a usable light rig: " + why + "."), {}};
    };
    if (NestingDepth(text) > kMaxNesting)
        return refuse("its lists and objects nest too deep");
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        return refuse("it is not valid JSON (at byte " + std::to_string(error.byte) + ")");
    } catch (const json::out_of_range&) {
        // The parser's own refusal of a number beyond a double's range (1e999).
        return refuse("it holds a number too large to read");
    }
    try {
        return {Status::Ok(), RigDocumentReader(document).Read()};
    } catch (const std::string& why) {
        return refuse(why);
    } catch (const json::exception&) {
        return refuse("a value has the wrong type");
    }
}

}  // namespace hv
