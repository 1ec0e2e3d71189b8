#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "soak_invariants.h"
#include "soak_options.h"

namespace hv::soak {

/// Ends the process with a report when one step runs far longer than any command should (a
/// command that never returns: a simulation that does not stop, a window nobody can close).
class Watchdog {
  public:
    explicit Watchdog(int timeoutSeconds);
    ~Watchdog();
    /// A step begins (or its description becomes known).
    void Begin(std::uint32_t seed, long step, const std::string& description);
    /// Between steps: nothing to watch.
    void Idle();

  private:
    void Watch();

    const int timeoutSeconds_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> busy_{false};
    std::atomic<long> startedMs_{0};
    std::mutex mutex_;
    std::string what_;
    std::thread thread_;
};

/// One failing step: what broke, the command, and where its session began.
struct Failure {
    long step = 0;
    long sessionFirstStep = 1;
    std::string command;
    std::vector<Violation> violations;
};

struct RunSummary {
    long stepsRun = 0;
    int restarts = 0;
    std::vector<Failure> failures;
};

/// Where the runs of one process keep their folders, and what they must leave alone.
struct RunEnvironment {
    std::filesystem::path root;
    FileBaseline baseline;
    Watchdog* watchdog = nullptr;
};

/// Runs `steps` in order on a fresh session (a new folder and window), checking the invariants
/// after each. Stops at the first failure, or with `keepGoing` notes it and goes on with another
/// fresh session. `quiet` prints nothing (trial runs while minimising).
RunSummary RunSteps(const SoakOptions& options, const std::vector<long>& steps,
                    RunEnvironment& environment, bool keepGoing, bool quiet);

/// The fewest steps of `failure`'s session found to fail with the same invariant (a delta
/// debugging search of at most options.minimizeTrials runs).
std::vector<long> MinimizeFailure(const SoakOptions& options, const std::vector<long>& steps,
                                  const Failure& failure, RunEnvironment& environment);

/// The command line that replays `steps` (the options' avoidances included).
std::string ReplayLine(const SoakOptions& options, const std::vector<long>& steps);

}  // namespace hv::soak
