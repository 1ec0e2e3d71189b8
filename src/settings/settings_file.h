#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/prompter.h"
#include "base/status.h"
#include "settings/app_settings.h"
#include "settings/value_text.h"

namespace hv {

/// The version text of the running program.
inline constexpr std::string_view kProgramVersion = "2.1";
/// The settings file's name in the program folder.
inline constexpr std::string_view kSettingsFileName = "HV_Settings.2pm";
/// A settings file is a few kilobytes; its lines are read from at most this many bytes.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

/// Sets `baseFolder` to `programFolder` and `version` to kProgramVersion. Start-up calls it before
/// and after LoadSettings, so these two always hold the running program's values.
void SetProgramInfo(AppSettings& settings, const std::filesystem::path& programFolder);

/// Loads `settings` from the settings file at `settingsFile`.
///
/// The file is read by line position (see SaveSettings for the layout): each value is the text
/// from character 30 of its line; keys, tags, lines 2-3, 5-6, the empty separators and lines
/// 72-74 are not looked at. Reals are read with '.', ',' or `decimalPoint` as separator.
///
/// - No file: every field but version and baseFolder gets its default, the file is written at
///   once, and the result is whether that write succeeded.
/// - A version in line 1 other than settings.version: the question "Possible version
///   incompatibility" (Yes/No). No: defaults, the file is rewritten, the result is false.
///   Yes: the values are read.
/// - Lines out of place: when a value line holds the key of another field (a line was lost,
///   added or moved), every field is read from the line that holds its key instead; fields whose
///   key is in no line keep their defaults, and the warning below says that lines were out of
///   place and the values were read by their keys. A line whose key is no field's key (edited by
///   hand) is still read by its position.
/// - Only the first 74 lines (the format's) are read, and they must lie within the first
///   kMaxSettingsFileBytes bytes; whatever follows them is ignored.
/// - Recovery: a value that does not convert to its field's type or lies outside that type's
///   range, an empty line where a value belongs, and every value missing from a file that ends
///   early give their field its default; the others are still read. The user is told once, by
///   a warning titled "Error in settings" that names the file and the lines concerned. The
///   result is true: the program goes on with what could be read.
/// - A file that cannot be read, whose lines are longer than kMaxSettingsFileBytes, holds binary
/// data, or
///   whose line 1 is not a settings header is not read at all: a warning names the file and the
///   reason, every field but version and baseFolder gets its default, and the result is false.
///   The file is left alone until the next SaveSettings replaces it.
bool LoadSettings(AppSettings& settings, const std::filesystem::path& settingsFile,
                  Prompter& prompter, char decimalPoint = ProcessDecimalPoint());

/// What is wrong with the settings file at `settingsFile`, as LoadSettings would find it, without
/// asking, telling or changing anything: why it cannot be read at all, or one entry per line out
/// of place and per value that cannot be used. Empty for a sound file. (The version in line 1 is
/// not checked.) The batch command refuses a damaged file with these.
std::vector<std::string> SettingsFileDamage(const std::filesystem::path& settingsFile,
                                            char decimalPoint = ProcessDecimalPoint());

/// Writes `settings` to `settingsFile`, atomically replacing the old file (a failed write leaves
/// it as it was). The file has 74 lines ended by CR LF:
///   1 "Halvane settings document... Halvane " + version;  2 a note for people;  3 empty;
///   4 version;  5-6 notes on the text encoding and the decimal separator;  7-10 the folders;
///   then one group per type (lng, int, byt, bln, dbl) in field order, each followed by an
///   empty line;  73 "HV.settings location; " + the file's full path;
///   74 "End of HV.settings file...".
/// A value line is "[" + key padded to 18 + "] [" + tag + "] = " + value, so every value begins
/// at character 30. Reals use `decimalPoint`. A text value holding a line break or NUL cannot be
/// stored in a line and is written empty. Fails with a message naming the file when it cannot be
/// written.
Status SaveSettings(const AppSettings& settings, const std::filesystem::path& settingsFile,
                    char decimalPoint = ProcessDecimalPoint());

/// Sets every field but version and baseFolder to its default; with `save`, then writes the
/// settings file at `settingsFile` and returns the result of SaveSettings (otherwise the path is
/// not used and the result is Ok).
Status LoadDefaultSettings(AppSettings& settings, bool save,
                           const std::filesystem::path& settingsFile,
                           char decimalPoint = ProcessDecimalPoint());

}  // namespace hv
