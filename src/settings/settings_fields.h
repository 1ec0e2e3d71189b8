#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/status.h"
#include "settings/app_settings.h"

namespace hv {

/// The value types of the settings, in the order of their groups in the settings file.
enum class FieldType { Text, Long, Integer, Byte, Boolean, Real };

/// The tag written for a type in the settings file: "str", "lng", "int", "byt", "bln", "dbl".
std::string_view TypeTag(FieldType type);

/// Where a field lives in AppSettings; the alternative's index is its FieldType.
using FieldMember = std::variant<std::string AppSettings::*, std::int32_t AppSettings::*,
                                 std::int16_t AppSettings::*, std::uint8_t AppSettings::*,
                                 bool AppSettings::*, double AppSettings::*>;

/// One field of AppSettings: the single description that the settings file reader and writer,
/// the reset to defaults and the batch command all work from.
struct SettingsField {
    std::string_view name;  ///< the member's name, e.g. "solutionCount"
    std::string_view key;   ///< the key in the settings file, e.g. "Solution count"
    FieldMember member;
    bool resettable = true;  ///< false for version and baseFolder, which the program sets itself
    /// The only values the dialogs allow (scribbleFilter, autoloadOption, meshSize); empty when
    /// the whole range of the type is allowed. The settings file reader does not check these.
    std::span<const std::int64_t> choices = {};

    FieldType type() const { return static_cast<FieldType>(member.index()); }
};

/// The number of fields of AppSettings.
inline constexpr std::size_t kSettingsFieldCount = 61;

/// All fields, in the order of the struct and of the settings file.
std::span<const SettingsField> SettingsFields();

/// The field with this member name (case-sensitive), or nullptr.
const SettingsField* FindSettingsField(std::string_view name);

/// The member names of all fields, in file order.
std::vector<std::string_view> SettingsFieldNames();

/// The field's value as the settings file writes it: text as it stands, integers in plain
/// decimal, "True"/"False", reals in their shortest form with `decimalPoint`.
std::string FormatFieldValue(const AppSettings& settings, const SettingsField& field,
                             char decimalPoint);

/// Converts `text` by the field's type and stores it. Numbers and Booleans may have spaces
/// around them; reals accept any character of `decimalPoints` (and '.') as the separator. A value
/// that does not convert, or lies outside the type's range (a "byt" is 0-255, an "int"
/// -32768-32767, a "lng" 32 bits), fails with a short description of the problem and leaves the
/// field as it was. Text is stored as it stands.
Status AssignFieldValue(AppSettings& settings, const SettingsField& field, std::string_view text,
                        std::string_view decimalPoints);

/// Gives the field its default value (whether or not it is resettable).
void ResetField(AppSettings& settings, const SettingsField& field);

/// Sets one field from text, for the batch command: `fieldName` is the member name as listed by
/// SettingsFieldNames(); reals take '.' as the separator; Booleans True/False/true/false/1/0.
/// Fails, changing nothing, for an unknown name, for version and baseFolder (which the program
/// sets itself), for a value of the wrong type or outside the type's range, for a value that the
/// dialogs would not allow (scribbleFilter 0-3, autoloadOption 0-4, meshSize 75/50/25), and for
/// text holding a line break or NUL, which the settings file cannot store.
Status SetFieldByName(AppSettings& settings, std::string_view fieldName,
                      std::string_view valueText);

}  // namespace hv
