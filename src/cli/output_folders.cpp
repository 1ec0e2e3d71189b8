/*
 * Checks and tidies the folders a run writes into before any map starts. WrittenOutputs lists
 * every file a map's options write, each with its option name. OutputFolderProblem checks one such
 * file: that it is not a folder, and that its folder exists and is writable. MissingFolderProblem
 * reduces all maps' outputs to one message about the first missing folder.
 * RemoveAbandonedTemporaries scans each distinct output folder for old temporary files and deletes
 * them. Links are resolved through WrittenFile, so the folder checked is the one actually written
 * into.
 */
#include "cli/output_folders.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "base/atomic_write.h"
#include "cli/output_targets.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

/// The folder a file is written into: its parent, or the working folder for a bare name.
fs::path FolderOf(const fs::path& file) {
    // "a.5am" gives ".", "out/a.5am" gives "out".
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    // The error_code overload: a path that cannot be examined counts as no folder instead of
    // throwing.
    return fs::is_directory(path, error);
}

}  // namespace

std::vector<WrittenOutput> WrittenOutputs(const BatchOptions& options) {
    std::vector<WrittenOutput> outputs;
    if (options.output) {
        outputs.push_back({"--output", *options.output});
    }
    for (const fs::path& rig : options.rigs) {
        outputs.push_back({"--rig", rig});
    }
    if (options.preview) {
        outputs.push_back({"--preview", *options.preview});
    }
    if (options.exportImage) {
        // One --export-image can name several files; each is listed under the same option name.
        for (const fs::path& file : ExportTargets(*options.exportImage)) {
            outputs.push_back({"--export-image", file});
        }
    }
    if (options.writeSettings) {
        outputs.push_back({"--write-settings", *options.writeSettings});
    }
    return outputs;
}

std::string OutputFolderProblem(const fs::path& file, std::string_view option) {
    // Checked on the name as given, before links are resolved.
    if (IsFolder(file)) {
        return std::string(option) + ": " + Quoted(file) + " is a folder, not a file name";
    }
    // A link is written through, into the folder of the file it leads to.
    const fs::path written = WrittenFile(file);
    const fs::path folder = FolderOf(written);
    if (IsFolder(folder)) {
        // A read-only folder, found only when the run writes, would cost the whole run.
        if (std::string problem = FolderWriteProblem(folder); !problem.empty()) {
            return std::string(option) + ": " + problem;
        }
        return {};
    }
    std::string problem =
        std::string(option) + ": the folder " + Quoted(folder) + " does not exist";
    if (written != file) {
        problem += " (" + Quoted(file) + " is a link to " + Quoted(written) + ")";
    }
    return problem;
}

std::string MissingFolderProblem(const std::vector<BatchOptions>& runs) {
    // The first missing folder in the maps' order, then every map whose outputs land in it.
    std::string first;
    fs::path missing;
    std::size_t maps = 0;
    for (const BatchOptions& run : runs) {
        bool counted = false;
        for (const auto& [option, file] : WrittenOutputs(run)) {
            const fs::path folder = FolderOf(WrittenFile(file));
            // Only outputs whose folder is missing matter here; a target that is itself a folder
            // is not reported by this function.
            if (IsFolder(file) || IsFolder(folder)) {
                continue;
            }
            // Only the first missing folder is named; any other missing folders go unmentioned in
            // the message.
            if (first.empty()) {
                first = OutputFolderProblem(file, option);
                missing = folder;
            }
            // Folders are compared as path values. The flag counts a map once even when several of
            // its outputs land in the missing folder.
            if (folder == missing && !counted) {
                ++maps;
                counted = true;
            }
        }
    }
    if (first.empty()) {
        return {};
    }
    // For example, 3 of 10 maps gives "(for 3 of 10 maps); make it first", and 10 of 10 gives "all
    // 10".
    const std::string count = maps == runs.size()
                                  ? "all " + std::to_string(maps)
                                  : std::to_string(maps) + " of " + std::to_string(runs.size());
    return first + " (for " + count + " maps); make it first";
}

std::vector<std::string> RemoveAbandonedTemporaries(const std::vector<BatchOptions>& runs) {
    std::set<fs::path> folders;
    for (const BatchOptions& run : runs) {
        for (const WrittenOutput& output : WrittenOutputs(run)) {
            std::error_code error;
            // Made absolute and normalised, so "out" and "./out" are scanned once. A folder whose
            // absolute path cannot be formed is skipped.
            fs::path folder = fs::absolute(FolderOf(WrittenFile(output.file)), error);
            if (!error) {
                folders.insert(folder.lexically_normal());
            }
        }
    }
    const auto now = fs::file_time_type::clock::now();
    std::vector<std::string> notes;
    for (const fs::path& folder : folders) {
        std::vector<fs::path> abandoned;
        std::error_code error;
        // The first error ends the scan of that folder without a note.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            std::error_code statusError;
            // Only dot-named regular files that StaleTemporaryTarget accepts qualify.
            // symlink_status keeps a link from being followed or counted.
            if (!name.starts_with(".") || !StaleTemporaryTarget(name) ||
                !fs::is_regular_file(it->symlink_status(statusError))) {
                continue;
            }
            const auto changed = fs::last_write_time(it->path(), statusError);
            // A temporary file younger than kAbandonedTemporaryAge is left alone, as is one whose
            // time cannot be read.
            if (!statusError && now - changed >= kAbandonedTemporaryAge) {
                abandoned.push_back(it->path());
            }
        }
        std::size_t removed = 0;
        // Removal waits until the scan is over, so the folder is not changed while it is being
        // iterated. Failed removals are ignored and not counted.
        for (const fs::path& path : abandoned) {
            std::error_code ignored;
            removed += fs::remove(path, ignored) ? 1 : 0;
        }
        // One note per folder, and only when something was removed.
        if (removed > 0) {
            notes.push_back("removed " + std::to_string(removed) +
                            (removed == 1 ? " temporary file" : " temporary files") +
                            " that a stopped run left in " + Quoted(folder));
        }
    }
    return notes;
}

}  // namespace hv::cli
