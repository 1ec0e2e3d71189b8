#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "settings/settings_fields.h"

namespace hv::settings_layout {

// The fixed frame of the settings file. Line numbers count from 1.

inline constexpr std::string_view kHeaderPrefix = "Halvane settings document... Halvane ";
inline constexpr std::string_view kLocationPrefix = "HV.settings location; ";
inline constexpr std::string_view kEndLine = "End of HV.settings file...";
inline constexpr int kLineCount = 74;
inline constexpr int kLocationLine = 73;
inline constexpr int kEndLineNumber = 74;
/// Characters before a value: "[" + 18 + "] [" + 3 + "] = ".
inline constexpr std::size_t kValueColumn = 29;
inline constexpr int kKeyWidth = 18;

/// The line of each field of SettingsFields(), by index.
const std::array<int, kSettingsFieldCount>& FieldLines();

/// The last line the reader looks at.
int LastValueLine();

}  // namespace hv::settings_layout
