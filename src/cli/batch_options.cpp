/*
 * Parses the batch program's arguments into a CommandLine. One fixed option table drives both the
 * CLI11 registration and the value checks. -h, --help and --version are spotted first. CLI11 then
 * only splits options from positional arguments and collects every use of each option, and
 * ApplyOption checks and stores the values in table order with this program's own messages.
 * Positional arguments are then divided into IMAGEs and steps, and rules that span several options
 * (the two rig-frame spellings, the key-light outputs) are checked before a Run is returned.
 * HelpText builds the usage text, taking the step lines from the step table.
 */
#include "cli/batch_options.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include <CLI/CLI.hpp>

#include "settings/app_settings.h"
#include "settings/settings_fields.h"
#include "settings/value_text.h"

namespace hv::cli {
namespace {

// Selects the branch of ApplyOption's switch; the order of kOptions, not of this enum, decides
// when each option is applied.
enum class OptionId {
    Output,
    Solution,
    Half,
    Seed,
    Settings,
    Set,
    WriteSettings,
    ExportImage,
    Quiet,
    Json,
    Meter,
    Energy,
    Horizon,
    List,
    Jobs,
    Rig,
    RigFrame,
    RigUp,
    RigRotation,
    Preview,
    Residual,
    FiveAmColours,
    Help,
    Version,
};

// One row of the option table; CLI11 registration, the '=' splitting and the error messages all
// read from it.
struct OptionSpec {
    OptionId id;
    std::string_view longName;  ///< without the dashes
    char shortName;             ///< 0 when there is none
    bool takesValue;
};

// Values are applied in this table's order, whatever order they were given in. Help and Version
// rows are skipped at CLI11 registration because they are answered before parsing.
constexpr OptionSpec kOptions[] = {
    {OptionId::Output, "output", 'o', true},
    {OptionId::Solution, "solution", 0, true},
    {OptionId::Half, "half", 0, false},
    {OptionId::Seed, "seed", 0, true},
    {OptionId::Settings, "settings", 0, true},
    {OptionId::Set, "set", 0, true},
    {OptionId::WriteSettings, "write-settings", 0, true},
    {OptionId::ExportImage, "export-image", 0, true},
    {OptionId::Quiet, "quiet", 0, false},
    {OptionId::Json, "json", 0, false},
    {OptionId::Meter, "meter", 0, false},
    {OptionId::Energy, "energy", 0, true},
    {OptionId::Horizon, "horizon", 0, true},
    {OptionId::List, "list", 0, true},
    {OptionId::Jobs, "jobs", 0, true},
    {OptionId::Rig, "rig", 0, true},
    {OptionId::RigFrame, "rig-frame", 0, true},
    {OptionId::RigUp, "rig-up", 0, true},
    {OptionId::RigRotation, "rig-rotation", 0, true},
    {OptionId::Preview, "preview", 0, true},
    {OptionId::Residual, "residual", 0, true},
    {OptionId::FiveAmColours, "5am-colours", 0, true},
    {OptionId::Help, "help", 'h', false},
    {OptionId::Version, "version", 0, false},
};

// Linear search by long name; returns nullptr for an unknown name.
const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.longName == name) {
            return &spec;
        }
    }
    return nullptr;
}

const OptionSpec* FindShort(char name) {
    for (const OptionSpec& spec : kOptions) {
        // The shortName != 0 test keeps a lookup of '\0' from matching the first option that has
        // no short name.
        if (spec.shortName != 0 && spec.shortName == name) {
            return &spec;
        }
    }
    return nullptr;
}

std::string OptionLabel(const OptionSpec& spec) {
    // Messages always name an option by its long form, so a problem with -o is reported as
    // --output.
    return "--" + std::string(spec.longName);
}

/// Whether `argument` is meant as a step: the text before its first ':' is a step's name.
bool NamesStep(std::string_view argument) {
    // With no ':' in the argument, find returns npos and substr keeps the whole text. For example,
    // "grid:30" looks up "grid", while "sky.jpg" looks up "sky.jpg" and is not a step.
    return FindStep(argument.substr(0, argument.find(':'))) != nullptr;
}

/// What is wrong with the outputs of key lights, said before anything runs: a residual without
/// a keys step, and a rig of key lights alone without their residual (its lights would hold
/// only the keys' share of the map's light).
std::string KeyOutputProblem(const BatchOptions& options) {
    // Index of the last keys step. Only median-cut or varmin steps after it count as fills. For
    // example, keys, median-cut, keys ends with fills false, so a --rig without --residual is
    // refused.
    std::optional<std::size_t> keys;
    bool fills = false;
    for (std::size_t i = 0; i < options.steps.size(); ++i) {
        const StepKind kind = options.steps[i].definition->kind;
        if (kind == StepKind::Keys) {
            keys = i;
            // A later keys step discards the fills seen before it.
            fills = false;
        } else if (keys && (kind == StepKind::MedianCut || kind == StepKind::VarMin)) {
            fills = true;
        }
    }
    if (options.residual && !keys) {
        return "--residual writes the map with its key lights taken out; it needs the keys step";
    }
    // All four must hold: a keys step, no fill step after the last keys step, no --residual, and
    // at least one --rig.
    if (keys && !fills && !options.residual && !options.rigs.empty()) {
        return "--rig: key lights alone leave the rest of the map out of the rig; add --residual "
               "FILE.exr for the environment beside them, or a median-cut or varmin step after "
               "keys for fill lights";
    }
    return {};
}

CommandLine Failure(std::string error) {
    // Only the action and the message are set; the options stay at their defaults.
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(error);
    return result;
}

/// Stores a path option; a second use is an error rather than a silent choice between the two.
bool SetOnce(std::optional<std::filesystem::path>& target, const std::string& value,
             const OptionSpec& spec, std::string& error) {
    // A second use of a single-path option fails here rather than the last use silently winning.
    if (target) {
        error = "option " + OptionLabel(spec) + " is given twice";
        return false;
    }
    // An empty value arrives from "--output=", which the parser hands over as an empty argument.
    if (value.empty()) {
        error = "option " + OptionLabel(spec) + " needs a file name";
        return false;
    }
    target = value;
    return true;
}

bool ApplyOption(const OptionSpec& spec, const std::string& value, BatchOptions& options,
                 std::string& error) {
    switch (spec.id) {
        case OptionId::Output:
            return SetOnce(options.output, value, spec, error);
        case OptionId::Solution:
            return SetOnce(options.solution, value, spec, error);
        case OptionId::Settings:
            return SetOnce(options.settingsFile, value, spec, error);
        case OptionId::WriteSettings:
            return SetOnce(options.writeSettings, value, spec, error);
        case OptionId::ExportImage:
            return SetOnce(options.exportImage, value, spec, error);
        case OptionId::Half:
            options.half = true;
            return true;
        case OptionId::Quiet:
            options.quiet = true;
            return true;
        case OptionId::Json:
            options.json = true;
            return true;
        case OptionId::Meter:
            options.meter = true;
            return true;
        case OptionId::Energy:
            // Automatic is the default and cannot be spelt on the line, so any other value means
            // --energy was already applied.
            if (options.energy != EnergyCells::Automatic) {
                error = "option --energy is given twice";
                return false;
            }
            if (value == "region") {
                options.energy = EnergyCells::Region;
            } else if (value == "voronoi") {
                options.energy = EnergyCells::Voronoi;
            } else {
                error = "--energy " + QuoteForMessage(value) + " is neither region nor voronoi";
                return false;
            }
            return true;
        case OptionId::Horizon: {
            if (options.horizon) {
                error = "option --horizon is given twice";
                return false;
            }
            // ParseHorizon returning nullopt for an unknown word doubles as the error test,
            // because the field itself stays empty.
            options.horizon = ParseHorizon(value);
            if (!options.horizon) {
                error = "--horizon " + QuoteForMessage(value) + " is neither split nor free";
                return false;
            }
            return true;
        }
        case OptionId::Seed: {
            if (options.seed) {
                error = "option --seed is given twice";
                return false;
            }
            const auto seed = ParseWholeNumber(value);
            // The bounds keep the cast below lossless: "--seed -1" is refused by the < 0 test, and
            // 4294967296 is refused by the upper bound. A value holding a space is refused even if
            // ParseWholeNumber accepts it.
            if (!seed || *seed < 0 || *seed > std::numeric_limits<std::uint32_t>::max() ||
                value.find(' ') != std::string::npos) {
                error = "--seed " + QuoteForMessage(value) + " is not a whole number from 0 to " +
                        std::to_string(std::numeric_limits<std::uint32_t>::max());
                return false;
            }
            options.seed = static_cast<std::uint32_t>(*seed);
            return true;
        }
        case OptionId::Set: {
            const std::size_t equals = value.find('=');
            // equals == 0 refuses an empty field name such as "=30". An empty value after '='
            // ("gridSize=") passes here and is left to SetFieldByName.
            if (equals == std::string::npos || equals == 0) {
                error = "--set " + QuoteForMessage(value) + " is not of the form FIELD=VALUE";
                return false;
            }
            SettingOverride setting{value.substr(0, equals), value.substr(equals + 1)};
            // Checked here against a scratch record, so a bad --set is a usage error before any
            // file is touched; the run applies it again to the effective settings.
            AppSettings scratch;
            // The scratch record starts from AppSettings' defaults and is discarded, so only the
            // field name and value are checked, not their effect on the real settings.
            if (const Status status = SetFieldByName(scratch, setting.field, setting.value);
                !status) {
                error = "--set: " + status.message();
                return false;
            }
            // Every accepted --set is kept in the order given, so a later one for the same field
            // is applied after an earlier one.
            options.overrides.push_back(std::move(setting));
            return true;
        }
        case OptionId::List:
            return SetOnce(options.list, value, spec, error);
        case OptionId::Preview:
            return SetOnce(options.preview, value, spec, error);
        case OptionId::Residual:
            return SetOnce(options.residual, value, spec, error);
        case OptionId::Rig:
            // --rig is repeatable, so it has no given-twice check, only the check for an empty
            // name.
            if (value.empty()) {
                error = "option --rig needs a file name";
                return false;
            }
            options.rigs.emplace_back(value);
            return true;
        case OptionId::Jobs: {
            const auto jobs = ParseWholeNumber(value);
            // The value is parsed before the duplicate check, but a second --jobs is refused
            // whether its value is good or not.
            if (options.jobs) {
                error = "option --jobs is given twice";
                return false;
            }
            // The bounds keep the unsigned cast lossless and refuse zero workers.
            if (!jobs || *jobs < 1 || *jobs > 1024) {
                error =
                    "--jobs " + QuoteForMessage(value) + " is not a whole number from 1 to 1024";
                return false;
            }
            options.jobs = static_cast<unsigned>(*jobs);
            return true;
        }
        case OptionId::RigFrame: {
            const auto frame = ParseRigFrame(value);
            // The name of the parsed frame must equal the text exactly, so any other spelling
            // ParseRigFrame might accept is refused. A repeated --rig-frame is applied in turn,
            // and the last value stands.
            if (!frame || RigFrameName(*frame) != value) {
                error =
                    "--rig-frame " + QuoteForMessage(value) + " is none of blender, usd and map";
                return false;
            }
            options.rigFrame = *frame;
            return true;
        }
        case OptionId::RigUp:
            // Kept for older scripts: the up axis stands for the renderers it was chosen for.
            if (value != "z" && value != "y") {
                error = "--rig-up " + QuoteForMessage(value) + " is neither z nor y";
                return false;
            }
            // Only "z" or "y" reach this line, and the dereference relies on RigFrameOfUpAxis
            // returning a frame for both of them.
            options.rigFrame = *RigFrameOfUpAxis(value);
            return true;
        case OptionId::RigRotation: {
            // No range check: any number of degrees is taken as given.
            const auto degrees = ParseReal(value, ".");
            if (!degrees) {
                error = "--rig-rotation " + QuoteForMessage(value) + " is not a number of degrees";
                return false;
            }
            options.rigRotationDegrees = *degrees;
            return true;
        }
        case OptionId::FiveAmColours:
            if (value == "pixel") {
                options.fiveAmColours = FiveAmColours::Pixel;
            } else if (value == "energy") {
                options.fiveAmColours = FiveAmColours::Energy;
            } else {
                error = "--5am-colours " + QuoteForMessage(value) + " is neither pixel nor energy";
                return false;
            }
            return true;
        case OptionId::Help:
        case OptionId::Version:
            // Both are answered before parsing and never registered with CLI11, so no values reach
            // this case.
            return true;  // handled before
    }
    // Reached only by a value outside the enumerators; every named OptionId returns inside the
    // switch.
    return true;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    // Help and version answer whatever else the line holds, so they are looked for before the
    // parser could stop at an error (CLI11 would check its own help flag only after the rest).
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), std::string("--"));
    for (auto argument = arguments.begin(); argument != optionsEnd; ++argument) {
        if (*argument == "-h" || *argument == "--help") {
            CommandLine result;
            result.action = CommandLine::Action::Help;
            return result;
        }
        if (*argument == "--version") {
            CommandLine result;
            result.action = CommandLine::Action::Version;
            return result;
        }
    }

    // CLI11 splits the line into options and positional arguments; the values are checked here,
    // in the order of the option table, so the messages stay this program's own.
    CLI::App app;
    // Called with no arguments, this removes CLI11's own help flag, so -h and --help stay with the
    // check above.
    app.set_help_flag();
    app.allow_extras();  // unknown options are collected and reported below
    // Links a table row to its CLI11 option and to the list CLI11 fills with every value given for
    // it.
    struct Given {
        const OptionSpec* spec;
        const CLI::Option* option;
        std::vector<std::string> values;
    };
    std::vector<Given> given;
    // Reserved up front: CLI11 keeps references to the value lists, which must not move.
    given.reserve(std::size(kOptions));
    for (const OptionSpec& spec : kOptions) {
        if (spec.id == OptionId::Help || spec.id == OptionId::Version) {
            continue;
        }
        std::string names = OptionLabel(spec);
        if (spec.shortName != 0) {
            // Builds the CLI11 name list, for example "-o,--output".
            names = std::string("-") + spec.shortName + "," + names;
        }
        Given& entry = given.emplace_back(Given{&spec, nullptr, {}});
        if (spec.takesValue) {
            // Every use is kept, so that a second one is reported as given twice instead of
            // CLI11's count message; one value per use, the next argument even if it starts
            // with '-' ("--seed -1").
            entry.option = app.add_option(names, entry.values)
                               ->expected(1)
                               ->allow_extra_args(false)
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        } else {
            // With the flag override disabled, "--half=x" raises ArgumentMismatch, which is
            // reported below as "takes no value".
            entry.option = app.add_flag(names)->disable_flag_override();
        }
    }
    std::vector<std::string> positional;
    // Catches every argument that is not an option; it is divided into IMAGEs and steps further
    // down.
    app.add_option("arguments", positional);

    // CLI11 reads "--output=" as "--output" followed by the next argument; here an empty value
    // after '=' stays an empty value (and is refused as such), so it is handed over on its own.
    std::vector<std::string> line;
    line.reserve(arguments.size() + 1);
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        const OptionSpec* spec = nullptr;
        // The size > 3 test leaves "--=" alone. For "--output=" (size 9), substr(2, 6) gives
        // "output", so the parser sees "--output" followed by "".
        if (argument < optionsEnd && argument->size() > 3 && argument->starts_with("--") &&
            argument->back() == '=') {
            spec = FindLong(std::string_view(*argument).substr(2, argument->size() - 3));
        }
        if (spec != nullptr && spec->takesValue) {
            line.push_back(argument->substr(0, argument->size() - 1));
            line.emplace_back();
        } else {
            line.push_back(*argument);
        }
    }
    // CLI11 takes the arguments last to first.
    std::vector<std::string> reversed(line.rbegin(), line.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& mismatch) {
        // CLI11's message begins with the option's name: "--output: 1 required TEXT missing",
        // "half was given a disallowed flag override".
        const std::string what = mismatch.what();
        // The name ends at the first ':' or space. "--output: 1 required TEXT missing" gives
        // "--output" and then "output" once the dashes are stripped; "half was given..." gives
        // "half".
        std::string name = what.substr(0, what.find_first_of(": "));
        while (name.starts_with("-")) {
            name.erase(0, 1);
        }
        const OptionSpec* spec = FindLong(name);
        // A single letter that is not a long name is tried as a short name, so "o" finds --output.
        if (spec == nullptr && name.size() == 1) {
            spec = FindShort(name[0]);
        }
        if (spec != nullptr) {
            return Failure("option " + OptionLabel(*spec) +
                           (spec->takesValue ? " needs a value" : " takes no value"));
        }
        return Failure(what);
    } catch (const CLI::Error& error) {
        return Failure(error.what());
    }

    // Unknown options: the ones CLI11 could not place, and a name beginning with '-' among the
    // arguments before "--" (CLI11 would take "---x" as a name).
    for (const std::string& extra : app.remaining()) {
        if (extra != "--") {
            return Failure("unknown option " + QuoteForMessage(extra));
        }
    }
    // Counts the arguments after "--". For example, "a -- -b c" gives 4 - 1 - 1 = 2, so the last
    // two positionals are exempt from the dash test below.
    const std::size_t afterEnd =
        optionsEnd == arguments.end()
            ? 0
            : static_cast<std::size_t>(std::distance(optionsEnd, arguments.end())) - 1;
    for (std::size_t i = 0; i + afterEnd < positional.size(); ++i) {
        // The size >= 2 test lets a lone "-" through as an argument.
        if (positional[i].size() >= 2 && positional[i][0] == '-') {
            return Failure("unknown option " + QuoteForMessage(positional[i]));
        }
    }

    // The options are applied by name, not in the order given, so which of the two spellings
    // of the rigs' frame came last is unknown: both at once is refused.
    const auto uses = [&given](OptionId id) {
        for (const Given& entry : given) {
            if (entry.spec->id == id) {
                return entry.values.size();
            }
        }
        return std::size_t{0};
    };
    if (uses(OptionId::RigFrame) > 0 && uses(OptionId::RigUp) > 0) {
        return Failure(
            "--rig-frame and --rig-up both choose the rigs' frame; give one (--rig-up is the "
            "older spelling)");
    }

    BatchOptions options;
    std::string error;
    // Entries follow the table order, so the same arguments always fail on the same first error,
    // whatever their order on the line.
    for (const Given& entry : given) {
        if (!entry.spec->takesValue) {
            // A flag is applied once however often it was given, so a repeated --quiet is not an
            // error.
            if (entry.option->count() > 0 && !ApplyOption(*entry.spec, {}, options, error)) {
                return Failure(error);
            }
            continue;
        }
        for (const std::string& value : entry.values) {
            if (!ApplyOption(*entry.spec, value, options, error)) {
                return Failure(error);
            }
        }
    }

    // IMAGEs come first, then the steps: an argument is a step when the text before its first
    // ':' names one, and every argument after the first step is a step. An image whose name is a
    // step's is written with a folder ("./grid").
    for (const std::string& argument : positional) {
        // Once the first step is seen, every later argument is parsed as a step, so "sky.jpg grid
        // other.jpg" fails as a bad step rather than adding an image.
        if (options.steps.empty() && !NamesStep(argument)) {
            // An empty IMAGE is caught here; an empty argument after the steps have begun goes to
            // ParseStep instead.
            if (argument.empty()) {
                return Failure("the IMAGE name is empty");
            }
            options.images.emplace_back(argument);
            continue;
        }
        StepParse parsed = ParseStep(argument);
        if (!parsed.step) {
            return Failure(parsed.error);
        }
        options.steps.push_back(std::move(*parsed.step));
    }
    // --list supplies its maps later, so with it the line may hold no IMAGE at all.
    if (options.images.empty() && !options.list) {
        return Failure("no IMAGE was given");
    }
    if (std::string problem = KeyOutputProblem(options); !problem.empty()) {
        return Failure(std::move(problem));
    }
    if (!options.images.empty()) {
        // `image` is the first IMAGE; with only --list it stays empty here.
        options.image = options.images.front();
    }
    CommandLine result;
    result.action = CommandLine::Action::Run;
    result.options = std::move(options);
    return result;
}

// Builds the --help text: the fixed option text, one line per entry of StepDefinitions, then notes
// and the exit statuses.
std::string HelpText() {
    std::string text =
        "Usage: hv2-batch [OPTIONS] IMAGE [STEP ...]\n"
        "       hv2-batch [OPTIONS] IMAGE... [STEP ...]\n"
        "       hv2-batch [OPTIONS] --list FILE [IMAGE...] [STEP ...]\n"
        "\n"
        "Fits IMAGE to the light dome (600 x 300, or 600 x 150 with --half), runs the STEPs in\n"
        "order on the wrapper image and the lighting solution, and writes the results.\n"
        "IMAGEs come first: the first argument that names a step starts the steps (write an\n"
        "image called like a step with its folder, ./grid).\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE        write the lighting data file (.5am); an existing file is\n"
        "                           replaced, but only once every step has succeeded\n"
        "      --solution FILE      start from the solution in a lighting data file\n"
        "      --half               half dome (the same as --set completeSphere=False)\n"
        "      --seed N             seed of the random generator (0 to 4294967295), for\n"
        "                           reproducible runs; without it the clock seeds it\n"
        "      --settings FILE      read a settings file (HV_Settings.2pm); default: built-in\n"
        "      --set FIELD=VALUE    change one setting by its name (repeatable), after\n"
        "                           --settings; e.g. --set gridSize=30\n"
        "      --write-settings FILE  write the settings as they stand after the run\n"
        "      --export-image FILE  write the final wrapper image; the ending picks the\n"
        "                           format (bmp, jpg, tga, png, tif, pcx; anything else: BMP)\n"
        "      --quiet              print nothing but errors\n"
        "      --json               print a JSON summary on standard output, with the\n"
        "                           fidelity meter's figures for the final solution\n"
        "      --meter              print the fidelity meter's figures for the final solution:\n"
        "                           how well its lights reproduce the image's lighting\n"
        "      --energy region|voronoi  the lights' energies for the meter: the regions the\n"
        "                           median-cut or varmin step cut (the default while the\n"
        "                           solution is theirs) or each sample's Voronoi cell (the\n"
        "                           default for any other solution)\n"
        "      --horizon split|free  the cells of median-cut and varmin on a full dome: split\n"
        "                           (default) keeps every cell wholly above or wholly below\n"
        "                           the horizon, so a floor hides whole lights; relax and the\n"
        "                           Voronoi energies of a split solution keep to its sides too;\n"
        "                           free lets cells span the horizon (the unfloored figure is\n"
        "                           a little lower). No effect with --half\n"
        "      --rig FILE           write the final solution's lights with their energies as a\n"
        "                           light rig (repeatable); the ending picks the format:\n"
        "                           .json, .csv or .usda\n"
        "      --rig-frame blender|usd|map  the frame of the .json and .csv rigs:\n"
        "                           blender (default; Z up, each light where Blender shows\n"
        "                           its pixel of the map as the world), usd (Y up, where a\n"
        "                           USD DomeLight shows it, the OpenEXR latitude-longitude\n"
        "                           layout) or map (the lighting data file's axes; in a\n"
        "                           renderer a mirror image); .usda rigs are always usd\n"
        "      --rig-up z|y         kept for old scripts: z is --rig-frame blender, y is\n"
        "                           --rig-frame usd (the old z rigs are --rig-frame map)\n"
        "      --rig-rotation DEG   turn the map about the zenith by DEG degrees in the rigs,\n"
        "                           counter-clockwise seen from above in the map's axes\n"
        "      --residual FILE.exr  with the keys step: write the map with its key lights taken\n"
        "                           out (their pixels filled from the sky around them) as a\n"
        "                           32-bit float EXR at the image's own size; rigs name it\n"
        "                           (.json version 3, a DomeLight in .usda)\n"
        "      --preview FILE.png   write the sphere preview of the final solution: a matte and\n"
        "                           a glossy sphere lit by the map and by the lights, in\n"
        "                           colour, and the differences under them\n"
        "      --5am-colours pixel|energy  the samples' colours in the -o file: the image's\n"
        "                           pixel (default) or the light's energy, scaled so the\n"
        "                           brightest light is 255\n"
        "      --list FILE          more IMAGEs, one path a line\n"
        "      --jobs N             run N maps at once (default: the number of cores)\n"
        "  -h, --help               show this text\n"
        "      --version            show the version\n"
        "\n"
        "Steps (a value after ':' replaces the default; filter defaults come from the\n"
        "settings, and the value used is kept there, as the filter dialogs keep it):\n";
    for (const StepDefinition& step : StepDefinitions()) {
        std::string usage = "  " + std::string(step.name);
        if (step.parameter != ParameterKind::None) {
            usage += "[:" + std::string(step.valueName) + "]";
        }
        // Pads the step's name to width 27, with at least one space before the summary. For
        // example, "  grid[:N]" (10 characters) is padded to 27, while a 30-character name gets
        // one space.
        usage.resize(std::max<std::size_t>(usage.size() + 1, 27), ' ');
        usage += std::string(step.summary);
        // Only parameters with a numeric range show it, with both ends written through ValueText
        // in the step's own format.
        if (step.parameter == ParameterKind::Whole || step.parameter == ParameterKind::Real ||
            step.parameter == ParameterKind::Count || step.parameter == ParameterKind::KeyCount ||
            step.parameter == ParameterKind::RelaxationPasses) {
            usage +=
                " (" + ValueText(step, step.minimum) + "-" + ValueText(step, step.maximum) + ")";
        }
        text += usage + "\n";
    }
    text +=
        "\n"
        "The lights' energies come from the cells (--energy) until fit-energies fits them;\n"
        "they stay fitted until a later step changes the solution.\n"
        "After keys the solution is the key lights, each with its energy above the residual;\n"
        "a median-cut or varmin step then adds fill lights sampled from the residual, so keys\n"
        "and fills hold the map's energy, as keys and residual do. Without --residual and\n"
        "fills, keys write the key lights alone (-o, the meter); relax and fit-energies do\n"
        "not run on key lights. Keys need a full dome.\n"
        "Samplers, reductions and simulations are followed by a clamp of the solution into\n"
        "the image. Simulation steps run N passes of the held-button schedule (default 1).\n"
        "\n"
        "Exit status: 0 success; 1 a step failed (nothing placed or kept, no solution to work\n"
        "on) or an output could not be written; 2 bad usage or an unreadable input.\n";
    return text;
}

}  // namespace hv::cli
