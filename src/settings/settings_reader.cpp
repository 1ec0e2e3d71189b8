#include <array>
#include <string>
#include <system_error>
#include <vector>

#include "base/text_file.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"
#include "settings/settings_layout.h"

namespace hv {
namespace fs = std::filesystem;
namespace layout = settings_layout;

namespace {

constexpr std::string_view kErrorTitle = "Error in settings";
constexpr std::size_t kProblemsShown = 10;

constexpr std::string_view kVersionQuestion =
    "The existing settings file was created by an\r\n"
    "older version of Halvane and may not be \r\n"
    "compatible.\r\n"
    "Would you like to continue with the current\r\n"
    "settings?";
constexpr std::string_view kVersionTitle = "Possible version incompatibility";

std::string TrimmedOfSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void Warn(Prompter& prompter, const std::string& text) {
    prompter.Tell(text, std::string(kErrorTitle), PromptIcon::Warning);
}

// The file is not read at all: the program goes on with the defaults.
bool Refuse(AppSettings& settings, const fs::path& settingsFile, Prompter& prompter,
            const std::string& reason) {
    (void)LoadDefaultSettings(settings, false, settingsFile, '.');  // nothing is written
    Warn(prompter, reason + "\r\nThe default settings are used.");
    return false;
}

// The key of a key line ("[Solution count    ] [lng] = 200" gives "Solution count"); empty for
// any other line.
std::string_view KeyOfLine(std::string_view line) {
    const auto width = static_cast<std::size_t>(layout::kKeyWidth);
    if (line.size() < width + 2 || line[0] != '[' || line[width + 1] != ']') {
        return {};
    }
    std::string_view key = line.substr(1, width);
    while (!key.empty() && key.back() == ' ') {
        key.remove_suffix(1);
    }
    return key;
}

// The field whose key is `key`, as an index into SettingsFields(); -1 for none.
int FieldOfKey(std::string_view key) {
    const auto fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!key.empty() && fields[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Where each field's value is read from: its own line (the layout), or, when a line holds
// another field's key (a line lost, added or moved shifts every later one), the line that
// holds the field's key. `misplaced` then describes the first line out of place.
struct FieldSources {
    std::array<std::size_t, kSettingsFieldCount> lines{};  // 1-based; 0: not in the file
    std::string misplaced;
};

FieldSources LocateFields(const std::vector<std::string>& lines) {
    FieldSources sources;
    const auto fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto number = static_cast<std::size_t>(layout::FieldLines()[i]);
        sources.lines[i] = number;
        if (number > lines.size() || !sources.misplaced.empty()) {
            continue;
        }
        const int holder = FieldOfKey(KeyOfLine(lines[number - 1]));
        if (holder >= 0 && static_cast<std::size_t>(holder) != i) {
            sources.misplaced =
                "line " + std::to_string(number) + " holds \"" +
                std::string(fields[static_cast<std::size_t>(holder)].key) +
                "\", which belongs on line " +
                std::to_string(layout::FieldLines()[static_cast<std::size_t>(holder)]);
        }
    }
    if (sources.misplaced.empty()) {
        return sources;
    }
    sources.lines.fill(0);
    for (std::size_t number = lines.size(); number >= 1; --number) {
        // Backwards, so the first line with a key wins.
        if (const int field = FieldOfKey(KeyOfLine(lines[number - 1])); field >= 0) {
            sources.lines[static_cast<std::size_t>(field)] = number;
        }
    }
    return sources;
}

struct FieldsRead {
    std::vector<std::string> problems;  // one per value that could not be used
    std::string misplaced;              // empty while every line is in its place
};

// Reads every field from its line (see LocateFields); a field whose value cannot be used gets
// its default.
FieldsRead ReadFields(AppSettings& settings, const std::vector<std::string>& lines,
                      char decimalPoint) {
    const std::string decimalPoints = std::string(".,") + decimalPoint;
    const auto fields = SettingsFields();
    const FieldSources sources = LocateFields(lines);
    FieldsRead read;
    read.misplaced = sources.misplaced;
    const bool byKey = !sources.misplaced.empty();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        const std::size_t lineNumber = sources.lines[i];
        std::string problem;
        if (byKey && lineNumber == 0) {
            problem = "no line holds its key";
        } else if (lineNumber > lines.size()) {
            // reported once, for the whole missing end of the file
        } else if (const std::string& line = lines[lineNumber - 1]; line.empty()) {
            problem = "the line is empty";
        } else {
            const std::string_view value = line.size() > layout::kValueColumn
                                               ? std::string_view(line).substr(layout::kValueColumn)
                                               : std::string_view();
            const Status assigned = AssignFieldValue(settings, field, value, decimalPoints);
            if (assigned) {
                continue;
            }
            problem = assigned.message();
        }
        if (field.resettable) {
            ResetField(settings, field);
        }
        if (!problem.empty()) {
            read.problems.push_back(
                (lineNumber == 0 ? std::string("No line") : "Line " + std::to_string(lineNumber)) +
                " (" + std::string(field.key) + "): " + problem + ".");
        }
    }
    const auto lastLine = static_cast<std::size_t>(layout::LastValueLine());
    if (!byKey && lines.size() < lastLine) {
        read.problems.push_back("The file ends after line " + std::to_string(lines.size()) +
                                "; the values of lines " + std::to_string(lines.size() + 1) +
                                " to " + std::to_string(lastLine) + " are missing.");
    }
    return read;
}

// The file's lines as far as the format has them, or why the file cannot be read at all.
struct SettingsLines {
    std::vector<std::string> lines;
    std::string refusal;
};

SettingsLines ReadSettingsLines(const fs::path& settingsFile) {
    // Only the lines of the format are read: whatever follows them does not matter, however
    // long it is.
    TextFileLines read = ReadTextFileLines(settingsFile, kMaxSettingsFileBytes,
                                           static_cast<std::size_t>(layout::kLineCount));
    if (!read.ok()) {
        return {{}, "The settings file cannot be used: " + read.error};
    }
    if (read.lines.empty() || !read.lines.front().starts_with(layout::kHeaderPrefix)) {
        return {{},
                "\"" + settingsFile.string() +
                    "\" is not a settings file: line 1 does not begin with \"" +
                    std::string(layout::kHeaderPrefix) + "\"."};
    }
    return {std::move(read.lines), {}};
}

std::string ProblemReport(const fs::path& settingsFile, const FieldsRead& read) {
    const std::vector<std::string>& problems = read.problems;
    std::string text;
    if (!read.misplaced.empty()) {
        text = "Lines of the settings file\r\n\"" + settingsFile.string() +
               "\"\r\nare out of place (" + read.misplaced +
               ").\r\nThe values were read by their keys.";
        if (problems.empty()) {
            return text;
        }
        text += "\r\nThese could not be read and were set to their defaults:";
    } else {
        text = "Some values in the settings file\r\n\"" + settingsFile.string() +
               "\"\r\ncould not be read and were set to their defaults:";
    }
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
        text += "\r\n" + problems[i];
    }
    if (problems.size() > kProblemsShown) {
        text += "\r\n... and " + std::to_string(problems.size() - kProblemsShown) + " more.";
    }
    return text;
}

}  // namespace

bool LoadSettings(AppSettings& settings, const fs::path& settingsFile, Prompter& prompter,
                  char decimalPoint) {
    std::error_code error;
    if (fs::status(settingsFile, error).type() == fs::file_type::not_found) {
        return LoadDefaultSettings(settings, true, settingsFile, decimalPoint).ok();
    }

    const SettingsLines read = ReadSettingsLines(settingsFile);
    if (!read.refusal.empty()) {
        return Refuse(settings, settingsFile, prompter, read.refusal);
    }
    const std::vector<std::string>& lines = read.lines;

    const std::string fileVersion =
        TrimmedOfSpaces(std::string_view(lines.front()).substr(layout::kHeaderPrefix.size()));
    if (fileVersion != settings.version) {
        const PromptAnswer answer =
            prompter.Ask(std::string(kVersionQuestion), std::string(kVersionTitle),
                         PromptButtons::YesNo, PromptIcon::Question);
        if (answer != PromptAnswer::Yes) {
            (void)LoadDefaultSettings(settings, true, settingsFile, decimalPoint);
            return false;
        }
    }

    const FieldsRead fields = ReadFields(settings, lines, decimalPoint);
    if (!fields.problems.empty() || !fields.misplaced.empty()) {
        Warn(prompter, ProblemReport(settingsFile, fields));
    }
    return true;
}

std::vector<std::string> SettingsFileDamage(const fs::path& settingsFile, char decimalPoint) {
    const SettingsLines read = ReadSettingsLines(settingsFile);
    if (!read.refusal.empty()) {
        return {read.refusal};
    }
    AppSettings scratch;
    FieldsRead fields = ReadFields(scratch, read.lines, decimalPoint);
    if (!fields.misplaced.empty()) {
        fields.problems.insert(fields.problems.begin(),
                               "Lines are out of place (" + fields.misplaced + ").");
    }
    return fields.problems;
}

}  // namespace hv
