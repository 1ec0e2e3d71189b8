#pragma once

#include <filesystem>
#include <vector>

namespace hv::cli {

/// The file a path names, in a form in which two names of one file compare equal: absolute,
/// through the symbolic links the writer follows (a final link, also one whose target does not
/// exist yet), with the links of its existing folders resolved and "." and ".." taken out.
/// Works for files that do not exist yet: "s7.out" and "./s7.out" give the same.
std::filesystem::path ComparableTarget(const std::filesystem::path& file);

/// The files an --export-image name may write: the name itself, and for a name without a known
/// image ending also the name + ".bmp" that is written instead.
std::vector<std::filesystem::path> ExportTargets(const std::filesystem::path& file);

}  // namespace hv::cli
