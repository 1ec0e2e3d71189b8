// hv2-batch: the headless batch command. Everything but the process boundary is in hv_cli.
#include <unistd.h>

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch_command.h"
#include "cli/memory_reuse.h"
#include "cli/step_progress.h"
#include "cli/test_hooks.h"

int main(int argc, char** argv) {
    hv::cli::InstallTestHooksFromEnvironment();
    hv::cli::KeepFreedMemoryForReuse();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    hv::cli::BatchEnvironment environment;
    environment.programFolder = hv::cli::ProgramFolderOf(argc > 0 ? argv[0] : nullptr);
    // Long steps show their progress on a terminal; a log file or a pipe gets none of it.
    hv::cli::TerminalProgress progress(std::cerr);
    if (isatty(STDERR_FILENO) == 1) {
        environment.progress = &progress;
        environment.errorIsTerminal = true;
    }
    return hv::cli::RunBatchCommand(arguments, std::move(environment), std::cout, std::cerr);
}
