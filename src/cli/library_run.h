#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "cli/batch_options.h"
#include "cli/batch_run.h"

namespace hv::cli {

/// Whether the command line asks for a run over several maps: more than one IMAGE, or --list.
bool IsLibraryRun(const BatchOptions& options);

/// How many maps run at once: --jobs, else the number of cores, never more than the maps.
unsigned JobCount(const BatchOptions& options, std::size_t maps);

/// One map's line of the JSON lines output: the single run's summary object (FormatJson) on one
/// line, with "position" (counting from 1) first.
std::string MapJsonLine(const BatchReport& report, std::size_t position);

/// The run's last JSON line: {"program", "version", "maps", "succeeded", "failed", "seconds",
/// "jobs", "seed", "seedFromClock", "exitCode"}.
struct LibrarySummary {
    std::size_t maps = 0;
    std::size_t succeeded = 0;
    std::size_t failed = 0;
    double seconds = 0.0;
    unsigned jobs = 1;
    std::uint32_t seed = 0;
    bool seedFromClock = false;
    int exitCode = 0;
};
std::string SummaryJsonLine(const LibrarySummary& summary);

/// Runs every map of the library: the images gathered (IMAGE arguments, then --list), the run
/// planned (patterns, seeds, files written twice: exit 2 before any map runs), then the maps on
/// JobCount threads, each with its own options, seed, generator, settings and report. A map that
/// fails does not stop the others. Standard output gets, in list order whatever the order the
/// maps end in, each map's report block (every line after its image's path and ": ") and a
/// last line that counts the maps; with --json instead one JSON line per map and a summary
/// line. Standard error gets each map's notes and failure, after its path, and, when
/// `environment.errorIsTerminal` and not --quiet, the progress bar. Returns 0 when every map
/// succeeded, 1 when any failed, 2 for a usage error found before the maps ran.
int RunLibrary(const BatchOptions& options, const BatchEnvironment& environment, std::ostream& out,
               std::ostream& err);

}  // namespace hv::cli
