#include "cli/library_plan.h"

#include <map>
#include <string_view>
#include <utility>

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

    // The files the maps read: a map may write over its own image (it has been read by then),
    // never over another's.
    std::map<fs::path, std::size_t> inputs;
    for (std::size_t i = 0; i < plan.maps.size(); ++i) {
        inputs.emplace(ComparableTarget(plan.maps[i].options.image), i);
        if (const auto& solution = plan.maps[i].options.solution) {
            inputs.emplace(ComparableTarget(*solution), i);
        }
    }
    // The patterns in the order ForEachFileOption visits them, for the messages.
    const std::vector<FileOptionRef> patterns = FileOptionsOf(options);
    std::map<fs::path, Writer> writers;
    for (std::size_t i = 0; i < plan.maps.size(); ++i) {
        const fs::path& image = plan.maps[i].options.image;
        const std::vector<FileOptionRef> files = FileOptionsOf(plan.maps[i].options);
        for (std::size_t k = 0; k < files.size(); ++k) {
            const auto& [option, file, written] = files[k];
            if (!written) {
                continue;
            }
            const std::vector<fs::path> names =
                option == "--export-image" ? ExportTargets(file) : std::vector{file};
            for (const fs::path& name : names) {
                const fs::path target = ComparableTarget(name);
                if (const auto input = inputs.find(target);
                    input != inputs.end() && input->second != i) {
                    plan.error = std::string(option) + ": " + Quoted(file) + " (for " +
                                 Quoted(image) + ") would replace a file that " +
                                 Quoted(plan.maps[input->second].options.image) + " reads";
                    break;
                }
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
    return plan;
}

}  // namespace hv::cli
