/*
 * Reads and writes the radiance settings file: a header line, one "key = value" line per setting,
 * and ";" comment lines. The Fields table pairs each key with a writer and a reader, so the
 * written keys and the accepted keys come from one list. RangeOf gives the wording of a problem
 * for each key. ReadRadianceSettings gathers the values and problems. LoadRadianceSettings turns
 * that outcome into a save of defaults or a warning, and SaveRadianceSettings writes the text
 * through an atomic file write.
 */
#include "settings/radiance_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>

#include "base/atomic_write.h"
#include "base/text_file.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "Halvane radiance settings";
constexpr std::string_view kErrorTitle = "Error in settings";

// Only spaces and tabs are trimmed, and an all-blank text gives "".
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string Lower(std::string text) {
    // The character is converted to unsigned char first because std::tolower is undefined for
    // negative char values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One setting: its key, how its value is written, and how a text is checked and stored (false:
// not a value of this setting).
struct Field {
    std::string_view key;
    std::function<std::string(const RadianceSettings&)> write;
    std::function<bool(RadianceSettings&, const std::string&)> read;
};

// A match ignores case but stores the table's own spelling, so "SPLIT" is stored and later written
// as "split". A text that matches no choice leaves the member unchanged.
std::function<bool(RadianceSettings&, const std::string&)> Choice(
    std::string RadianceSettings::*member, std::vector<std::string> choices) {
    return [member, choices](RadianceSettings& s, const std::string& text) {
        for (const std::string& choice : choices) {
            if (Lower(text) == Lower(choice)) {
                s.*member = choice;
                return true;
            }
        }
        return false;
    };
}

const std::vector<Field>& Fields() {
    // This static table is built once on first use, and its order sets the order of the lines in
    // the written file.
    static const std::vector<Field> fields = {
        {"Light count", [](const RadianceSettings& s) { return std::to_string(s.lightCount); },
         [](RadianceSettings& s, const std::string& text) {
             std::int32_t value = 0;
             // from_chars must consume the whole text, so "64x", "" and "+64" are refused, since
             // from_chars takes no '+'. Values outside 1 ... 4096 are refused too.
             const auto [end, error] =
                 std::from_chars(text.data(), text.data() + text.size(), value);
             if (error != std::errc() || end != text.data() + text.size() ||
                 value < kMinLightCount || value > kMaxLightCount) {
                 return false;
             }
             s.lightCount = value;
             return true;
         }},
        {"Horizon", [](const RadianceSettings& s) { return s.horizon; },
         Choice(&RadianceSettings::horizon, {"split", "free"})},
        {"Energy cells", [](const RadianceSettings& s) { return s.cellRule; },
         Choice(&RadianceSettings::cellRule, {"voronoi", "region"})},
        {"Light colours", [](const RadianceSettings& s) { return s.lightColours; },
         Choice(&RadianceSettings::lightColours, {"pixel", "energy"})},
        {"Export frame", [](const RadianceSettings& s) { return s.exportFrame; },
         Choice(&RadianceSettings::exportFrame, {"blender", "usd", "map"})},
        {"Export rotation",
         [](const RadianceSettings& s) {
             std::ostringstream out;
             // With the classic locale the value is written with '.' whatever the process locale
             // is.
             out.imbue(std::locale::classic());
             out << s.exportRotation;
             return out.str();
         },
         [](RadianceSettings& s, const std::string& text) {
             std::string dotted = text;
             // A comma is read as the decimal point, so "12,5" reads as 12.5.
             std::replace(dotted.begin(), dotted.end(), ',', '.');
             std::istringstream in(dotted);
             in.imbue(std::locale::classic());
             double value = 0.0;
             in >> value;
             // Requiring eof means the whole text must be the number: "12abc" fails even though 12
             // was read.
             if (!in || !in.eof() || !std::isfinite(value) || std::abs(value) > 360.0) {
                 return false;
             }
             s.exportRotation = value;
             return true;
         }},
    };
    return fields;
}

// Any key not named here gets the Export rotation wording, so a new field needs its own line here.
// These ranges must match the readers in Fields.
std::string RangeOf(std::string_view key) {
    if (key == "Light count")
        return "a whole number from 1 to 4096";
    if (key == "Energy cells")
        return "voronoi or region";
    if (key == "Horizon")
        return "split or free";
    if (key == "Light colours")
        return "pixel or energy";
    if (key == "Export frame")
        return "blender, usd or map";
    return "a number of degrees from -360 to 360";
}

}  // namespace

std::string RadianceSettingsText(const RadianceSettings& settings) {
    std::vector<std::string> lines = {
        std::string(kHeader) + "... Halvane 2.1",
        "; The radiance road's settings: one \"key = value\" a line, read by their keys.",
    };
    for (const Field& field : Fields()) {
        lines.push_back(std::string(field.key) + " = " + field.write(settings));
    }
    lines.push_back("; End of HV radiance settings...");
    return JoinWithCrLf(lines);
}

RadianceSettingsRead ReadRadianceSettings(const fs::path& file) {
    RadianceSettingsRead result;
    std::error_code error;
    // The error_code overload does not throw. Because the status is taken from the link itself, a
    // link whose target is gone still counts as present and then fails as unreadable.
    if (!fs::exists(fs::symlink_status(file, error))) {
        result.missing = true;
        return result;
    }
    const TextFileLines read = ReadTextFileLines(file, kMaxRadianceSettingsBytes);
    if (!read.ok()) {
        result.unreadable = read.error;
        return result;
    }
    // rfind with position 0 is a starts-with test against the header.
    if (read.lines.empty() || read.lines[0].rfind(kHeader, 0) != 0) {
        result.unreadable = "\"" + file.string() + "\" is not a radiance settings file.";
        return result;
    }
    // Files written before the rigs had frames name an up axis instead; it counts only where
    // the file names no frame.
    bool frameGiven = false;
    std::optional<std::pair<std::size_t, std::string>> oldUpAxis;
    // Reading starts at 1 to skip the header. Problems name line i + 1, the 1-based line in the
    // file.
    for (std::size_t i = 1; i < read.lines.size(); ++i) {
        const std::string line = Trimmed(read.lines[i]);
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos)
            continue;
        // The line splits at its first '=', so a value may itself hold '='. The key is trimmed and
        // lowered, so "  LIGHT COUNT=64" matches.
        const std::string key = Lower(Trimmed(std::string_view(line).substr(0, equals)));
        const std::string value = Trimmed(std::string_view(line).substr(equals + 1));
        // frameGiven looks at the whole file, so "Export frame" takes precedence over "Export up
        // axis" whichever comes first. With repeated up-axis lines, the last one is kept.
        frameGiven = frameGiven || key == "export frame";
        if (key == "export up axis")
            oldUpAxis.emplace(i + 1, value);
        // Lines are applied in order, so a repeated key ends with its last line's outcome. A bad
        // later value even resets an earlier good one to its default.
        for (const Field& field : Fields()) {
            if (key != Lower(std::string(field.key)))
                continue;
            if (!field.read(result.settings, value)) {
                // The field is reset by reading back the default's own written text, so no
                // separate reset code is needed per field.
                field.read(result.settings, field.write(RadianceSettings{}));
                result.problems.push_back("line " + std::to_string(i + 1) + ": " +
                                          std::string(field.key) + " \"" + value + "\" is not " +
                                          RangeOf(field.key));
            }
        }
    }
    if (oldUpAxis && !frameGiven) {
        // The axis stood for the renderers it was chosen for: Z up Blender, Y up USD.
        const std::string axis = Lower(oldUpAxis->second);
        if (axis == "z" || axis == "y")
            result.settings.exportFrame = axis == "z" ? "blender" : "usd";
        else
            result.problems.push_back("line " + std::to_string(oldUpAxis->first) +
                                      ": Export up axis \"" + oldUpAxis->second +
                                      "\" is not Z or Y");
    }
    return result;
}

bool LoadRadianceSettings(RadianceSettings& settings, const fs::path& file, Prompter& prompter) {
    const RadianceSettingsRead read = ReadRadianceSettings(file);
    // In the missing and unreadable cases read.settings still holds the defaults, so the caller's
    // settings always end up defined.
    settings = read.settings;
    if (read.missing) {
        // A missing file is created at once with the defaults, and the result is whether that
        // write succeeded.
        return SaveRadianceSettings(settings, file).ok();
    }
    if (!read.unreadable.empty()) {
        prompter.Tell(read.unreadable + "\r\nThe default radiance settings are used.",
                      std::string(kErrorTitle), PromptIcon::Warning);
        // An unreadable file is left as it is and is not overwritten with the defaults.
        return false;
    }
    if (!read.problems.empty()) {
        std::string text = "Some values in the radiance settings file\r\n\"" + file.string() +
                           "\"\r\ncould not be read and were set to their defaults:";
        // A damaged file may hold any number of bad lines; the first few say enough.
        constexpr std::size_t kShown = 10;
        for (std::size_t i = 0; i < read.problems.size() && i < kShown; ++i) {
            text += "\r\n" + read.problems[i];
        }
        if (read.problems.size() > kShown) {
            text += "\r\n... and " + std::to_string(read.problems.size() - kShown) + " more.";
        }
        prompter.Tell(text, std::string(kErrorTitle), PromptIcon::Warning);
    }
    // Values that were reset to defaults still count as a successful load.
    return true;
}

Status SaveRadianceSettings(const RadianceSettings& settings, const fs::path& file) {
    // WriteFileAtomically reports failure as a non-empty message.
    const std::string failure = WriteFileAtomically(file, RadianceSettingsText(settings));
    return failure.empty() ? Status::Ok() : Status::Error(failure);
}

}  // namespace hv
