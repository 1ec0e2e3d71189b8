/*
 * Turns the parsed command line into one run and prints its results. Help, version and usage
 * errors are answered first, and a misspelt step is refused before any image is loaded. Several
 * maps go to the library run. A single map has its file patterns checked and leftover temporaries
 * reported. The environment's progress and report callbacks are then set from --quiet and --json,
 * and RunBatch's report is printed. ProgramFolderOf separately finds the folder of the running
 * program.
 */
#include "cli/batch_command.h"

#include <ostream>
#include <system_error>

#include "cli/batch_options.h"
#include "cli/batch_report.h"
#include "cli/library_plan.h"
#include "cli/library_run.h"
#include "cli/output_folders.h"
#include "cli/step_suggestion.h"
#include "cli/terminal_text.h"

namespace hv::cli {
namespace fs = std::filesystem;

int RunBatchCommand(std::span<const std::string> arguments, BatchEnvironment environment,
                    std::ostream& out, std::ostream& err) {
    const CommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            out << HelpText();
            return kExitSuccess;
        case CommandLine::Action::Version:
            out << kVersionText << "\n";
            return kExitSuccess;
        case CommandLine::Action::Error:
            err << kProgramName << ": " << TerminalSafe(commandLine.error) << "\n"
                << "Try '" << kProgramName << " --help' for more information.\n";
            return kExitUsage;
        case CommandLine::Action::Run:
            break;
    }
    // "sky.jpg gird" would otherwise fail as an image that cannot be loaded.
    if (const std::string problem = MisspeltStepProblem(commandLine.options.images);
        !problem.empty()) {
        err << kProgramName << ": " << TerminalSafe(problem) << "\n";
        return kExitUsage;
    }
    if (IsLibraryRun(commandLine.options)) {
        return RunLibrary(commandLine.options, environment, out, err);
    }
    // One IMAGE: the file options may hold {name} and {dir} as well, so a script works the same
    // for one map as for many.
    if (const std::string problem = PatternProblems(commandLine.options); !problem.empty()) {
        err << kProgramName << ": " << TerminalSafe(problem) << "\n";
        return kExitUsage;
    }
    const BatchOptions options = OptionsForImage(commandLine.options, commandLine.options.image);
    for (const std::string& note : RemoveAbandonedTemporaries({options})) {
        err << kProgramName << ": note: " << TerminalSafe(note) << "\n";
    }
    if (options.quiet) {
        environment.progress = nullptr;
    }
    // --json clears the line report as well as --quiet does, so that standard output holds nothing
    // but the JSON summary.
    if (options.quiet || options.json) {
        environment.say = {};
    } else {
        // std::endl flushes each line, so the report shows while the run goes on; the lambda holds
        // `out` by reference and lives only in this call's copy of the environment.
        environment.say = [&out](std::string_view line) { out << TerminalSafe(line) << std::endl; };
    }
    const BatchReport report = RunBatch(options, environment);
    for (const std::string& note : report.notes) {
        err << kProgramName << ": note: " << TerminalSafe(note) << "\n";
    }
    if (options.json) {
        out << FormatJson(report) << std::flush;
    }
    // The reason goes to standard error after the JSON has been written, so a failed run still
    // leaves a whole summary on standard output.
    if (report.exitCode != kExitSuccess) {
        err << kProgramName << ": " << TerminalSafe(report.error) << "\n";
    }
    return report.exitCode;
}

fs::path ProgramFolderOf(const char* argv0) {
    std::error_code error;
    // /proc/self/exe exists only where the system provides it; elsewhere the error is set and the
    // argv0 route below is taken.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error && !self.empty()) {
        return self.parent_path();
    }
    if (argv0 == nullptr || *argv0 == '\0') {
        // With no argv0 the current folder stands in; if that fails too, the error_code overload
        // returns an empty path.
        return fs::current_path(error);
    }
    const fs::path absolute = fs::absolute(argv0, error);
    // An empty path tells the caller that no folder could be found.
    return error ? fs::path() : absolute.parent_path();
}

}  // namespace hv::cli
