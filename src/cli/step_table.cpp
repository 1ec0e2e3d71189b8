/*
 * Holds the table of batch steps and turns their command-line text into checked values. Each row
 * gives a step's name, kind, family, parameter kind, value range, decimals, settings field, a
 * value name such as N, and help text. FindStep and ParseStep look steps up by exact name, and
 * ParseStep checks the text after ':' against the row's range. EffectiveValue supplies the value
 * when none was given, RememberValue writes a value into the settings, and ValueText formats
 * values for messages and ranges.
 */
#include "cli/step_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "base/rounding.h"
#include "cli/step_suggestion.h"
#include "radiance/energy_samplers.h"
#include "radiance/key_extraction.h"
#include "radiance/light_relaxation.h"
#include "settings/app_settings.h"
#include "settings/settings_fields.h"
#include "settings/value_text.h"

namespace hv::cli {
namespace {

using F = StepFamily;
using P = ParameterKind;
using K = StepKind;

// The ranges are those of the settings dialogs the window opens for the same commands, so a
// batch run can ask for nothing the window would refuse.
constexpr StepDefinition kSteps[] = {
    {"grid", K::Grid, F::Sampler, P::None, 0, 0, 0, {}, {}, "grid-fill sampling"},
    {"splatter", K::Splatter, F::Sampler, P::None, 0, 0, 0, {}, {}, "paint-splatter sampling"},
    {"mesh", K::Mesh, F::Sampler, P::None, 0, 0, 0, {}, {}, "mesh-weight sampling"},
    {"median-cut",
     K::MedianCut,
     F::Sampler,
     P::Count,
     kMinEnergyLights,
     kMaxEnergyLights,
     0,
     {},
     "N",
     "median-cut sampling of the image's radiance, N lights (default 64)"},
    {"varmin",
     K::VarMin,
     F::Sampler,
     P::Count,
     kMinEnergyLights,
     kMaxEnergyLights,
     0,
     {},
     "N",
     "variance-minimisation sampling of the image's radiance, N lights (default 64)"},
    {"keys",
     K::Keys,
     F::Sampler,
     P::KeyCount,
     kMinKeys,
     kMaxKeys,
     0,
     {},
     "K",
     "the K most energetic compact sources (sun, lamps) as key lights, at the image's own "
     "resolution, and the rest of the map as the residual (--residual); without K every "
     "source with 2 % of the energy, at most 8; a median-cut or varmin step after it "
     "samples the residual for fill lights"},
    {"fit-energies",
     K::FitEnergies,
     F::Energies,
     P::None,
     0,
     0,
     0,
     {},
     {},
     "fit the lights' energies to the image's radiance, positions kept"},
    {"relax",
     K::Relax,
     F::Energies,
     P::RelaxationPasses,
     1,
     kMaxRelaxationPasses,
     0,
     {},
     "N",
     "relax the lights on the image's radiance, at most N passes (default 50)"},
    {"random-gap",
     K::RandomGap,
     F::Reduction,
     P::None,
     0,
     0,
     0,
     {},
     {},
     "random-gap reduction to reductionCount samples"},
    {"top-down",
     K::TopDown,
     F::Reduction,
     P::None,
     0,
     0,
     0,
     {},
     {},
     "top-down reduction (keeps samples brighter than lumThreshold)"},
    {"duplicate-grid",
     K::DuplicateGrid,
     F::Reduction,
     P::None,
     0,
     0,
     0,
     {},
     {},
     "duplicate-grid reduction"},
    {"disperse",
     K::Disperse,
     F::Simulation,
     P::Passes,
     1,
     kMaxPasses,
     0,
     {},
     "N",
     "repulsion simulation, N passes"},
    {"converge",
     K::Converge,
     F::Simulation,
     P::Passes,
     1,
     kMaxPasses,
     0,
     {},
     "N",
     "convergion simulation, N passes"},
    {"noise", K::Noise, F::Simulation, P::Passes, 1, kMaxPasses, 0, {}, "N", "add noise, N passes"},
    {"brightness",
     K::Brightness,
     F::Simulation,
     P::Passes,
     1,
     kMaxPasses,
     0,
     {},
     "N",
     "converge to brightness, N passes"},
    {"blur", K::Blur, F::Filter, P::Whole, 50, 500, 0, "blurRadius", "STRENGTH", "Gaussian blur"},
    {"dirblur", K::DirBlur, F::Filter, P::Whole, 0, 20, 0, "windStrength", "N",
     "directional blur at 90 degrees"},
    {"sharpen", K::Sharpen, F::Filter, P::Whole, 1, 19, 0, "sharpenRadius", "N", "sharpen"},
    {"unsharp", K::Unsharp, F::Filter, P::Whole, 1, 19, 0, "sharpenRadius", "N", "unsharp mask"},
    {"gamma", K::Gamma, F::Filter, P::Real, 0, 5, 2, "gammaFactor", "G", "gamma adjustment"},
    {"intensify", K::Intensify, F::Filter, P::Whole, 0, 100, 0, "intensifyFactor", "N",
     "raise the intensity"},
    {"detensify", K::Detensify, F::Filter, P::Whole, 0, 100, 0, "detensifyFactor", "N",
     "lower the intensity"},
    {"stretch", K::Stretch, F::Filter, P::Whole, 0, 100, 0, "stretchPercent", "PERCENT",
     "histogram stretch"},
    {"equalize", K::Equalize, F::Filter, P::None, 0, 0, 0, {}, {}, "histogram equalize"},
    {"mosaic", K::Mosaic, F::Filter, P::Whole, 2, 200, 0, "mosaicBlocksize", "N",
     "mosaic of N-pixel tiles"},
    {"transitions", K::Transitions, F::Filter, P::Whole, 0, 100, 0, "scribbleDarkness", "N",
     "find transitions with edge darkness N"},
    {"shift", K::Shift, F::Filter, P::Whole, 1, 300, 0, "shiftDistance", "N",
     "shift the red and green channels N pixels"},
    {"negative",
     K::Negative,
     F::Filter,
     P::None,
     0,
     0,
     0,
     {},
     {},
     "negative against negativeColour"},
    {"colorize", K::Colorize, F::Filter, P::Colour, 0, 0, 0, "colorizeColour", "RRGGBB",
     "colorize"},
    {"duotone", K::Duotone, F::Filter, P::Colour, 0, 0, 0, "duotoneColour", "RRGGBB", "duotone"},
    {"posterize", K::Posterize, F::Filter, P::Whole, 3, 255, 0, "posterizeLevels", "N",
     "posterize to N colours"},
    {"geocorrect",
     K::GeoCorrect,
     F::Filter,
     P::None,
     0,
     0,
     0,
     {},
     {},
     "geometric intensity correction"},
};

std::string Quoted(std::string_view text) {
    return QuoteForMessage(text);
}

/// The numeric value of a settings field; 0 for text.
double FieldValue(const AppSettings& settings, std::string_view fieldName) {
    // Unknown field names give 0, and so do fields whose member is not arithmetic, such as text.
    const SettingsField* field = FindSettingsField(fieldName);
    if (field == nullptr) {
        return 0;
    }
    // The field's member is a pointer to an AppSettings member; the visitor reads that member from
    // settings and converts arithmetic types to double.
    return std::visit(
        [&settings](auto member) -> double {
            using T = std::decay_t<decltype(settings.*member)>;
            if constexpr (std::is_arithmetic_v<T>) {
                return static_cast<double>(settings.*member);
            } else {
                return 0;
            }
        },
        field->member);
}

std::optional<double> ParseColour(std::string_view text) {
    // A leading '#' is optional, so "#FF8000" and "FF8000" both parse.
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    // Exactly six hex digits are required; letters in either case are accepted, and any other
    // character refuses the whole colour.
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::int32_t channels[3] = {};
    for (int channel = 0; channel < 3; ++channel) {
        for (int digit = 0; digit < 2; ++digit) {
            const char c = text[static_cast<std::size_t>(channel * 2 + digit)];
            int nibble = 0;
            if (c >= '0' && c <= '9') {
                nibble = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                nibble = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                nibble = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            channels[channel] = channels[channel] * 16 + nibble;
        }
    }
    // The first pair becomes the lowest byte: "FF8000" gives 255 + 256 × 128 + 65536 × 0 = 33023.
    return channels[0] + 256.0 * channels[1] + 65536.0 * channels[2];
}

std::string RangeText(const StepDefinition& definition) {
    // Both ends go through ValueText, so a range is written the way the step's values are, colours
    // and decimals included.
    return ValueText(definition, definition.minimum) + " to " +
           ValueText(definition, definition.maximum);
}

}  // namespace

std::span<const StepDefinition> StepDefinitions() {
    // The steps in table order, which is the order NearestStepName compares them in.
    return kSteps;
}

const StepDefinition* FindStep(std::string_view name) {
    // Linear search with an exact, case-sensitive match; a mistyped name gives nullptr, which
    // ParseStep turns into a message with a suggestion.
    for (const StepDefinition& definition : kSteps) {
        if (definition.name == name) {
            return &definition;
        }
    }
    return nullptr;
}

StepParse ParseStep(std::string_view text) {
    // Only the first ':' splits name from value, so everything after it, further colons included,
    // is value text.
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const StepDefinition* definition = FindStep(name);
    if (definition == nullptr) {
        // No step is built; the message ends with " (did you mean …?)" when some step's name is
        // near enough.
        return {std::nullopt, "unknown step " + Quoted(name) + StepSuggestion(name)};
    }
    // The step keeps its whole command-line text, e.g. "converge:200".
    BatchStep step{definition, std::nullopt, std::string(text)};
    // Without a colon the step has no value, and EffectiveValue supplies one when it runs.
    if (colon == std::string_view::npos) {
        return {step, {}};
    }
    const std::string_view valueText = text.substr(colon + 1);
    const std::string stepName(definition->name);
    // A colon on a step that takes no value is refused even with nothing after it, as in "grid:".
    if (definition->parameter == ParameterKind::None) {
        return {std::nullopt, "step " + stepName + " takes no value"};
    }
    if (valueText.empty()) {
        return {std::nullopt, "step " + stepName + ": the value after ':' is missing"};
    }
    // Spaces around a value are no part of a command-line word; refuse them rather than guess.
    if (valueText.find_first_of(" \t") != std::string_view::npos) {
        return {std::nullopt,
                "step " + stepName + ": " + Quoted(valueText) + " is not a " +
                    (definition->parameter == ParameterKind::Real ? "number" : "whole number")};
    }
    std::optional<double> value;
    switch (definition->parameter) {
        // Colour rows have a range of 0 to 0, so a colour returns here, before the range check,
        // which would refuse every colour but 000000.
        case ParameterKind::Colour:
            value = ParseColour(valueText);
            if (!value) {
                return {std::nullopt, "step " + stepName + ": " + Quoted(valueText) +
                                          " is not a colour of the form RRGGBB"};
            }
            step.value = value;
            return {step, {}};
        case ParameterKind::Real:
            // Reals are rounded to the row's decimals before the range check: with gamma's 2
            // decimals, "1.234" becomes 1.23.
            value = ParseReal(valueText, ".");
            if (value) {
                value = RoundToDecimals(*value, definition->decimals);
            }
            break;
        // Every other kind that takes a value (whole numbers, counts, passes, key counts) takes a
        // whole number, stored as a double.
        default:
            if (const auto whole = ParseWholeNumber(valueText)) {
                value = static_cast<double>(*whole);
            }
            break;
    }
    if (!value) {
        return {std::nullopt,
                "step " + stepName + ": " + Quoted(valueText) + " is not a " +
                    (definition->parameter == ParameterKind::Real ? "number" : "whole number")};
    }
    // Both ends of the range are allowed: for blur, 50 and 500 pass and 49 does not.
    if (*value < definition->minimum || *value > definition->maximum) {
        // The message repeats the value as typed and writes the range through RangeText.
        return {std::nullopt, "step " + stepName + ": " + std::string(valueText) +
                                  " is outside the range " + RangeText(*definition)};
    }
    step.value = value;
    return {step, {}};
}

double EffectiveValue(const BatchStep& step, const AppSettings& settings) {
    const StepDefinition& definition = *step.definition;
    // A value given on the command line always wins over the defaults and the settings.
    if (step.value) {
        return *step.value;
    }
    // Parameter kinds without a remembered setting have fixed defaults: one simulation pass,
    // kDefaultEnergyLights for median-cut and varmin, kDefaultRelaxationPasses for relax, and 0
    // for keys.
    switch (definition.parameter) {
        case ParameterKind::None:
            return 0;
        case ParameterKind::Passes:
            return 1;
        case ParameterKind::Count:
            return kDefaultEnergyLights;
        case ParameterKind::RelaxationPasses:
            return kDefaultRelaxationPasses;
        case ParameterKind::KeyCount:
            return 0;  // as many as stand out
        case ParameterKind::Colour:
            // A colour is taken as remembered, with no range limit, since the colour rows' range
            // is 0 to 0.
            return FieldValue(settings, definition.settingsField);
        default:
            break;
    }
    // A remembered value outside the range (an edited settings file) is shown limited to the
    // range by the dialog, so that is what the filter gets.
    const double remembered =
        RoundToDecimals(FieldValue(settings, definition.settingsField), definition.decimals);
    // Whole and Real values come from the settings field, rounded and limited to the range: a
    // remembered blur strength of 20 gives 50.
    return std::clamp(remembered, definition.minimum, definition.maximum);
}

void RememberValue(const StepDefinition& definition, double value, AppSettings& settings) {
    // Rows with no settings field, such as grid or converge, remember nothing.
    if (definition.settingsField.empty()) {
        return;
    }
    // Reals are written with a '.' decimal point; every other kind, colours included, is written
    // as the rounded whole number, e.g. 33023 for FF8000.
    const std::string text = definition.parameter == ParameterKind::Real
                                 ? FormatReal(value, '.')
                                 : std::to_string(RoundToInt64(value));
    // The value has passed the step's range check, which lies inside the field's type.
    (void)SetFieldByName(settings, definition.settingsField, text);
}

std::string ValueText(const StepDefinition& definition, double value) {
    switch (definition.parameter) {
        case ParameterKind::Real:
            return FormatReal(RoundToDecimals(value, definition.decimals), '.');
        case ParameterKind::Colour: {
            // The lowest byte is written first, the reverse of ParseColour: 33023 gives "#FF8000".
            const auto packed = RoundToInt64(value);
            // Values outside 0 to 0xFFFFFF have no six-digit form and are written as plain
            // numbers.
            if (packed < 0 || packed > 0xFFFFFF) {
                return std::to_string(packed);
            }
            // Eight chars hold the '#', six hex digits and the terminating null.
            char text[8];
            std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(packed & 0xFF),
                          static_cast<int>((packed >> 8) & 0xFF),
                          static_cast<int>((packed >> 16) & 0xFF));
            return text;
        }
        case ParameterKind::KeyCount:
            // A key count below the row's minimum reads "auto"; EffectiveValue's default of 0 is
            // shown this way whenever the minimum is above 0.
            return value < definition.minimum ? "auto" : std::to_string(RoundToInt64(value));
        default:
            return std::to_string(RoundToInt64(value));
    }
}

}  // namespace hv::cli
