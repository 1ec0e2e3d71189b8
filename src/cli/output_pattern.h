#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hv::cli {

// A file option of a run over several maps names one file per map through placeholders:
//   {name}  the image's file name without its last ending ("maps/sky.hdr" -> "sky")
//   {dir}   the image's folder as it was given ("maps/sky.hdr" -> "maps"; "sky.hdr" -> ".")
//   {{ }}   a brace of the file name itself
// Any other brace is an error, so a misspelt placeholder cannot quietly become a file name.

/// Why `pattern` cannot be expanded (an unknown placeholder, a brace without its partner);
/// empty when it is fine.
std::string PatternProblem(std::string_view pattern);

/// Whether `pattern` holds {name} or {dir}, so that it names a different file for each map.
bool HasPlaceholder(std::string_view pattern);

/// The file `pattern` names for `image`. The pattern must be fine (PatternProblem empty); the
/// parts of a faulty one are taken as they stand.
std::filesystem::path ExpandPattern(std::string_view pattern, const std::filesystem::path& image);

}  // namespace hv::cli
