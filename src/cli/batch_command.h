#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

#include "cli/batch_run.h"

namespace hv::cli {

/// The whole command: reads the arguments (those after the program name), runs the batch and
/// prints. Standard output gets the report as the run goes (none with --quiet or --json) and,
/// with --json, the summary at the end; --help and --version print there too. Standard error
/// gets notes and, on failure, one line "hv2-batch: " + the reason (with a pointer to --help for
/// usage errors). Returns the exit code.
int RunBatchCommand(std::span<const std::string> arguments, BatchEnvironment environment,
                    std::ostream& out, std::ostream& err);

/// The folder of the running program: that of /proc/self/exe where the system has it, else that
/// of `argv0` made absolute.
std::filesystem::path ProgramFolderOf(const char* argv0);

}  // namespace hv::cli
