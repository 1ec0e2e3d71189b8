/*
 * Routes the program's settings loads and saves through a symbolic-link check, refusing a linked
 * file before any read or write. At start-up the data folder's settings file is read. When that
 * file is absent but the program folder holds one, its lines are copied over first and the copy is
 * read; if the read or the copy fails, the program folder's file is read instead.
 */
#include "files/startup_settings.h"

#include <system_error>

#include "base/atomic_write.h"
#include "base/path_kind.h"
#include "base/text_file.h"
#include "settings/settings_file.h"

namespace hv {
namespace fs = std::filesystem;

namespace {

// The most lines ReadTextFileLines takes from the program folder's settings file, alongside the
// byte limit kMaxSettingsFileBytes.
constexpr std::size_t kSettingsLines = 74;

// Looks at the path itself, not at a link's target, so a dangling link still counts as present; an
// error while reading the status counts as absent.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

bool LoadStartupSettings(AppSettings& settings, const ProgramFolder& folder, Prompter& prompter) {
    const fs::path own = folder.SettingsFile();
    if (const std::string refusal = SymbolicLinkRefusal(own, "The settings file");
        !refusal.empty()) {
        prompter.Tell(refusal + kNotThroughLinks + "\r\nThe settings start from the defaults.",
                      "Halvane", PromptIcon::Warning);
        (void)LoadDefaultSettings(settings, false, own);
        return false;
    }
    const fs::path shipped = folder.ProgramSettingsFile();
    std::error_code error;
    // A failure to create the folder is not reported here; `error` is overwritten by the check
    // below.
    fs::create_directories(own.parent_path(), error);
    // Nothing to take over when there is no program folder file, the user already has a file, or
    // the shipped one is not a regular file; the data folder's file is then read as it stands.
    if (shipped.empty() || Exists(own) || !fs::is_regular_file(shipped, error)) {
        return LoadSettings(settings, own, prompter);
    }
    const TextFileLines lines = ReadTextFileLines(shipped, kMaxSettingsFileBytes, kSettingsLines);
    if (!lines.ok()) {
        // Reported and refused by the reader; the user's own file is written at the next save.
        return LoadSettings(settings, shipped, prompter);
    }
    if (const std::string failure = WriteFileAtomically(own, JoinWithCrLf(lines.lines));
        !failure.empty()) {
        // If the copy cannot be written, the program folder's file is read directly, so the user
        // still gets its values.
        return LoadSettings(settings, shipped, prompter);
    }
    // Told only after a successful copy; at the next start `own` exists, so this message does not
    // repeat.
    prompter.Tell("Your settings are now kept in\r\n\"" + own.string() +
                      "\",\r\nsince the program's folder \"" + shipped.parent_path().string() +
                      "\" cannot be written.\r\nThey start from the settings found there.",
                  "Halvane", PromptIcon::Information);
    return LoadSettings(settings, own, prompter);
}

Status SaveProgramSettings(const AppSettings& settings, const ProgramFolder& folder) {
    const fs::path own = folder.SettingsFile();
    if (const std::string refusal = SymbolicLinkRefusal(own, "The settings file");
        !refusal.empty()) {
        return Status::Error(refusal + kNotThroughLinks);
    }
    return SaveSettings(settings, own);
}

bool LoadProgramRadianceSettings(RadianceSettings& settings, const fs::path& file,
                                 Prompter& prompter) {
    if (const std::string refusal = SymbolicLinkRefusal(file, "The radiance settings file");
        !refusal.empty()) {
        settings = RadianceSettings{};
        prompter.Tell(refusal + kNotThroughLinks + "\r\nThe default radiance settings are used.",
                      "Halvane", PromptIcon::Warning);
        return false;
    }
    return LoadRadianceSettings(settings, file, prompter);
}

Status SaveProgramRadianceSettings(const RadianceSettings& settings, const fs::path& file) {
    if (const std::string refusal = SymbolicLinkRefusal(file, "The radiance settings file");
        !refusal.empty()) {
        return Status::Error(refusal + kNotThroughLinks);
    }
    return SaveRadianceSettings(settings, file);
}

}  // namespace hv
