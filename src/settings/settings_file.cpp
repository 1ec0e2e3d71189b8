/*
 * Writes the settings file and resets settings to their defaults, and works out the line each
 * field takes in the file. FieldLines derives those lines once from the order and types of
 * SettingsFields(). SaveSettings fills a fixed vector of kLineCount lines: the frame lines at
 * fixed numbers and each field's value line at its FieldLines entry. It then writes them joined
 * with CR LF in one atomic write. The reader depends on FieldLines and LastValueLine matching
 * exactly what SaveSettings writes.
 */
#include "settings/settings_file.h"

#include <string>
#include <system_error>
#include <vector>

#include "base/text_file.h"
#include "settings/pad_field.h"
#include "settings/settings_fields.h"
#include "settings/settings_layout.h"

namespace hv {
namespace fs = std::filesystem;
namespace layout = settings_layout;

namespace settings_layout {

const std::array<int, kSettingsFieldCount>& FieldLines() {
    // Built on first call from a lambda and kept in a function-local static, so later calls reuse
    // the same table.
    static const std::array<int, kSettingsFieldCount> lines = [] {
        const auto fields = SettingsFields();
        std::array<int, kSettingsFieldCount> result{};
        result[0] = 4;  // version; lines 5-6 follow it in the text group
        int line = 7;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i].type() != fields[i - 1].type()) {
                ++line;  // the empty line that closes a group
            }
            result[i] = line++;
        }
        return result;
    }();
    return lines;
}

int LastValueLine() {
    return FieldLines().back();
}

}  // namespace settings_layout

namespace {

// A line break would push every later value off its line, and a NUL would make the whole file
// unreadable as text, so such a value is not stored.
std::string StorableText(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; a plain literal would end at it.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return {};
    }
    return std::string(text);
}

std::string KeyLine(std::string_view key, FieldType type, std::string_view value) {
    return "[" + PadField(key, layout::kKeyWidth, " ", false) + "] [" + std::string(TypeTag(type)) +
           "] = " + std::string(value);
}

std::string FullPathText(const fs::path& path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    // When absolute() fails, the path is written as given.
    return StorableText((error ? path : full).string());
}

}  // namespace

void SetProgramInfo(AppSettings& settings, const fs::path& programFolder) {
    settings.baseFolder = programFolder.string();
    settings.version = std::string(kProgramVersion);
}

Status SaveSettings(const AppSettings& settings, const fs::path& settingsFile, char decimalPoint) {
    std::vector<std::string> lines(layout::kLineCount);
    lines[0] = std::string(layout::kHeaderPrefix) + StorableText(settings.version);
    lines[1] = "Values are read by line position from character 30; keep every line in its place.";
    lines[4] = KeyLine("Text encoding", FieldType::Text, "UTF-8");
    lines[5] = KeyLine("Decimal separator", FieldType::Text, std::string(1, decimalPoint));
    const auto fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        std::string value = FormatFieldValue(settings, field, decimalPoint);
        if (field.type() == FieldType::Text) {
            value = StorableText(value);
        }
        // FieldLines numbers lines from 1, hence the minus one.
        lines[static_cast<std::size_t>(layout::FieldLines()[i] - 1)] =
            KeyLine(field.key, field.type(), value);
    }
    lines[layout::kLocationLine - 1] =
        std::string(layout::kLocationPrefix) + FullPathText(settingsFile);
    lines[layout::kEndLineNumber - 1] = std::string(layout::kEndLine);

    // An empty string from WriteFileAtomically means success.
    const std::string error = WriteFileAtomically(settingsFile, JoinWithCrLf(lines));
    if (!error.empty()) {
        return Status::Error("The settings could not be saved to \"" + settingsFile.string() +
                             "\". " + error);
    }
    return Status::Ok();
}

Status LoadDefaultSettings(AppSettings& settings, bool save, const fs::path& settingsFile,
                           char decimalPoint) {
    for (const SettingsField& field : SettingsFields()) {
        // version and baseFolder are skipped and keep what SetProgramInfo gave them.
        if (field.resettable) {
            ResetField(settings, field);
        }
    }
    return save ? SaveSettings(settings, settingsFile, decimalPoint) : Status::Ok();
}

}  // namespace hv
