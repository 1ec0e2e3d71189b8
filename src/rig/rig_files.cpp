/*
 * Picks a rig file's format from its ending, writes a rig in that format atomically, and reads
 * JSON rigs back under a size limit. WriteLightRig works on a copy of the rig: it re-expresses the
 * residual's path relative to the destination through ResidualPathFrom, renders the text with the
 * format's text function, and hands it to WriteFileAtomically. ReadLightRigJson checks that the
 * file can be read and is small enough before reading it, then leaves parsing and validation to
 * ParseLightRigJson.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <system_error>

#include "base/atomic_write.h"
#include "base/path_kind.h"
#include "rig/rig_formats.h"

namespace hv {

// extension() keeps the dot and only the last ending, so "Rig.JSON" is Json while "rig.json.bak"
// and a name with no ending give nullopt.
std::optional<RigFormat> RigFormatOfName(const std::filesystem::path& file) {
    std::string ending = file.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".json")
        return RigFormat::Json;
    if (ending == ".csv")
        return RigFormat::Csv;
    if (ending == ".usda")
        return RigFormat::Usda;
    return std::nullopt;
}

RigFrame WrittenRigFrame(RigFormat format, RigFrame chosen) {
    return format == RigFormat::Usda ? RigFrame::Usd : chosen;
}

// With rig "/a/b/rig.json" and residual "/a/c/res.exr" this gives "../c/res.exr"; if making either
// path absolute fails, the residual is returned as given.
std::string ResidualPathFrom(const std::filesystem::path& rigFile,
                             const std::filesystem::path& residual) {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(rigFile, error).lexically_normal().parent_path();
    const std::filesystem::path target =
        error ? residual : std::filesystem::absolute(residual, error).lexically_normal();
    const std::filesystem::path relative = error ? residual : target.lexically_relative(folder);
    // lexically_relative yields an empty path when no relative route exists, such as between
    // different root names, and the absolute target is used then.
    return (relative.empty() ? target : relative).generic_string();
}

Status WriteLightRig(const LightRig& given, const std::filesystem::path& file) {
    const auto format = RigFormatOfName(file);
    if (!format)
        return Status::Error("\"" + file.string() +
                             "\": a light rig is written as .json, .csv or .usda.");
    // The residual goes with the rig wherever the two are moved together.
    LightRig rig = given;
    // The path is worked out from the destination file, and the caller's rig keeps its own path
    // because only the copy changes.
    if (rig.residual)
        rig.residual->file = ResidualPathFrom(file, given.residual->file);
    std::string text;
    switch (*format) {
        case RigFormat::Json:
            text = RigJsonText(rig);
            break;
        case RigFormat::Csv:
            text = RigCsvText(rig);
            break;
        case RigFormat::Usda:
            text = RigUsdaText(rig);
            break;
    }
    // An empty message means the write succeeded.
    const std::string error = WriteFileAtomically(file, text);
    if (!error.empty())
        return Status::Error(error);
    return Status::Ok();
}

RigReadResult ReadLightRigJson(const std::filesystem::path& file) {
    const std::string name = file.string();
    if (const std::string reason = UnreadableFileReason(file); !reason.empty())
        return {Status::Error("\"" + name + "\" " + reason + "."), {}};
    std::error_code error;
    // The size is measured first so that an oversized file is refused without reading any of it.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return {Status::Error("\"" + name + "\" cannot be read."), {}};
    if (size > kMaxRigFileBytes)
        return {
            Status::Error("\"" + name + "\" is too large for a light rig (" + std::to_string(size) +
                          " bytes; at most " + std::to_string(kMaxRigFileBytes) + ")."),
            {}};
    std::ifstream in(file, std::ios::binary);
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    // Stop once past the limit, in case the file grew since it was measured.
    char buffer[65536];
    // Text may overrun the limit by at most one 64 KiB chunk before the loop stops; the check
    // below refuses it. gcount keeps the short final chunk, and end of file ends the loop.
    while (in && text.size() <= kMaxRigFileBytes) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // bad() marks a real read error, whereas reaching end of file sets only eofbit and failbit.
    if (in.bad())
        return {Status::Error("\"" + name + "\" cannot be read."), {}};
    if (text.size() > kMaxRigFileBytes)
        return {Status::Error("\"" + name + "\" is too large for a light rig."), {}};
    return ParseLightRigJson(text, name);
}

}  // namespace hv
