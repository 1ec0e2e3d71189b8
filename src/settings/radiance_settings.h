#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/prompter.h"
#include "base/status.h"

namespace hv {

/// The settings of the radiance road. They live in a file of their own beside the settings file,
/// so that file keeps its 74 lines exactly.
struct RadianceSettings {
    /// Lights of the energy-balanced samplers (median cut, variance minimisation), 1-4096.
    std::int32_t lightCount = 64;
    /// Whether those samplers' cells on a full dome keep to one side of the horizon each:
    /// "split" (a floor then hides whole lights) or "free".
    std::string horizon = "split";
    /// How each light's cell is chosen for its energy: "voronoi" (the nearest sample by angle)
    /// or "region" (the region an energy-balanced sampler cut; other solutions use voronoi).
    std::string cellRule = "voronoi";
    /// The colour a lighting data file gives each light: "pixel" (the wrapper image under it)
    /// or "energy" (its energy).
    std::string lightColours = "pixel";
    /// The frame of exported .json and .csv rigs, "blender", "usd" or "map" (see rig_orientation.h;
    /// .usda rigs are always in "usd"), and their turn about the zenith in degrees, -360 to 360.
    /// Files written before frames hold "Export up axis" instead: Z reads as "blender", Y as
    /// "usd", the renderers those axes were chosen for.
    std::string exportFrame = "blender";
    double exportRotation = 0.0;

    friend bool operator==(const RadianceSettings&, const RadianceSettings&) = default;
};

inline constexpr std::int32_t kMinLightCount = 1;
inline constexpr std::int32_t kMaxLightCount = 4096;

/// The file's name, beside "HV_Settings.2pm".
inline constexpr std::string_view kRadianceSettingsFileName = "HV_Radiance.2pm";
/// The file is a few hundred bytes; more than this is refused unread.
inline constexpr std::size_t kMaxRadianceSettingsBytes = 16 * 1024;

/// What ReadRadianceSettings found.
struct RadianceSettingsRead {
    RadianceSettings settings;
    bool missing = false;               ///< there is no file (the defaults hold)
    std::string unreadable;             ///< why the file could not be read at all (defaults hold)
    std::vector<std::string> problems;  ///< "line 4: ..." for each value set to its default
};

/// Reads the file as untrusted input. Its lines are "key = value" under a header line; keys are
/// matched without regard to case or position, unknown keys and comment lines (";") are
/// skipped, a key missing from the file keeps its default. A value that does not convert or
/// lies outside its range gets its default and a problem entry; the other values are still read.
RadianceSettingsRead ReadRadianceSettings(const std::filesystem::path& file);

/// ReadRadianceSettings for start-up: a missing file is written with the defaults at once; an
/// unreadable file or values set to their defaults are told once in a warning titled "Error in
/// settings" that names the file. Returns false when the file could not be read or written.
bool LoadRadianceSettings(RadianceSettings& settings, const std::filesystem::path& file,
                          Prompter& prompter);

/// Writes the file atomically (a failed write leaves the old one), lines ended by CR LF.
Status SaveRadianceSettings(const RadianceSettings& settings, const std::filesystem::path& file);

/// The file's text for `settings`.
std::string RadianceSettingsText(const RadianceSettings& settings);

}  // namespace hv
