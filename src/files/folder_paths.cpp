/*
 * Answers two questions for the file dialogs: whether a folder exists, checked without throwing,
 * and what a path's parent is.
 */
#include "files/folder_paths.h"

#include <system_error>

namespace hv {

bool IsExistingFolder(const std::filesystem::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

std::filesystem::path FolderOfPath(const std::filesystem::path& path) {
    return path.parent_path();
}

}  // namespace hv
