#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/status.h"
#include "rig/light_rig.h"

namespace hv {

/// The light rig file formats, chosen by the file name's ending (case-insensitive).
enum class RigFormat {
    Json,  ///< ".json": the documented schema, and the one format that reads back
    Csv,   ///< ".csv": one light a line under a header row
    Usda,  ///< ".usda": a USD text layer of DistantLights
};

std::optional<RigFormat> RigFormatOfName(const std::filesystem::path& file);

/// The frame a file of `format` is written in when `chosen` is asked for: a USD layer is always
/// in the usd frame (its stage says Y up, and a DomeLight lays the map out so); JSON and CSV
/// take the chosen one.
RigFrame WrittenRigFrame(RigFormat format, RigFrame chosen);

/// The file texts. Directions are written turned by the rig's orientation (its frame as
/// WrittenRigFrame gives it); energies, solid
/// angles and angular diameters as they are. Numbers keep enough digits to read back exactly
/// (JSON, CSV) or to a float's precision (USD).
std::string RigJsonText(const LightRig& rig);
std::string RigCsvText(const LightRig& rig);
std::string RigUsdaText(const LightRig& rig);

/// The residual's file `residual` as a rig file `rigFile` names it: relative to the rig file's
/// folder (forward slashes), or absolute where no relative path leads there.
std::string ResidualPathFrom(const std::filesystem::path& rigFile,
                             const std::filesystem::path& residual);

/// Writes `rig` in the format of the file's ending, atomically; an unknown ending is refused.
/// A residual's file is written relative to the rig file's folder (ResidualPathFrom).
Status WriteLightRig(const LightRig& rig, const std::filesystem::path& file);

/// The largest rig file ReadLightRigJson accepts.
inline constexpr std::uintmax_t kMaxRigFileBytes = 64u << 20;

/// Reads a rig ".json" file written by WriteLightRig (or by hand after its schema), treating it
/// as untrusted: a file that is not such a rig is refused with a message that names the file and
/// what is wrong with it, and nothing is returned. Directions come back in the dome map's frame
/// (the orientation recorded in the file is undone) and normalised.
struct RigReadResult {
    Status status;
    LightRig rig;
};
RigReadResult ReadLightRigJson(const std::filesystem::path& file);
RigReadResult ParseLightRigJson(const std::string& text, const std::string& fileName);

}  // namespace hv
