#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hv::cli {

/// The file a path names, in a form in which two names of one file compare equal: absolute,
/// through the symbolic links the writer follows (a final link, also one whose target does not
/// exist yet), with the links of its existing folders resolved and "." and ".." taken out.
/// Works for files that do not exist yet: "s7.out" and "./s7.out" give the same.
std::filesystem::path ComparableTarget(const std::filesystem::path& file);

/// A key under which every name of one file is the same: for a file that exists, its device and
/// inode as stat() finds them through symbolic links (so hard links and links meet too), else
/// ComparableTarget's path. Keys of one file made during one plan always agree, since a file
/// either exists for all of them or for none.
std::string SameFileKey(const std::filesystem::path& file);

/// The files an --export-image name may write: the name itself, and for a name without a known
/// image ending also the name + ".bmp" that is written instead.
std::vector<std::filesystem::path> ExportTargets(const std::filesystem::path& file);

/// Why nothing can be written into `folder` (the folder of an output file, "." for a bare name):
/// "the folder \"out\" does not exist", "... is no folder", "... is read-only" (its owner's
/// write bit is clear, which even a root user is held to, as WriteRefusal holds files), "...
/// cannot be written (permission denied)"; empty when a file can be created there.
std::string FolderWriteProblem(const std::filesystem::path& folder);

/// The folder a file is written into: its parent, or the working folder for a bare name.
std::filesystem::path OutputFolderOf(const std::filesystem::path& file);

}  // namespace hv::cli
