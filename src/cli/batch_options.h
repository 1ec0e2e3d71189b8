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
#include "radiance/horizon.h"
#include "rig/rig_orientation.h"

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

/// What --5am-colours writes as each sample's colour in the lighting data file.
enum class FiveAmColours {
    Pixel,   ///< the wrapper image's colour under the sample (the window's file)
    Energy,  ///< the light's energy, scaled so the brightest light is 255
};

/// One --set FIELD=VALUE, already checked against the settings field table.
struct SettingOverride {
    std::string field;
    std::string value;
};

/// Everything the command line asks for.
struct BatchOptions {
    /// The environment image this run fits to the dome: the first of `images`. A run over a
    /// library of maps runs each map with its own copy of the options, `image` set to that map.
    std::filesystem::path image;
    /// Every IMAGE argument, in command-line order (the maps of --list are not among them).
    std::vector<std::filesystem::path> images;
    /// --list FILE: more images, one path a line; read by the library run, not by the parser.
    std::optional<std::filesystem::path> list;
    /// --jobs N (N >= 1): maps run in parallel; nullopt: the number of cores.
    std::optional<unsigned> jobs;
    std::vector<BatchStep> steps;                        ///< run in this order
    std::optional<std::filesystem::path> output;         ///< -o: the lighting data file
    std::optional<std::filesystem::path> solution;       ///< --solution: the starting solution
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
    /// --horizon split|free: the energy-balanced samplers' cells on a full dome (and the relax
    /// and Voronoi cells of a split solution); nullopt: kDefaultHorizon. No effect on a half dome.
    std::optional<Horizon> horizon;
    /// --rig FILE (repeatable, in the order given): light rigs of the final solution; the
    /// format comes from the ending (.json, .csv, .usda).
    std::vector<std::filesystem::path> rigs;
    /// --rig-frame blender|usd|map (or the older --rig-up z|y): the frame of the .json and .csv
    /// rigs' directions; .usda rigs are always in the usd frame.
    RigFrame rigFrame = kDefaultRigFrame;
    double rigRotationDegrees = 0.0;  ///< --rig-rotation DEG: the map turned about the zenith
    std::optional<std::filesystem::path> preview;  ///< --preview FILE.png: the sphere preview
    /// --residual FILE.exr: the map with the keys step's key lights taken out, at the image's
    /// own size, as a float EXR.
    std::optional<std::filesystem::path> residual;
    FiveAmColours fiveAmColours = FiveAmColours::Pixel;  ///< --5am-colours pixel|energy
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
