#pragma once

#include "base/prompter.h"
#include "files/program_folder.h"
#include "settings/app_settings.h"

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
/// Returns the result of LoadSettings.
bool LoadStartupSettings(AppSettings& settings, const ProgramFolder& folder, Prompter& prompter);

}  // namespace hv
