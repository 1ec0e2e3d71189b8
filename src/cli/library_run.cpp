#include "cli/library_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "cli/batch_report.h"
#include "cli/library_plan.h"
#include "cli/library_progress.h"
#include "cli/output_folders.h"
#include "cli/terminal_text.h"
#include "imaging/stderr_capture.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

std::uint32_t SeedFromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::random_device device;
    return static_cast<std::uint32_t>(ticks) ^ device();
}

/// What one map's run left: its report and the lines it said, printed later in list order.
struct MapResult {
    BatchReport report;
    std::vector<std::string> lines;
};

/// Runs one map. Everything the run changes is its own: the options, the report, the
/// generator, the settings, the image and the prompter live in RunBatch's run; the environment
/// is a copy whose `say` collects into this map's lines and which has no step progress (one
/// terminal line cannot show several maps' steps).
MapResult RunMap(const LibraryMap& map, const BatchEnvironment& shared, bool seedFromClock) {
    MapResult result;
    BatchEnvironment environment = shared;
    environment.progress = nullptr;
    environment.say = [&result](std::string_view line) { result.lines.emplace_back(line); };
    try {
        result.report = RunBatch(map.options, environment);
    } catch (const std::exception& error) {
        // Out of memory on a huge map, say: that map fails, the others go on.
        result.report.image = map.options.image;
        result.report.exitCode = kExitFailure;
        result.report.error = std::string("the run stopped: ") + error.what();
    } catch (...) {
        result.report.image = map.options.image;
        result.report.exitCode = kExitFailure;
        result.report.error = "the run stopped on an unknown error";
    }
    result.report.seedFromClock = seedFromClock;
    return result;
}

/// The maps' results as the workers finish them, for the printing thread.
class ResultBoard {
  public:
    explicit ResultBoard(std::size_t maps) : results_(maps) {}

    void Put(std::size_t index, MapResult result) {
        {
            const std::lock_guard lock(mutex_);
            results_[index] = std::move(result);
            ++done_;
        }
        changed_.notify_all();
    }

    /// Waits up to `timeout` for the result at `index`; takes it when it is there. `done` gets
    /// how many maps have ended.
    std::optional<MapResult> Take(std::size_t index, std::chrono::milliseconds timeout,
                                  std::size_t& done) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return results_[index].has_value(); });
        done = done_;
        std::optional<MapResult> taken = std::move(results_[index]);
        results_[index].reset();
        return taken;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<MapResult>> results_;
    std::size_t done_ = 0;
};

}  // namespace

bool IsLibraryRun(const BatchOptions& options) {
    return options.images.size() > 1 || options.list.has_value();
}

unsigned JobCount(const BatchOptions& options, std::size_t maps) {
    const unsigned wanted = options.jobs ? *options.jobs : std::thread::hardware_concurrency();
    const auto limit = static_cast<unsigned>(std::min<std::size_t>(maps, 1024));
    return std::max(1u, std::min(wanted, limit));
}

std::string MapJsonLine(const BatchReport& report, std::size_t position) {
    Json line;
    line["position"] = position;
    Json summary = Json::parse(FormatJson(report));
    for (auto& [key, value] : summary.items()) {
        line[key] = std::move(value);
    }
    return line.dump() + "\n";
}

std::string SummaryJsonLine(const LibrarySummary& summary) {
    Json line;
    line["program"] = std::string(kProgramName);
    line["version"] = std::string(kVersionText.substr(kProgramName.size() + 1));
    line["maps"] = summary.maps;
    line["succeeded"] = summary.succeeded;
    line["failed"] = summary.failed;
    line["seconds"] = summary.seconds;
    line["jobs"] = summary.jobs;
    line["seed"] = summary.seed;
    line["seedFromClock"] = summary.seedFromClock;
    line["exitCode"] = summary.exitCode;
    return line.dump() + "\n";
}

int RunLibrary(const BatchOptions& options, const BatchEnvironment& environment, std::ostream& out,
               std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    const LibraryImages gathered = GatherImages(options);
    if (!gathered.error.empty()) {
        err << kProgramName << ": " << TerminalSafe(gathered.error) << "\n";
        return kExitUsage;
    }
    LibrarySummary summary;
    summary.seedFromClock = !options.seed;
    summary.seed = options.seed
                       ? *options.seed
                       : (environment.clockSeed ? environment.clockSeed() : SeedFromClock());
    const LibraryPlan plan = PlanLibrary(options, gathered.images, summary.seed);
    if (!plan.error.empty()) {
        err << kProgramName << ": " << TerminalSafe(plan.error) << "\n";
        return kExitUsage;
    }
    std::vector<BatchOptions> runs;
    runs.reserve(plan.maps.size());
    for (const LibraryMap& map : plan.maps) {
        runs.push_back(map.options);
    }
    // Every map would fail alike on a missing folder; it is said once, before any map runs.
    if (const std::string missing = MissingFolderProblem(runs); !missing.empty()) {
        err << kProgramName << ": " << TerminalSafe(missing) << "\n";
        return kExitUsage;
    }
    for (const std::string& note : RemoveAbandonedTemporaries(runs)) {
        err << kProgramName << ": note: " << TerminalSafe(note) << "\n";
    }
    summary.maps = plan.maps.size();
    summary.jobs = JobCount(options, plan.maps.size());

    // What the workers share is read-only while they run: the plan, the environment (each map
    // copies it) and this flag. They write only into the board, under its lock.
    const bool seedFromClock = summary.seedFromClock;
    ResultBoard board(plan.maps.size());
    std::mutex nextMutex;
    std::size_t next = 0;
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < summary.jobs; ++j) {
        workers.emplace_back([&] {
            for (;;) {
                std::size_t index = 0;
                {
                    const std::lock_guard lock(nextMutex);
                    if (next == plan.maps.size()) {
                        return;
                    }
                    index = next++;
                }
                board.Put(index, RunMap(plan.maps[index], environment, seedFromClock));
            }
        });
    }

    LibraryProgress progress(err, environment.errorIsTerminal && !options.quiet, plan.maps.size());
    const bool report = !options.quiet && !options.json;
    std::size_t done = 0;
    for (std::size_t i = 0; i < plan.maps.size();) {
        std::optional<MapResult> result = board.Take(i, std::chrono::milliseconds(100), done);
        // A worker reading an image may be catching the standard error for the moment; what is
        // said here waits for it, so that it is not caught (and lost) with the library's lines.
        const std::lock_guard errorLock(StandardErrorMutex());
        if (!result) {
            progress.Update(done);
            continue;
        }
        progress.Hide();
        // Names come from list files too, and are printed with their control characters shown.
        const std::string name = TerminalSafe(plan.maps[i].options.image.string());
        if (report) {
            for (const std::string& line : result->lines) {
                out << name << ": " << TerminalSafe(line) << "\n";
            }
            // Every map has its block, a failed one too, so the report alone tells them all;
            // the reason is said there and not again on the standard error.
            if (result->report.exitCode != kExitSuccess) {
                out << name << ": Failed: " << TerminalSafe(result->report.error) << "\n";
            }
        }
        if (options.json) {
            out << MapJsonLine(result->report, plan.maps[i].position);
        }
        out << std::flush;
        for (const std::string& note : result->report.notes) {
            err << kProgramName << ": " << name << ": note: " << TerminalSafe(note) << "\n";
        }
        if (result->report.exitCode == kExitSuccess) {
            ++summary.succeeded;
        } else {
            ++summary.failed;
            if (!report) {
                err << kProgramName << ": " << name << ": " << TerminalSafe(result->report.error)
                    << "\n";
            }
        }
        err << std::flush;
        ++i;
        progress.Update(done);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    progress.Hide();

    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    summary.exitCode = summary.failed == 0 ? kExitSuccess : kExitFailure;
    if (report) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", summary.seconds);
        out << "Maps: " << summary.maps << ", " << summary.succeeded << " succeeded, "
            << summary.failed << " failed (" << seconds << " s, " << summary.jobs
            << (summary.jobs == 1 ? " job" : " jobs") << ", seed " << summary.seed
            << (summary.seedFromClock ? " from the clock" : "") << ")\n";
    }
    if (options.json) {
        out << SummaryJsonLine(summary);
    }
    out << std::flush;
    if (summary.failed > 0) {
        err << kProgramName << ": " << summary.failed << " of " << summary.maps
            << (summary.maps == 1 ? " map" : " maps") << " failed\n";
    }
    return summary.exitCode;
}

}  // namespace hv::cli
