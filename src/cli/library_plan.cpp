#include "cli/library_plan.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/atomic_write.h"
#include "cli/image_list.h"
#include "cli/output_pattern.h"
#include "cli/output_targets.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

/// Calls `visit(option, file, written)` for every file option that is set, the files written
/// first, in the order the run writes them, then the input --solution.
template <typename Options, typename Visit>
void ForEachFileOption(Options& options, Visit visit) {
    const auto one = [&visit](std::string_view option, auto& file, bool written) {
        if (file) {
            visit(option, *file, written);
        }
    };
    one("--output", options.output, true);
    // The residual before the rigs that name it.
    one("--residual", options.residual, true);
    for (auto& rig : options.rigs) {
        visit(std::string_view("--rig"), rig, true);
    }
    one("--preview", options.preview, true);
    one("--export-image", options.exportImage, true);
    one("--write-settings", options.writeSettings, true);
    one("--solution", options.solution, false);
}

/// One file option of a run as ForEachFileOption visits it.
struct FileOptionRef {
    std::string_view option;
    fs::path file;
    bool written = false;
};

std::vector<FileOptionRef> FileOptionsOf(const BatchOptions& options) {
    std::vector<FileOptionRef> files;
    ForEachFileOption(options,
                      [&files](std::string_view option, const fs::path& file, bool written) {
                          files.push_back({option, file, written});
                      });
    return files;
}

/// Who writes a file: the map (its index) and its option (the index in FileOptionsOf).
struct Writer {
    std::size_t map = 0;
    std::size_t option = 0;
};

}  // namespace

std::uint32_t MapSeed(std::uint32_t librarySeed, std::size_t position) {
    // Unsigned arithmetic wraps: the seeds run on past 2^32 - 1 from 0.
    return librarySeed + static_cast<std::uint32_t>(position - 1);
}

LibraryImages GatherImages(const BatchOptions& options) {
    LibraryImages gathered;
    gathered.images = options.images;
    if (options.list) {
        ImageList list = ReadImageList(*options.list);
        if (!list.ok()) {
            gathered.error = "--list: " + list.error;
            gathered.images.clear();
            return gathered;
        }
        gathered.images.insert(gathered.images.end(), list.images.begin(), list.images.end());
    }
    if (gathered.images.empty()) {
        gathered.error = "--list: the list " + Quoted(*options.list) +
                         " names no image (empty lines and lines starting with # are skipped)";
    }
    return gathered;
}

std::string PatternProblems(const BatchOptions& options) {
    std::string problem;
    ForEachFileOption(options, [&problem](std::string_view option, const fs::path& file, bool) {
        if (problem.empty()) {
            if (const std::string why = PatternProblem(file.string()); !why.empty()) {
                problem = std::string(option) + ": " + Quoted(file) + ": " + why;
            }
        }
    });
    return problem;
}

BatchOptions OptionsForImage(const BatchOptions& options, const fs::path& image) {
    BatchOptions expanded = options;
    expanded.image = image;
    expanded.images = {image};
    expanded.list.reset();
    ForEachFileOption(expanded, [&image](std::string_view, fs::path& file, bool) {
        file = ExpandPattern(file.string(), image);
    });
    return expanded;
}

LibraryPlan PlanLibrary(const BatchOptions& options, const std::vector<fs::path>& images,
                        std::uint32_t librarySeed) {
    LibraryPlan plan;
    if (std::string problem = PatternProblems(options); !problem.empty()) {
        plan.error = std::move(problem);
        return plan;
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        LibraryMap map;
        map.position = i + 1;
        map.options = OptionsForImage(options, images[i]);
        map.options.seed = MapSeed(librarySeed, map.position);
        plan.maps.push_back(std::move(map));
    }

    // The files the maps read, with the maps that read them: a map may write over a file only
    // it reads (its own image, which it has read by then), never over one another map reads.
    // A file several maps read (a --solution or --settings without placeholders) is read by
    // each map as it starts, so a write into it would feed one map's result to the maps after
    // it, and which maps those are would depend on the order and on --jobs.
    struct Input {
        std::vector<std::size_t> readers;
        std::string what;  ///< for a file of the whole run ("the --settings file ..."), else empty
    };
    std::map<std::string, Input> inputs;
    const auto read = [&inputs](const fs::path& file, std::size_t reader) {
        std::vector<std::size_t>& readers = inputs[SameFileKey(file)].readers;
        if (readers.empty() || readers.back() != reader) {
            readers.push_back(reader);
        }
    };
    for (std::size_t i = 0; i < plan.maps.size(); ++i) {
        read(plan.maps[i].options.image, i);
        if (const auto& solution = plan.maps[i].options.solution) {
            read(*solution, i);
        }
    }
    if (options.solution && !HasPlaceholder(options.solution->string()) && plan.maps.size() > 1) {
        inputs[SameFileKey(*options.solution)].what =
            "the --solution file " + Quoted(*options.solution) + ", which every map starts from";
    }
    if (options.settingsFile) {
        Input& settings = inputs[SameFileKey(*options.settingsFile)];
        settings.what = "the --settings file " + Quoted(*options.settingsFile) +
                        (plan.maps.size() == 1 ? "" : ", which every map reads");
        for (std::size_t i = 0; i < plan.maps.size(); ++i) {
            settings.readers.push_back(i);
        }
    }
    if (options.list) {
        // Read before any map runs; replacing it would lose the library's own list.
        Input& list = inputs[SameFileKey(*options.list)];
        list.what = "the --list file " + Quoted(*options.list);
        list.readers.push_back(plan.maps.size());  // a reader that is no map: the run itself
    }
    // The patterns in the order ForEachFileOption visits them, for the messages.
    const std::vector<FileOptionRef> patterns = FileOptionsOf(options);
    std::map<fs::path, Writer> writers;
    std::vector<std::pair<fs::path, std::string_view>> written;  // every file, for the checks below
    for (std::size_t i = 0; i < plan.maps.size(); ++i) {
        const fs::path& image = plan.maps[i].options.image;
        const std::vector<FileOptionRef> files = FileOptionsOf(plan.maps[i].options);
        for (std::size_t k = 0; k < files.size(); ++k) {
            const auto& [option, file, isWritten] = files[k];
            if (!isWritten) {
                continue;
            }
            const std::vector<fs::path> names =
                option == "--export-image" ? ExportTargets(file) : std::vector{file};
            for (const fs::path& name : names) {
                written.emplace_back(name, option);
                if (const auto input = inputs.find(SameFileKey(name)); input != inputs.end()) {
                    const std::vector<std::size_t>& readers = input->second.readers;
                    const auto other =
                        std::find_if(readers.begin(), readers.end(),
                                     [i](std::size_t reader) { return reader != i; });
                    if (other != readers.end()) {
                        plan.error = std::string(option) + ": " + Quoted(file) + " (for " +
                                     Quoted(image) + ") would replace " +
                                     (input->second.what.empty()
                                          ? "a file that " +
                                                Quoted(plan.maps[*other].options.image) + " reads"
                                          : input->second.what);
                        break;
                    }
                }
                const fs::path target = ComparableTarget(name);
                const auto [at, isNew] = writers.emplace(target, Writer{i, k});
                if (isNew) {
                    continue;
                }
                const Writer& other = at->second;
                const fs::path& otherImage = plan.maps[other.map].options.image;
                if (other.map == i) {
                    plan.error = std::string(option) + ": " + Quoted(file) + " (for " +
                                 Quoted(image) + ") is already the target of " +
                                 std::string(files[other.option].option);
                } else if (other.option == k && !HasPlaceholder(patterns[k].file.string())) {
                    plan.error = std::string(option) + ": " + Quoted(patterns[k].file) +
                                 " names one file for all " + std::to_string(plan.maps.size()) +
                                 " maps; put {name} in it (and {dir} for maps of one name in "
                                 "different folders)";
                } else {
                    plan.error = std::string(option) + ": " + Quoted(file) +
                                 " would be written for both " + Quoted(otherImage) + " and " +
                                 Quoted(image) + "; each map needs a file of its own ({dir} " +
                                 "tells maps of one name in different folders apart)";
                }
                break;
            }
            if (!plan.error.empty()) {
                plan.maps.clear();
                return plan;
            }
        }
    }

    // Every output folder, and every output file that exists, is checked as a single run checks
    // its own, but before the first map: a read-only folder found only at the end would cost the
    // whole run and leave the files of the maps before it replaced.
    std::set<fs::path> folders;
    for (const auto& [file, option] : written) {
        const fs::path folder = OutputFolderOf(file);
        // A folder that is not there at all is said once for all the maps it concerns, after
        // the plan (MissingFolderProblem); anything else that is wrong with one is said here.
        std::error_code missing;
        if (folders.insert(folder).second && fs::exists(folder, missing)) {
            if (const std::string problem = FolderWriteProblem(folder); !problem.empty()) {
                plan.error = std::string(option) + ": " + problem;
                break;
            }
        }
        if (const std::string refusal = WriteRefusal(file); !refusal.empty()) {
            plan.error = std::string(option) + ": " + refusal;
            break;
        }
    }
    if (!plan.error.empty()) {
        plan.maps.clear();
    }
    return plan;
}

}  // namespace hv::cli
