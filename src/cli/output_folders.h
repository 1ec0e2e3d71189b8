#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_options.h"

namespace hv::cli {

/// The files a run writes, each with its option's name, in the order the run writes them: -o,
/// each --rig, --preview, --export-image (and the FILE.bmp it falls back to), --write-settings.
struct WrittenOutput {
    std::string_view option;
    std::filesystem::path file;
};
std::vector<WrittenOutput> WrittenOutputs(const BatchOptions& options);

/// Why `file` cannot be written where it was asked for: the folder it lands in does not exist
/// (for a symbolic link, the folder of the file the link leads to, which the message names), or
/// the name is a folder. Empty when the write can be tried. The message begins with `option`.
std::string OutputFolderProblem(const std::filesystem::path& file, std::string_view option);

/// For a run over several maps: the first output folder that does not exist, said once for all
/// the maps whose files would land in it ("--rig: the folder "rigs" does not exist (for all 200
/// maps); make it first"), so that a missing folder stops the run before any map runs, as it
/// stops a run of one map. Empty when every folder exists.
std::string MissingFolderProblem(const std::vector<BatchOptions>& runs);

/// Temporaries that a stopped run left beside its outputs are removed once they are this old and
/// their process is gone: a writer on another machine that shares the folder may still be using
/// a younger one (a process id says nothing across machines), and no write of ours takes long.
inline constexpr std::chrono::minutes kAbandonedTemporaryAge{5};

/// Removes, in the folders the outputs of `runs` are written into (not below them), the
/// temporary files of the atomic write (".NAME.tmp<pid>-<n>") whose process is no longer running
/// and which have not changed for kAbandonedTemporaryAge. Nothing else is touched: no other
/// name, no link, no folder. Returns one note per folder where it removed any.
std::vector<std::string> RemoveAbandonedTemporaries(const std::vector<BatchOptions>& runs);

}  // namespace hv::cli
