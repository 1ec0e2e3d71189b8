#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace hv::cli {

/// The step whose name is nearest to `word` (letter case ignored), counting each letter added,
/// dropped, changed or swapped with its neighbour as one edit: "gird" gives "grid", "Blur" gives
/// "blur", "mediancut" gives "median-cut". Empty when no step is near enough to be a likely
/// typing error (one edit for names of up to four letters, two for longer ones).
std::string NearestStepName(std::string_view word);

/// " (did you mean grid?)" for a word near a step's name, else empty: the end of a message.
std::string StepSuggestion(std::string_view word);

/// Why an IMAGE of the command line is most likely a misspelt step: a name without a folder
/// and without an ending ("gird", "gird:3") that is no existing file. The message says that it
/// is neither a file nor a step and names the nearest step, if any. Empty when every IMAGE can
/// be taken for a file name (the load says so if it is none).
std::string MisspeltStepProblem(std::span<const std::filesystem::path> images);

}  // namespace hv::cli
