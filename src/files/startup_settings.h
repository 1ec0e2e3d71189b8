#pragma once

#include <filesystem>

#include "base/prompter.h"
#include "base/status.h"
#include "files/program_folder.h"
#include "settings/app_settings.h"
#include "settings/radiance_settings.h"

namespace hv {

/// Loads the settings at start-up from the data folder's settings file (LoadSettings).
///
/// When the program's folder is read-only, the data folder is the per-user folder. If that
/// holds no settings file yet but the program's folder does (a copy installed or left there by
/// an earlier run), that file is taken over: its lines are copied into the per-user folder and
/// read from there, so every later save goes to the user's own file, and the user is told once
/// where the settings now live. A program settings file that cannot be read is left alone and
/// reported as LoadSettings reports it; the defaults are used then.
///
/// The data folder's settings file is the program's own: when it is a symbolic link (whose
/// target may lie outside the folder) it is neither read nor replaced; a warning says so and the
/// settings start from the defaults (the result is false).
///
/// Returns the result of LoadSettings.
bool LoadStartupSettings(AppSettings& settings, const ProgramFolder& folder, Prompter& prompter);

// The program's own settings files, read at start-up and replaced without asking, are used only
// when they are no symbolic links (SymbolicLinkRefusal): the program never changes a file
// outside its folder through a link it finds there.

/// SaveSettings into the data folder's settings file; refused with the reason for a link.
Status SaveProgramSettings(const AppSettings& settings, const ProgramFolder& folder);

/// LoadRadianceSettings from the program's radiance settings file `file`; a link is not read: a
/// warning says so, the defaults are used and the result is false.
bool LoadProgramRadianceSettings(RadianceSettings& settings, const std::filesystem::path& file,
                                 Prompter& prompter);

/// SaveRadianceSettings into the program's radiance settings file `file`; refused with the
/// reason for a link.
Status SaveProgramRadianceSettings(const RadianceSettings& settings,
                                   const std::filesystem::path& file);

}  // namespace hv
