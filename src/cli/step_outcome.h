#pragma once

#include <string>

namespace hv::cli {

/// What one step reports.
struct StepOutcome {
    bool ok = false;     ///< false: the step failed the way its operation defines failure
    std::string status;  ///< the status-line text the window shows after the same command
    std::string notice;  ///< a further notice of the operation (why it was refused, a limit)
};

}  // namespace hv::cli
