#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hv {
struct AppSettings;
}

namespace hv::cli {

/// The steps of the batch command, one per toolbar or menu command it can run.
enum class StepKind {
    // samplers
    Grid,
    Splatter,
    Mesh,
    MedianCut,
    VarMin,
    Keys,
    // the lights on the radiance map: their energies fitted, their positions relaxed
    FitEnergies,
    Relax,
    // reductions
    RandomGap,
    TopDown,
    DuplicateGrid,
    // held-button simulations
    Disperse,
    Converge,
    Noise,
    Brightness,
    // image filters
    Blur,
    DirBlur,
    Sharpen,
    Unsharp,
    Gamma,
    Intensify,
    Detensify,
    Stretch,
    Equalize,
    Mosaic,
    Transitions,
    Shift,
    Negative,
    Colorize,
    Duotone,
    Posterize,
    GeoCorrect,
};

/// What a step works on: the solution (samplers, reductions, simulations), the lights on the
/// radiance map (their energies fitted, their positions relaxed) or the wrapper image.
enum class StepFamily { Sampler, Reduction, Simulation, Energies, Filter };

/// The value a step takes after its colon.
enum class ParameterKind {
    None,    ///< the step takes no value
    Passes,  ///< a number of passes of the held-button schedule, 1 by default
    Whole,   ///< a whole number within the range of the filter's dialog
    Real,    ///< a real, rounded to `decimals` places as the dialog rounds it, then range-checked
    Colour,  ///< RRGGBB in hexadecimal, optionally with a leading '#'
    Count,   ///< a number of lights, 64 by default; not kept in the settings
    RelaxationPasses,  ///< the most passes of a relaxation, 50 by default; not kept either
    KeyCount,          ///< a number of key lights; none: every source above a share of the energy
};

/// One row of the step table.
struct StepDefinition {
    std::string_view name;  ///< what the command line writes, e.g. "blur"
    StepKind kind;
    StepFamily family;
    ParameterKind parameter;
    double minimum = 0;  ///< Passes, Whole, Real: the smallest allowed value
    double maximum = 0;  ///< ... and the largest
    int decimals = 0;    ///< Real: places the value is rounded to
    /// The AppSettings field that gives the default value and keeps the value used (as the
    /// filter commands keep the last value for the next time); empty when there is none.
    std::string_view settingsField;
    std::string_view valueName;  ///< the value's name in the help text, e.g. "STRENGTH"
    std::string_view summary;    ///< one line of help
};

/// The most passes a simulation step may ask for.
inline constexpr double kMaxPasses = 100000;

/// Every step, in the order the help text lists them.
std::span<const StepDefinition> StepDefinitions();

/// The step called `name` (case-sensitive), or nullptr.
const StepDefinition* FindStep(std::string_view name);

/// A step as the command line asks for it.
struct BatchStep {
    const StepDefinition* definition = nullptr;
    /// The value after the colon, checked and rounded; nullopt when none was written (the
    /// default applies). Colours are packed red + 256 green + 65536 blue.
    std::optional<double> value;
    std::string text;  ///< the step as it was written, e.g. "blur:200"
};

/// The outcome of reading one step.
struct StepParse {
    std::optional<BatchStep> step;
    std::string error;  ///< why the text is no valid step; empty on success
};

/// Reads "NAME" or "NAME:VALUE". Fails for an unknown name, a value for a step that takes none,
/// an empty value, a value of the wrong form and a value outside the step's range.
StepParse ParseStep(std::string_view text);

/// The value the step runs with: its own value, else the default (1 pass, or the settings
/// field's value limited to the range and rounded to the decimals, as the dialog would show it;
/// a colour field's value as it stands). 0 for steps without a value.
double EffectiveValue(const BatchStep& step, const AppSettings& settings);

/// Keeps `value` in the step's settings field (the filter commands remember the value used).
/// Does nothing for steps without a field.
void RememberValue(const StepDefinition& definition, double value, AppSettings& settings);

/// `value` as the step writes it: "200", "1.35", "#FF9B00".
std::string ValueText(const StepDefinition& definition, double value);

}  // namespace hv::cli
