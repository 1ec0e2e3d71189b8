/*
 * Tests the parsing of step texts such as "blur:200" and the table of step definitions behind
 * them. ParseStep either returns a step holding its definition, its optional value and its
 * original text, or an error explaining the refusal. The table checks pair each step with a
 * settings field only where its value is remembered. The remaining tests follow a value through
 * the settings: EffectiveValue falls back to the remembered setting limited to the dialog's range,
 * RememberValue writes a used value back, and ValueText formats it for display.
 */
#include "cli/step_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/app_settings.h"
#include "settings/settings_fields.h"

namespace hv::cli {
namespace {

// No value means the step was written without a colon part.
struct GoodStep {
    std::string text;
    StepKind kind;
    std::optional<double> value;
};

class GoodStepTest : public ::testing::TestWithParam<GoodStep> {};

// The parsed step keeps the text exactly as given, alongside its kind and value.
TEST_P(GoodStepTest, ReadsNameAndValue) {
    const GoodStep& c = GetParam();
    const StepParse parsed = ParseStep(c.text);
    ASSERT_TRUE(parsed.step) << c.text << ": " << parsed.error;
    EXPECT_EQ(parsed.step->definition->kind, c.kind);
    EXPECT_EQ(parsed.step->value, c.value);
    EXPECT_EQ(parsed.step->text, c.text);
}

// Colours are read as RRGGBB hex, with an optional leading # and either letter case; FF9B00 packs
// to 255 + 155 x 256 = 39935, and #0000ff to 255 x 65536 = 16711680. Gamma values are rounded to
// two decimals, so 1.235 gives 1.24.
INSTANTIATE_TEST_SUITE_P(
    Steps, GoodStepTest,
    ::testing::Values(
        GoodStep{"grid", StepKind::Grid, std::nullopt},
        GoodStep{"random-gap", StepKind::RandomGap, std::nullopt},
        GoodStep{"disperse", StepKind::Disperse, std::nullopt},
        GoodStep{"disperse:25", StepKind::Disperse, 25},
        GoodStep{"noise:100000", StepKind::Noise, 100000}, GoodStep{"blur:50", StepKind::Blur, 50},
        GoodStep{"blur:500", StepKind::Blur, 500}, GoodStep{"dirblur:0", StepKind::DirBlur, 0},
        // the gamma dialog keeps two decimals
        GoodStep{"gamma:1.234", StepKind::Gamma, 1.23},
        GoodStep{"gamma:1.235", StepKind::Gamma, 1.24}, GoodStep{"gamma:5", StepKind::Gamma, 5},
        GoodStep{"posterize:3", StepKind::Posterize, 3},
        GoodStep{"shift:300", StepKind::Shift, 300},
        // packed red + 256 green + 65536 blue
        GoodStep{"colorize:FF9B00", StepKind::Colorize, 39935},
        GoodStep{"duotone:#0000ff", StepKind::Duotone, 16711680},
        GoodStep{"geocorrect", StepKind::GeoCorrect, std::nullopt},
        GoodStep{"fit-energies", StepKind::FitEnergies, std::nullopt}));

// Only a fragment of the error message, so the test does not depend on the full wording.
struct BadStep {
    std::string text;
    std::string errorPart;
};

class BadStepTest : public ::testing::TestWithParam<BadStep> {};

TEST_P(BadStepTest, IsRefusedWithAReason) {
    const BadStep& c = GetParam();
    const StepParse parsed = ParseStep(c.text);
    EXPECT_FALSE(parsed.step) << c.text;
    EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos)
        << c.text << " gave: " << parsed.error;
}

// Names are case-sensitive, a value with a leading space is refused, and a number too large for
// its type is reported as not a whole number rather than as out of range.
INSTANTIATE_TEST_SUITE_P(
    Steps, BadStepTest,
    ::testing::Values(BadStep{"gird", "unknown step"}, BadStep{"Grid", "unknown step"},
                      BadStep{"", "unknown step"}, BadStep{":5", "unknown step"},
                      BadStep{"grid:3", "takes no value"}, BadStep{"equalize:1", "takes no value"},
                      BadStep{"disperse:", "missing"}, BadStep{"disperse:0", "outside"},
                      BadStep{"disperse:-2", "outside"}, BadStep{"disperse:100001", "outside"},
                      BadStep{"disperse:2.5", "not a whole number"},
                      BadStep{"noise:x", "not a whole number"},
                      BadStep{"noise: 3", "not a whole number"},
                      BadStep{"blur:49", "outside the range 50 to 500"},
                      BadStep{"blur:501", "outside"}, BadStep{"sharpen:0", "outside"},
                      BadStep{"gamma:5.01", "outside"}, BadStep{"gamma:-1", "outside"},
                      BadStep{"gamma:nan", "not a number"}, BadStep{"gamma:inf", "not a number"},
                      BadStep{"posterize:2", "outside"}, BadStep{"mosaic:1", "outside"},
                      BadStep{"shift:0", "outside"}, BadStep{"colorize:red", "RRGGBB"},
                      BadStep{"colorize:FFF", "RRGGBB"}, BadStep{"duotone:GG0000", "RRGGBB"},
                      BadStep{"blur:99999999999999999999", "not a whole number"}));

// FindStep must return the address of the entry in the table itself, not a copy.
TEST(StepTable, NamesAreUniqueAndFieldsExist) {
    std::set<std::string_view> names;
    for (const StepDefinition& step : StepDefinitions()) {
        EXPECT_TRUE(names.insert(step.name).second) << step.name;
        EXPECT_EQ(FindStep(step.name), &step);
        if (!step.settingsField.empty()) {
            EXPECT_NE(FindSettingsField(step.settingsField), nullptr) << step.settingsField;
        }
        // A filter with a value remembers it; a simulation's passes, a sampler's light count,
        // the number of key lights and a relaxation's passes are not kept anywhere.
        EXPECT_EQ(step.settingsField.empty(), step.parameter == ParameterKind::None ||
                                                  step.parameter == ParameterKind::Passes ||
                                                  step.parameter == ParameterKind::Count ||
                                                  step.parameter == ParameterKind::KeyCount ||
                                                  step.parameter == ParameterKind::RelaxationPasses)
            << step.name;
        // Passes take no part in this range check.
        if (step.parameter == ParameterKind::Whole || step.parameter == ParameterKind::Real ||
            step.parameter == ParameterKind::Count || step.parameter == ParameterKind::KeyCount ||
            step.parameter == ParameterKind::RelaxationPasses) {
            EXPECT_LT(step.minimum, step.maximum) << step.name;
        }
    }
    // The table holds exactly 32 steps, so this count changes whenever a step is added or removed.
    EXPECT_EQ(names.size(), 32u);
}

// An explicit value wins over the setting. Steps without a settings field fall back to a fixed
// value: 1 for disperse, 0 for equalize.
TEST(StepTable, DefaultsComeFromTheSettings) {
    AppSettings settings;
    settings.blurRadius = 120;
    settings.gammaFactor = 1.5;
    settings.duotoneColour = 255;
    // The step is dereferenced unchecked, so only texts that parse may be passed in.
    const auto value = [&settings](const std::string& text) {
        return EffectiveValue(*ParseStep(text).step, settings);
    };
    EXPECT_EQ(value("blur"), 120);
    EXPECT_EQ(value("blur:300"), 300);
    EXPECT_EQ(value("gamma"), 1.5);
    EXPECT_EQ(value("duotone"), 255);
    EXPECT_EQ(value("disperse"), 1);
    EXPECT_EQ(value("equalize"), 0);
}

// The sharpen radius is the field read by the unsharp step.
TEST(StepTable, RememberedValuesOutsideTheRangeAreLimitedAsTheDialogShowsThem) {
    AppSettings settings;
    settings.blurRadius = 10;       // below the dialog's 50
    settings.posterizeLevels = 2;   // below 3
    settings.gammaFactor = 7.257;   // above 5
    settings.sharpenRadius = 1000;  // above 19
    const auto value = [&settings](const std::string& text) {
        return EffectiveValue(*ParseStep(text).step, settings);
    };
    EXPECT_EQ(value("blur"), 50);
    EXPECT_EQ(value("posterize"), 3);
    EXPECT_EQ(value("gamma"), 5);
    EXPECT_EQ(value("unsharp"), 19);
}

// Writing detensify leaves intensifyFactor at its default, so each step writes only its own field.
TEST(StepTable, TheValueUsedIsKeptInItsField) {
    AppSettings settings;
    RememberValue(*FindStep("blur"), 200, settings);
    RememberValue(*FindStep("gamma"), 1.35, settings);
    RememberValue(*FindStep("colorize"), 255, settings);
    RememberValue(*FindStep("detensify"), 7, settings);
    RememberValue(*FindStep("disperse"), 9, settings);  // no field: nothing changes
    EXPECT_EQ(settings.blurRadius, 200);
    EXPECT_DOUBLE_EQ(settings.gammaFactor, 1.35);
    EXPECT_EQ(settings.colorizeColour, 255);
    EXPECT_EQ(settings.detensifyFactor, 7);
    EXPECT_EQ(settings.intensifyFactor, AppSettings{}.intensifyFactor);
}

// Colour steps show their value as #RRGGBB in upper case; a value that is not a colour is printed
// as a plain number.
TEST(StepTable, ValueTexts) {
    EXPECT_EQ(ValueText(*FindStep("blur"), 200), "200");
    EXPECT_EQ(ValueText(*FindStep("gamma"), 1.35), "1.35");
    EXPECT_EQ(ValueText(*FindStep("colorize"), 39935), "#FF9B00");
    EXPECT_EQ(ValueText(*FindStep("colorize"), -1), "-1");  // no colour: shown as it stands
}

}  // namespace
}  // namespace hv::cli
