#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/step_table.h"

namespace hv::cli {

/// The program's name as it introduces itself in messages and in --version.
inline constexpr std::string_view kProgramName = "hv2-batch";
/// What --version prints.
inline constexpr std::string_view kVersionText = "hv2-batch 2.1";

/// Where --energy takes the lights' energies from.
enum class EnergyCells {
    Automatic,  ///< the sampler's regions while the solution is a sampler's, else Voronoi cells
    Region,     ///< --energy region
    Voronoi,    ///< --energy voronoi
};

/// One --set FIELD=VALUE, already checked against the settings field table.
struct SettingOverride {
    std::string field;
    std::string value;
};

/// Everything the command line asks for.
struct BatchOptions {
    std::filesystem::path image;                    ///< the environment image, fitted to the dome
    std::vector<BatchStep> steps;                   ///< run in this order
    std::optional<std::filesystem::path> output;    ///< -o: the lighting data file
    std::optional<std::filesystem::path> solution;  ///< --solution: the starting solution
    std::optional<std::filesystem::path> settingsFile;   ///< --settings: read before anything
    std::optional<std::filesystem::path> writeSettings;  ///< --write-settings
    std::optional<std::filesystem::path> exportImage;    ///< --export-image
    std::vector<SettingOverride> overrides;              ///< --set, in the order given
    bool half = false;                                   ///< --half: the half dome
    std::optional<std::uint32_t> seed;                   ///< --seed; nullopt: from the clock
    bool quiet = false;                                  ///< --quiet: no report on stdout
    bool json = false;                                   ///< --json: a JSON summary on stdout
    bool meter = false;  ///< --meter: print the fidelity meter's figures for the final solution
    EnergyCells energy = EnergyCells::Automatic;  ///< --energy region|voronoi
};

/// What the command line asks the program to do.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Error;
    BatchOptions options;  ///< for Run
    std::string error;     ///< for Error: what is wrong, for standard error
};

/// Reads the arguments that follow the program name. Options may stand before, between or after
/// IMAGE and the steps; "--" ends the options. An option's value follows as the next argument
/// or, for long options, after '=' (--output=FILE), for -o also joined (-oFILE). -h/--help and
/// --version win over everything else. Errors: an unknown option, an option without its value
/// or given twice, a bad --seed, a --set that is not FIELD=VALUE or that SetFieldByName refuses
/// (unknown field, wrong type, out of range), a bad step (see ParseStep), and no IMAGE.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

/// The text of --help.
std::string HelpText();

}  // namespace hv::cli
