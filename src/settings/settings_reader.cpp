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

// Reads every field from its line; returns one description per value that could not be used.
std::vector<std::string> ReadFields(AppSettings& settings, const std::vector<std::string>& lines,
                                    char decimalPoint) {
    const std::string decimalPoints = std::string(".,") + decimalPoint;
    const auto fields = SettingsFields();
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        const auto lineNumber = static_cast<std::size_t>(layout::FieldLines()[i]);
        std::string problem;
        if (lineNumber > lines.size()) {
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
            problems.push_back("Line " + std::to_string(lineNumber) + " (" +
                               std::string(field.key) + "): " + problem + ".");
        }
    }
    const auto lastLine = static_cast<std::size_t>(layout::LastValueLine());
    if (lines.size() < lastLine) {
        problems.push_back("The file ends after line " + std::to_string(lines.size()) +
                           "; the values of lines " + std::to_string(lines.size() + 1) + " to " +
                           std::to_string(lastLine) + " are missing.");
    }
    return problems;
}

std::string ProblemReport(const fs::path& settingsFile, const std::vector<std::string>& problems) {
    std::string text = "Some values in the settings file\r\n\"" + settingsFile.string() +
                       "\"\r\ncould not be read and were set to their defaults:";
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

    const TextFileLines read = ReadTextFileLines(settingsFile, kMaxSettingsFileBytes);
    if (!read.ok()) {
        return Refuse(settings, settingsFile, prompter,
                      "The settings file cannot be used: " + read.error);
    }
    const std::vector<std::string>& lines = read.lines;
    if (lines.empty() || !lines.front().starts_with(layout::kHeaderPrefix)) {
        return Refuse(settings, settingsFile, prompter,
                      "\"" + settingsFile.string() +
                          "\" is not a settings file: line 1 does not begin with \"" +
                          std::string(layout::kHeaderPrefix) + "\".");
    }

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

    const std::vector<std::string> problems = ReadFields(settings, lines, decimalPoint);
    if (!problems.empty()) {
        Warn(prompter, ProblemReport(settingsFile, problems));
    }
    return true;
}

}  // namespace hv
