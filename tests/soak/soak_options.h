#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hv::soak {

/// What one run of the soak does. Every step draws its command from a generator seeded with
/// (seed, step number) alone, so a step is the same command whichever steps ran before it: a
/// failing step replays with the same seed and --steps, and any subset of steps (--only) runs
/// exactly the commands those steps ran in the full run.
struct SoakOptions {
    std::uint32_t seed = 14;
    /// The steps first ... last run, in order, from a fresh window.
    long first = 1;
    long last = 300;
    /// Instead of first ... last: exactly these steps, in order.
    std::vector<long> only;
    /// On a failure: note it, start again from a fresh window and go on.
    bool keepGoing = false;
    /// On a failure: look for the fewest earlier steps that still fail the same way.
    bool minimize = false;
    /// At most this many trial runs while minimising.
    int minimizeTrials = 150;
    /// Print every command as it runs (otherwise only the commands before a failure).
    bool verbose = false;
    /// Command families left out, by name (see KnownFaultFamilies).
    std::set<std::string> avoid;
    /// A step that runs longer than this many seconds is reported as a hang and ends the run.
    int stepTimeoutSeconds = 600;
    /// Keep the soak's folder (printed) instead of removing it at the end.
    bool keepFolder = false;
    /// Draw the radiance road's Solution items too (the energy-balanced samplers, Relax lights,
    /// Fit light energies). Off by default, so that a seed keeps drawing the commands it drew
    /// before they came.
    bool radiance = false;

    /// The steps to run, in order.
    std::vector<long> Steps() const;
};

/// The families of commands that --avoid can leave out, each with the fault it avoids.
struct AvoidableFamily {
    const char* name;
    const char* reason;
};
const std::vector<AvoidableFamily>& AvoidableFamilies();

/// Reads the command line; nullopt with `error` set for a bad one, or for --help (error
/// then holds the usage text and `helpAsked` is set).
std::optional<SoakOptions> ParseOptions(int argc, char** argv, std::string& error, bool& helpAsked);

/// The generator seed of one step: a mix of the run's seed and the step number.
std::uint32_t StepSeed(std::uint32_t seed, long step);

}  // namespace hv::soak
