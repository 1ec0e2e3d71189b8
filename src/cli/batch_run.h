#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_options.h"
#include "cli/radiance_steps.h"
#include "cli/step_outcome.h"
#include "files/lighting_file.h"

namespace hv::cli {

/// Exit codes of the batch command.
inline constexpr int kExitSuccess = 0;
/// A step failed the way its operation defines failure, or an output could not be written.
inline constexpr int kExitFailure = 1;
/// Bad usage, an unreadable input, or an output that cannot be written where it was asked for.
inline constexpr int kExitUsage = 2;

/// One step as it ran.
struct StepReport {
    std::string step;   ///< as written on the command line
    std::string value;  ///< the value it ran with ("200", "1.35", "#FF9B00"); empty: none
    StepOutcome outcome;
    std::size_t samples = 0;  ///< samples in the solution afterwards
};

/// What a run did, for the text report and the JSON summary.
struct BatchReport {
    int exitCode = kExitSuccess;
    std::string error;               ///< why the run failed; empty on success
    std::vector<std::string> notes;  ///< things worth saying that are no failure
    std::filesystem::path image;
    int width = 0;  ///< of the wrapper image; 0 when it was not loaded
    int height = 0;
    bool fullDome = true;
    std::uint32_t seed = 0;
    bool seedFromClock = false;
    std::optional<std::filesystem::path> solutionFile;
    std::size_t importedSamples = 0;
    std::vector<StepReport> steps;
    std::size_t samples = 0;                             ///< in the final solution
    std::optional<std::filesystem::path> output;         ///< written lighting data file
    std::optional<std::filesystem::path> exportedImage;  ///< written image file
    std::optional<std::filesystem::path> settingsWritten;
    std::optional<std::filesystem::path> residual;  ///< written residual of the key lights
    std::vector<std::filesystem::path> rigs;        ///< written light rig files, in order
    std::optional<std::filesystem::path> preview;   ///< written sphere preview
    /// The fidelity meter's figures for the final solution (with --meter or --json).
    std::optional<MeterReport> meter;
};

class StepProgress;

/// What a run takes from its surroundings; tests replace all of it.
struct BatchEnvironment {
    /// The program's folder, kept in the settings' baseFolder.
    std::filesystem::path programFolder;
    /// The seed when --seed is not given; empty: the clock and the system's entropy source.
    std::function<std::uint32_t()> clockSeed;
    /// The time stamp of the lighting data file; empty: now.
    TimestampSource clock;
    /// Receives the report line by line as the run goes; empty: silent.
    std::function<void(std::string_view line)> say;
    /// Not used any more: a run makes no scratch folder (the loaded image gets no backup copy,
    /// so a killed run leaves nothing in the temporary folder). Kept for callers that set it.
    std::filesystem::path scratchParent;
    /// Hears each sampler, reduction and simulation step start, advance and end; null: none.
    StepProgress* progress = nullptr;
    /// Whether standard error is a terminal: a run over several maps shows its progress bar there.
    bool errorIsTerminal = false;
};

/// Runs the batch: the settings (built-in defaults, --settings, the --set overrides in order,
/// --half), the seed, the image fitted to the dome, --solution read without painting, then every
/// step in order, stopping at the first that fails. Only when every step succeeded are the
/// outputs written: -o, --residual, --rig (each), --preview, --export-image, --write-settings, in
/// that order; what they need from the radiance (energies, rigs, the preview picture) is made
/// before the first is written. Output folders and endings are checked before anything runs.
/// Failures come back in the report (exit code and message); nothing is thrown.
BatchReport RunBatch(const BatchOptions& options, const BatchEnvironment& environment);

}  // namespace hv::cli
