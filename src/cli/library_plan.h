#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_options.h"

namespace hv::cli {

/// The seed of the map at `position` (counting from 1) of a run over several maps whose seed
/// is `librarySeed`: librarySeed + position - 1, modulo 2^32. The first map runs with the
/// library's seed itself (a single IMAGE runs as it always has), and a slice of a list that
/// starts at position p, run with the seed librarySeed + p - 1, gives its maps the seeds the
/// whole list gives them: the cluster recipes rely on that.
std::uint32_t MapSeed(std::uint32_t librarySeed, std::size_t position);

/// The images of a run: the IMAGE arguments, then the lines of --list.
struct LibraryImages {
    std::vector<std::filesystem::path> images;
    std::string error;  ///< why the list cannot be used; empty on success
};
LibraryImages GatherImages(const BatchOptions& options);

/// `options` for one image: `image` set, and the file options' {name} and {dir} filled in
/// (-o, --export-image, --write-settings, --rig, --preview and the input --solution). The
/// patterns must have passed PatternProblems.
BatchOptions OptionsForImage(const BatchOptions& options, const std::filesystem::path& image);

/// Why the file options' patterns cannot be expanded ("--rig: unknown placeholder {nam} ...");
/// empty when they are fine.
std::string PatternProblems(const BatchOptions& options);

/// One map of a run over several maps.
struct LibraryMap {
    std::size_t position = 0;  ///< in the list, counting from 1
    BatchOptions options;      ///< image, expanded file names and the map's seed
};

/// The maps of a run, or the usage error that stops it before any map runs.
struct LibraryPlan {
    std::vector<LibraryMap> maps;
    std::string error;
};

/// Plans the run of `options` over `images` with the library's seed: every map gets its options
/// (OptionsForImage) and its seed (MapSeed). Refused before anything runs, so that no map's
/// result depends on another's or on the order the maps run in: a pattern that cannot be
/// expanded; two writes into one file, whether two maps' (a pattern without placeholders, or
/// {name} alone for two maps of one name in different folders) or two options of one map; a
/// write into a file another map reads (its image or starting solution, a --solution every map
/// reads) or into the --settings file of several maps; a write into the --list file. Files are
/// compared as the files they name, so "a.5am", "./a.5am", a symbolic link to it and, where the
/// file exists, a hard link to it are one (SameFileKey). Then, as a single run checks them but
/// before any map: every output folder must exist and be writable (FolderWriteProblem), and an
/// output file that exists must be one WriteFileAtomically would replace (WriteRefusal).
LibraryPlan PlanLibrary(const BatchOptions& options,
                        const std::vector<std::filesystem::path>& images,
                        std::uint32_t librarySeed);

}  // namespace hv::cli
