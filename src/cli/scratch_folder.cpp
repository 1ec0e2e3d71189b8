#include "cli/scratch_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace hv::cli {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const fs::path& parent) {
    std::error_code error;
    const fs::path base = parent.empty() ? fs::temp_directory_path(error) : parent;
    if (error || base.empty()) {
        return;
    }
    // create_directory reports whether it made the folder, so a name that is taken (by another
    // run at the same moment) is never shared.
    std::random_device device;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = base / ("hv2-batch-" + std::to_string(device()));
        if (fs::create_directory(candidate, error) && !error) {
            path_ = candidate;
            return;
        }
        error.clear();
    }
}

ScratchFolder::~ScratchFolder() {
    if (!path_.empty()) {
        std::error_code error;
        fs::remove_all(path_, error);
    }
}

}  // namespace hv::cli
