/*
 * Reads the test variable once. When it names a file, it installs an atomic-write hook that raises
 * SIGKILL when a save's target has that file name; unset or empty installs nothing.
 */
#include "cli/test_hooks.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/atomic_write.h"

namespace hv::cli {
namespace fs = std::filesystem;

void InstallTestHooksFromEnvironment() {
    const char* name = std::getenv("HV2_BATCH_TEST_KILL_BEFORE_REPLACING");
    if (name == nullptr || *name == '\0') {
        return;
    }
    SetAtomicWriteHookForTests(
        [victim = std::string(name)](const fs::path&, const fs::path& target) {
            if (target.filename() == victim) {
                ::raise(SIGKILL);
            }
        });
}

}  // namespace hv::cli
