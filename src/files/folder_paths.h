#pragma once

#include <filesystem>

namespace hv {

/// Whether `folder` names an existing folder. An empty path, a file or a path that cannot be
/// inspected (no permission) is no folder. Never throws.
bool IsExistingFolder(const std::filesystem::path& folder);

/// The folder part of a full path: everything before its last separator ("/home/ann/sky.jpg" gives
/// "/home/ann", "/sky.jpg" gives "/"). A bare file name has no folder and gives an empty path. The
/// file dialogs always return full paths, so callers store the result as the folder the next
/// dialog opens in.
std::filesystem::path FolderOfPath(const std::filesystem::path& path);

}  // namespace hv
