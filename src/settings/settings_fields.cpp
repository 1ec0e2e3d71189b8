/*
 * Describes every AppSettings member in one constant table and converts between those members and
 * their text. Each SettingsField holds a member pointer in a variant, so formatting, assigning,
 * resetting and reading whole values dispatch on the member's type through std::visit.
 * SetFieldByName is the checked path for changing one setting by name. It finds the field, refuses
 * fixed fields and line breaks or NUL, parses the value into a copy, checks the allowed choices,
 * and only then commits.
 */
#include "settings/settings_fields.h"

#include <iterator>
#include <limits>

#include "settings/value_text.h"

namespace hv {
namespace {

using S = AppSettings;

// These lists of allowed whole numbers are attached to scribbleFilter, autoloadOption and meshSize
// below. SetFieldByName refuses any value not in a field's list.
constexpr std::int64_t kScribbleFilters[] = {0, 1, 2, 3};
constexpr std::int64_t kAutoloadOptions[] = {0, 1, 2, 3, 4};
constexpr std::int64_t kMeshSizes[] = {75, 50, 25};

// Entries follow AppSettings' member order. A false fourth value marks a field that SetFieldByName
// refuses to change (version, baseFolder), and a fifth value gives the allowed choices.
constexpr SettingsField kFields[] = {
    {"version", "Halvane version", &S::version, false},
    {"importFolder", "Import folder", &S::importFolder},
    {"exportFolder", "Export folder", &S::exportFolder},
    {"saveFolder", "Save folder", &S::saveFolder},
    {"baseFolder", "Basefolder", &S::baseFolder, false},

    {"negativeColour", "Negative colour", &S::negativeColour},
    {"colorizeColour", "Colorize colour", &S::colorizeColour},
    {"duotoneColour", "Duotone colour", &S::duotoneColour},
    {"solutionCount", "Solution count", &S::solutionCount},
    {"reductionCount", "Reduction count", &S::reductionCount},

    {"scribbleDarkness", "Scribble darkness", &S::scribbleDarkness},
    {"mosaicBlocksize", "Mosaic blocksize", &S::mosaicBlocksize},
    {"blurRadius", "Blur radius", &S::blurRadius},
    {"brightnessFactor", "Brightness factor", &S::brightnessFactor},
    {"intensifyFactor", "Intensify factor", &S::intensifyFactor},
    {"detensifyFactor", "Detensify factor", &S::detensifyFactor},
    {"contrastFactor", "Contrast factor", &S::contrastFactor},
    {"shiftDistance", "Shift distance", &S::shiftDistance},
    {"hueshiftFactor", "Hueshift factor", &S::hueshiftFactor},
    {"windStrength", "Wind strength", &S::windStrength},
    {"sharpenRadius", "Sharpen radius", &S::sharpenRadius},
    {"paintSpotSize", "Paint spot size", &S::paintSpotSize},
    {"fdToolbarHeight", "F_D toolbar height", &S::fdToolbarHeight},
    {"feToolbarHeight", "F_E toolbar height", &S::feToolbarHeight},
    {"scToolbarHeight", "S_C toolbar height", &S::scToolbarHeight},

    {"posterizeLevels", "Posterize levels", &S::posterizeLevels},
    {"paintThreshold", "Paint threshold", &S::paintThreshold},
    {"scribbleFilter", "Scribble filter", &S::scribbleFilter, true, kScribbleFilters},
    {"autoloadOption", "Autoload option", &S::autoloadOption, true, kAutoloadOptions},
    {"paintTransparancy", "Paint transparancy", &S::paintTransparancy},
    {"gridBorder", "Grid border", &S::gridBorder},
    {"undoLevels", "Undo levels", &S::undoLevels},
    {"gridSize", "Grid size", &S::gridSize},
    {"sampleRadius", "Sample radius", &S::sampleRadius},
    {"markerRadius", "Marker radius", &S::markerRadius},
    {"stretchPercent", "Stretch percent", &S::stretchPercent},
    {"histogramBarAlpha", "HistogramBar alpha", &S::histogramBarAlpha},
    {"meshSize", "Mesh size", &S::meshSize, true, kMeshSizes},
    {"meshThreshold", "Mesh threshold", &S::meshThreshold},
    {"lumThreshold", "Lum threshold", &S::lumThreshold},
    {"snapRadius", "Snap radius", &S::snapRadius},
    {"bulgeRadius", "Bulge radius", &S::bulgeRadius},
    {"bulgeStrength", "Bulge strength", &S::bulgeStrength},
    {"pinchRadius", "Pinch radius", &S::pinchRadius},
    {"pinchStrength", "Pinch strength", &S::pinchStrength},

    {"geometricSplatter", "Geometric splatter", &S::geometricSplatter},
    {"completeSphere", "Complete sphere", &S::completeSphere},
    {"useLastValue", "Use last value", &S::useLastValue},
    {"colorizeHue", "Colorize hue", &S::colorizeHue},
    {"colorizeSat", "Colorize sat", &S::colorizeSat},
    {"colorizeLum", "Colorize lum", &S::colorizeLum},
    {"previewMode", "Preview mode", &S::previewMode},
    {"ultrafastMode", "Ultrafast mode", &S::ultrafastMode},
    {"selectionUndo", "Selection undo", &S::selectionUndo},
    {"updateAnalysis", "Update analysis", &S::updateAnalysis},

    {"meshWeighting", "Mesh weighting", &S::meshWeighting},
    {"redWeight", "Red weight", &S::redWeight},
    {"greenWeight", "Green weight", &S::greenWeight},
    {"blueWeight", "Blue weight", &S::blueWeight},
    {"gammaFactor", "Gamma factor", &S::gammaFactor},
    {"saturationFactor", "Saturation factor", &S::saturationFactor},
};
// This fails to compile when the table and kSettingsFieldCount disagree, for example after adding
// an AppSettings member without a table entry.
static_assert(std::size(kFields) == kSettingsFieldCount, "one entry per AppSettings field");

// Stores a whole number into an integer member if the member's type can hold it.
template <typename T>
Status AssignWhole(AppSettings& settings, T AppSettings::*member, std::string_view text) {
    const std::optional<std::int64_t> value = ParseWholeNumber(text);
    if (!value) {
        return Status::Error(QuoteForMessage(text) + " is not a whole number");
    }
    // The bounds come from the member's own type: for std::uint8_t they are 0 and 255, so "300" or
    // "-1" is refused with "outside the range 0 to 255".
    constexpr std::int64_t lowest = std::numeric_limits<T>::min();
    constexpr std::int64_t highest = std::numeric_limits<T>::max();
    if (*value < lowest || *value > highest) {
        return Status::Error(QuoteForMessage(text) + " is outside the range " +
                             std::to_string(lowest) + " to " + std::to_string(highest));
    }
    settings.*member = static_cast<T>(*value);
    return Status::Ok();
}

bool IsBlank(std::string_view text) {
    // An empty text counts as blank too.
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// {75, 50, 25} gives "75, 50 or 25", a single choice gives just "75", and an empty list gives "".
std::string JoinChoices(std::span<const std::int64_t> choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ");
        text += std::to_string(choices[i]);
    }
    return text;
}

// Boolean, real and text members give 0. SetFieldByName calls this only for fields that have
// choices, which here are all byte fields.
std::int64_t WholeValue(const AppSettings& settings, const SettingsField& field) {
    return std::visit(
        [&settings](auto member) -> std::int64_t {
            using T = std::decay_t<decltype(settings.*member)>;
            if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
                return settings.*member;
            } else {
                return 0;
            }
        },
        field.member);
}

}  // namespace

// These tags match the section markers of AppSettings: str, lng, int, byt, bln, dbl.
std::string_view TypeTag(FieldType type) {
    switch (type) {
        case FieldType::Text:
            return "str";
        case FieldType::Long:
            return "lng";
        case FieldType::Integer:
            return "int";
        case FieldType::Byte:
            return "byt";
        case FieldType::Boolean:
            return "bln";
        case FieldType::Real:
            return "dbl";
    }
    // This is reached only for a value outside the enumerators, and it falls back to the text tag.
    return "str";
}

std::span<const SettingsField> SettingsFields() {
    // The span views the static table and stays valid for the whole program.
    return kFields;
}

const SettingsField* FindSettingsField(std::string_view name) {
    // The search is linear and compares exact, case-sensitive names, so "MeshSize" is not found
    // and gives nullptr.
    for (const SettingsField& field : kFields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

std::vector<std::string_view> SettingsFieldNames() {
    std::vector<std::string_view> names;
    names.reserve(std::size(kFields));
    for (const SettingsField& field : kFields) {
        names.push_back(field.name);
    }
    return names;
}

// Text is returned as stored and booleans as "True" or "False". Reals use FormatReal with
// decimalPoint. Other integers go through std::to_string, and std::uint8_t is promoted, so a byte
// prints as a number, not as a character.
std::string FormatFieldValue(const AppSettings& settings, const SettingsField& field,
                             char decimalPoint) {
    return std::visit(
        [&](auto member) -> std::string {
            const auto& value = settings.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                return value ? "True" : "False";
            } else if constexpr (std::is_same_v<T, double>) {
                return FormatReal(value, decimalPoint);
            } else {
                return std::to_string(value);
            }
        },
        field.member);
}

Status AssignFieldValue(AppSettings& settings, const SettingsField& field, std::string_view text,
                        std::string_view decimalPoints) {
    // Blank input is allowed only for text fields, so a folder can be cleared. Every other type
    // refuses it before any parsing.
    if (field.type() != FieldType::Text && IsBlank(text)) {
        return Status::Error("the value is missing");
    }
    return std::visit(
        [&](auto member) -> Status {
            using T = std::decay_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // Text is stored untrimmed, exactly as given.
                settings.*member = std::string(text);
            } else if constexpr (std::is_same_v<T, bool>) {
                const std::optional<bool> value = ParseBoolean(text);
                if (!value) {
                    return Status::Error(QuoteForMessage(text) + " is not True or False");
                }
                settings.*member = *value;
            } else if constexpr (std::is_same_v<T, double>) {
                const std::optional<double> value = ParseReal(text, decimalPoints);
                if (!value) {
                    return Status::Error(QuoteForMessage(text) + " is not a number");
                }
                settings.*member = *value;
            } else {
                // Whole-number members are parsed and range-checked against their own type by
                // AssignWhole.
                return AssignWhole(settings, member, text);
            }
            return Status::Ok();
        },
        field.member);
}

void ResetField(AppSettings& settings, const SettingsField& field) {
    // The defaults are built once from AppSettings' member initialisers. ResetField copies the
    // field's value from them whatever the field's resettable flag is.
    static const AppSettings defaults;
    std::visit([&](auto member) { settings.*member = defaults.*member; }, field.member);
}

Status SetFieldByName(AppSettings& settings, std::string_view fieldName,
                      std::string_view valueText) {
    const SettingsField* field = FindSettingsField(fieldName);
    if (field == nullptr) {
        return Status::Error("There is no setting named " + QuoteForMessage(fieldName) + ".");
    }
    const std::string name(field->name);
    if (!field->resettable) {
        return Status::Error(name + " is set by the program itself and cannot be changed.");
    }
    // The set is built with an explicit length of 3 so that the NUL is part of it. A plain
    // "\r\n\0" literal would end at the NUL.
    if (valueText.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return Status::Error(name + ": the value cannot hold a line break or NUL character.");
    }
    // Work on a copy so that a value outside the allowed choices changes nothing.
    AppSettings changed = settings;
    // Only '.' is offered as the decimal separator for values set by name.
    const Status assigned = AssignFieldValue(changed, *field, valueText, ".");
    if (!assigned) {
        return Status::Error(name + ": " + assigned.message() + ".");
    }
    // For example, meshSize "60" parses as a byte, but it is not 75, 50 or 25. It is refused with
    // "is not one of 75, 50 or 25", and settings stay untouched.
    if (!field->choices.empty()) {
        const std::int64_t value = WholeValue(changed, *field);
        bool allowed = false;
        for (const std::int64_t choice : field->choices) {
            allowed = allowed || choice == value;
        }
        if (!allowed) {
            return Status::Error(name + ": " + QuoteForMessage(valueText) + " is not one of " +
                                 JoinChoices(field->choices) + ".");
        }
    }
    // The copy replaces the settings only after every check has passed.
    settings = changed;
    return Status::Ok();
}

}  // namespace hv
