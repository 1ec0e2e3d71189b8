#pragma once

namespace hv::cli {

/// For the tests of the batch command only. When the environment variable
/// HV2_BATCH_TEST_KILL_BEFORE_REPLACING holds a file name, the process kills itself (SIGKILL)
/// at the moment a save of a file of that name has written its temporary file and is about to
/// put it in place: the test sees what a kill during a save leaves behind.
void InstallTestHooksFromEnvironment();

}  // namespace hv::cli
