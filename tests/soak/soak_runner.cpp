/*
 * Drives soak runs. RunSteps reseeds one generator from the run seed and the step number before
 * every step, runs a random command on a session, then checks the window and the session's files
 * and collects any violations as Failures. MinimizeFailure calls RunSteps quietly on subsets of a
 * failing session's steps to find a shorter list that still breaks the same invariant, and
 * ReplayLine turns a step list into the command line that repeats it. When the environment has a
 * Watchdog, each step's command starts its clock through the description callback and RunSteps
 * sets it idle once the checks are done.
 */
#include "soak_runner.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>

namespace hv::soak {
namespace fs = std::filesystem;
namespace {

// The steady clock does not jump with wall-clock changes, so differences of these values are real
// elapsed time.
long NowMs() {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

/// Whether the first session of a run has a full dome: a matter of the seed alone, so that a
/// replay from any step starts as the run did.
bool FullDomeFor(std::uint32_t seed) {
    // The seed of step 0 also seeds the first generator of RunSteps; an even step-0 seed gives a
    // full dome, an odd one a half dome.
    return (StepSeed(seed, 0) & 1u) == 0;
}

// Comma-separated without spaces, e.g. {3, 7, 12} gives "3,7,12"; an empty list gives an empty
// string.
std::string Joined(const std::vector<long>& steps) {
    std::string text;
    for (long step : steps) {
        text += (text.empty() ? "" : ",") + std::to_string(step);
    }
    return text;
}

// True when any violation of any failure carries the invariant's name; a trial that fails for
// another reason does not count as the same failure.
bool SameFailure(const RunSummary& summary, const std::string& invariant) {
    for (const Failure& failure : summary.failures) {
        for (const Violation& violation : failure.violations) {
            if (violation.invariant == invariant) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// thread_ is declared after every member Watch reads, so all of them are initialised before the
// thread starts.
Watchdog::Watchdog(int timeoutSeconds)
    : timeoutSeconds_(timeoutSeconds), thread_([this] { Watch(); }) {}

// Setting quit_ ends the loop after its current 250 ms sleep at the latest, and join waits for
// that.
Watchdog::~Watchdog() {
    quit_ = true;
    thread_.join();
}

// The description is replaced under the lock because the watching thread reads it when it reports;
// the start time is taken only when idle, so a second Begin in the same step, once the description
// is known, keeps the clock running.
void Watchdog::Begin(std::uint32_t seed, long step, const std::string& description) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        what_ =
            "step " + std::to_string(step) + " (seed " + std::to_string(seed) + "): " + description;
    }
    if (!busy_) {
        startedMs_ = NowMs();
        busy_ = true;
    }
}

void Watchdog::Idle() {
    busy_ = false;
}

void Watchdog::Watch() {
    while (!quit_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (busy_ && timeoutSeconds_ > 0 && NowMs() - startedMs_ > timeoutSeconds_ * 1000L) {
            std::lock_guard<std::mutex> lock(mutex_);
            std::fprintf(stderr, "\nHANG: %s has run for more than %d s; the run ends here.\n",
                         what_.c_str(), timeoutSeconds_);
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
}

// The static counter keeps numbering sessions across every RunSteps call of the process, such as
// the trials of a minimisation, so each session gets its own folder under the root.
RunSummary RunSteps(const SoakOptions& options, const std::vector<long>& steps,
                    RunEnvironment& environment, bool keepGoing, bool quiet) {
    RunSummary summary;
    static int sessions = 0;
    // Seeded from step 0 for the first session's setup, then reseeded per step, so each step's
    // draws depend only on the seed and the step number and a replay of any subset draws the same.
    std::mt19937 random(StepSeed(options.seed, 0));
    const auto newSession = [&] {
        return std::make_unique<SoakSession>(
            environment.root / ("session-" + std::to_string(++sessions)), FullDomeFor(options.seed),
            random);
    };
    std::unique_ptr<SoakSession> session = newSession();
    if (options.keepFolder) {
        session->KeepFolder();
    }
    // Replays of a failure start here; the value moves on whenever a fresh session replaces a
    // failed one.
    long sessionFirstStep = steps.empty() ? 1 : steps.front();
    // The commands before a failure are printed with it.
    std::deque<std::string> recent;

    for (std::size_t index = 0; index < steps.size(); ++index) {
        const long step = steps[index];
        random.seed(StepSeed(options.seed, step));
        session->Prompter().BeginStep(random);
        session->Modals().BeginStep(random);
        // The window's own generator gets a seed derived from the step's but different from it;
        // the prompter and the modal watcher share the step generator.
        session->Window().Random().Reseed(StepSeed(options.seed, step) ^ 0x5EEDu);
        // The snapshot from before the command lets CheckFiles compare what the step changed with
        // the prompter's save targets.
        const FolderSnapshot ownBefore = TakeSnapshot(session->OwnFiles(), false);

        // The command calls the lambda with its description, which starts the watchdog's clock for
        // this step.
        StepContext context{*session,
                            random,
                            options.avoid,
                            [&](const std::string& text) {
                                if (environment.watchdog) {
                                    environment.watchdog->Begin(options.seed, step, text);
                                }
                            },
                            {},
                            options.radiance};
        std::string command = RunRandomCommand(context);
        // Runs events still pending from the command, such as clicks the modal watcher posted,
        // before the checks.
        QCoreApplication::processEvents();
        std::vector<Violation> violations = std::move(context.violations);
        // A command that quit the program is checked for an empty undo folder; then the window
        // starts again on the same folder.
        if (!session->WindowOpen()) {
            // Quit: the shutdown left nothing behind; then the program is started again.
            for (Violation& violation :
                 CheckUndoFolderEmpty(session->Window().Folder().SolutionUndoFolder())) {
                violations.push_back(std::move(violation));
            }
            session->Restart();
            command += "; started again";
            ++summary.restarts;
        }
        // The modal watcher's timer stops here, so it handles no window while the checks run.
        session->Modals().EndStep();
        for (Violation& violation : CheckWindow(session->Window())) {
            violations.push_back(std::move(violation));
        }
        // The final false asks for the per-step comparison; the byte-for-byte one runs once at the
        // end of the run.
        for (Violation& violation :
             CheckFiles(environment.baseline, ownBefore, TakeSnapshot(session->OwnFiles(), false),
                        session->Prompter().SaveTargets(), session->OwnFiles(), false)) {
            violations.push_back(std::move(violation));
        }
        if (environment.watchdog) {
            environment.watchdog->Idle();
        }
        ++summary.stepsRun;

        std::string line = "step " + std::to_string(step) + ": " + command;
        for (const std::string& shown : session->Prompter().Record()) {
            line += "\n        " + shown;
        }
        if (options.verbose && !quiet) {
            std::cout << line << std::endl;
        }
        // Keeps the last 25 step lines, each with its prompt record, for the failure report.
        recent.push_back(line);
        if (recent.size() > 25) {
            recent.pop_front();
        }
        if (violations.empty()) {
            continue;
        }

        Failure failure{step, sessionFirstStep, command, violations};
        if (!quiet) {
            std::cout << "\nFAILURE at step " << step << " (seed " << options.seed << ")\n";
            for (const Violation& violation : violations) {
                std::cout << "  " << violation.invariant << ": " << violation.detail << "\n";
            }
            if (!options.verbose) {
                std::cout << "  the last commands:\n";
                for (const std::string& shown : recent) {
                    std::cout << "    " << shown << "\n";
                }
            }
            // The replay runs from the session's first step to this one, since the steps before
            // ran on a session that is gone.
            std::vector<long> replay(
                steps.begin() +
                    long(std::find(steps.begin(), steps.end(), sessionFirstStep) - steps.begin()),
                steps.begin() + long(index) + 1);
            std::cout << "  replay: " << ReplayLine(options, replay) << "\n" << std::endl;
        }
        summary.failures.push_back(std::move(failure));
        if (!keepGoing) {
            break;
        }
        // A fresh start, so that one fault does not hide the next.
        session.reset();
        // Each new session's folder gets the next number of the static counter.
        session = newSession();
        // After the last step there is no next step, so step + 1 is used.
        sessionFirstStep = index + 1 < steps.size() ? steps[index + 1] : step + 1;
        recent.clear();
    }
    // Runs only when no step failed: empty snapshots and no save targets, and each violation
    // becomes a failure of its own at the last step.
    if (session && summary.failures.empty()) {
        // Byte for byte, once at the end.
        for (Violation& violation :
             CheckFiles(environment.baseline, {}, {}, {}, session->OwnFiles(), true)) {
            summary.failures.push_back({steps.empty() ? 0 : steps.back(),
                                        sessionFirstStep,
                                        "(the end of the run)",
                                        {violation}});
            if (!quiet) {
                std::cout << "FAILURE at the end: " << violation.invariant << ": "
                          << violation.detail << "\n";
            }
        }
    }
    return summary;
}

std::vector<long> MinimizeFailure(const SoakOptions& options, const std::vector<long>& steps,
                                  const Failure& failure, RunEnvironment& environment) {
    // Only steps from the failing session's first step up to the failing step are candidates,
    // since that session started fresh there.
    std::vector<long> candidates;
    for (long step : steps) {
        if (step >= failure.sessionFirstStep && step <= failure.step) {
            candidates.push_back(step);
        }
    }
    // Only the first violation's invariant is matched in the trials.
    const std::string invariant = failure.violations.front().invariant;
    int trials = 0;
    const auto fails = [&](const std::vector<long>& list) {
        ++trials;
        const bool failed =
            SameFailure(RunSteps(options, list, environment, false, true), invariant);
        std::cout << "  trial " << trials << ": " << list.size() << " steps "
                  << (failed ? "fail" : "pass") << std::endl;
        return failed;
    };
    // Delta debugging (complements only): drop ever smaller chunks while it still fails.
    std::size_t chunks = 2;
    // Each round splits the list into chunks rounded up and tries the list without each chunk in
    // turn; 10 steps in 2 chunks give size 5, trying without steps 1-5, then without 6-10. A
    // failing complement becomes the list and the chunk count drops by one, to no fewer than 2; if
    // none fails the chunks double up to the list length, and with single-step chunks the search
    // ends.
    while (candidates.size() >= 2 && trials < options.minimizeTrials) {
        const std::size_t size = (candidates.size() + chunks - 1) / chunks;
        bool reduced = false;
        for (std::size_t start = 0; start < candidates.size() && trials < options.minimizeTrials;
             start += size) {
            std::vector<long> complement(candidates.begin(), candidates.begin() + long(start));
            complement.insert(complement.end(),
                              candidates.begin() + long(std::min(start + size, candidates.size())),
                              candidates.end());
            if (!complement.empty() && fails(complement)) {
                candidates = std::move(complement);
                chunks = std::max<std::size_t>(chunks - 1, 2);
                reduced = true;
                break;
            }
        }
        if (!reduced) {
            if (chunks >= candidates.size()) {
                break;
            }
            chunks = std::min(chunks * 2, candidates.size());
        }
    }
    return candidates;
}

// Consecutive steps become --from and --steps, with --from left out when they start at 1, e.g.
// 4,5,6 give --from 4 --steps 6; any gap gives --only with the whole list. An empty list counts as
// not consecutive and gives --only with nothing after it.
std::string ReplayLine(const SoakOptions& options, const std::vector<long>& steps) {
    std::string line = "hv_window_soak --seed " + std::to_string(options.seed);
    bool consecutive = !steps.empty();
    for (std::size_t i = 1; i < steps.size(); ++i) {
        consecutive = consecutive && steps[i] == steps[i - 1] + 1;
    }
    if (consecutive) {
        if (steps.front() != 1) {
            line += " --from " + std::to_string(steps.front());
        }
        line += " --steps " + std::to_string(steps.back());
    } else {
        line += " --only " + Joined(steps);
    }
    if (!options.avoid.empty()) {
        std::string families;
        for (const std::string& family : options.avoid) {
            families += (families.empty() ? "" : ",") + family;
        }
        line += " --avoid " + families;
    }
    return line + " --verbose";
}

}  // namespace hv::soak
