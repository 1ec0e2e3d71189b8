#include "cli/output_targets.h"

#include <system_error>

#include "base/atomic_write.h"
#include "files/image_files.h"

namespace hv::cli {
namespace fs = std::filesystem;

fs::path ComparableTarget(const fs::path& file) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error) {
        absolute = file;
    }
    const fs::path written = WrittenFile(absolute);
    fs::path canonical = fs::weakly_canonical(written, error);
    if (error) {
        canonical = written;
    }
    return canonical.lexically_normal();
}

std::vector<fs::path> ExportTargets(const fs::path& file) {
    if (ExportTypeOfName(file)) {
        return {file};
    }
    fs::path bitmap = file;
    bitmap += ".bmp";
    return {file, bitmap};
}

}  // namespace hv::cli
