/*
 * Suggests the step a mistyped word most likely meant. NearestStepName lowers the word, measures
 * its edit distance to every step name in table order and keeps the closest within the allowed
 * distance. StepSuggestion turns that name into the end of a message, and MisspeltStepProblem into
 * a whole problem text for an IMAGE argument that is neither a file nor a step.
 */
#include "cli/step_suggestion.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "cli/step_table.h"
#include "settings/value_text.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

/// Edits between `a` and `b`: letters added, dropped, changed, or two neighbours swapped
/// (optimal string alignment distance).
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // One row per prefix of a and one column per prefix of b, stored row by row in a single
    // vector; d(i, j) is the distance between the first i letters of a and the first j letters of
    // b.
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
        return d[i * columns + j];
    };
    for (std::size_t i = 0; i <= a.size(); ++i) {
        at(i, 0) = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        at(0, j) = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
            // Swapping two neighbours costs one edit: "gird" against "grid" reaches distance 1
            // here instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(a.size(), b.size());
}

/// A word too long to be a misspelt step is not compared letter by letter.
constexpr std::size_t kLongestCompared = 64;

}  // namespace

std::string NearestStepName(std::string_view word) {
    // Longer words are refused before the table is built, since its size grows with the word's
    // length times the name's.
    if (word.empty() || word.size() > kLongestCompared) {
        return {};
    }
    const std::string lowered = Lowered(word);
    std::string_view nearest;
    std::size_t best = 0;
    for (const StepDefinition& step : StepDefinitions()) {
        const std::size_t distance = EditDistance(lowered, step.name);
        const std::size_t allowed = step.name.size() <= 4 ? 1 : 2;
        // On a tie the earlier step in the table stays, since only a strictly smaller distance
        // replaces it.
        if (distance <= allowed && (nearest.empty() || distance < best)) {
            nearest = step.name;
            best = distance;
        }
    }
    return std::string(nearest);
}

std::string StepSuggestion(std::string_view word) {
    const std::string nearest = NearestStepName(word);
    return nearest.empty() ? std::string() : " (did you mean " + nearest + "?)";
}

std::string MisspeltStepProblem(std::span<const fs::path> images) {
    for (const fs::path& image : images) {
        const std::string text = image.string();
        // A path with a '/' or a '.' anywhere is never taken for a step, even when no such file
        // exists.
        if (text.find_first_of("/.") != std::string::npos) {
            continue;  // a folder or an ending: meant as a file
        }
        std::error_code error;
        if (fs::symlink_status(image, error).type() != fs::file_type::not_found) {
            continue;  // something is there; the load tells what is wrong with it
        }
        // Only the part before the first ':' is compared, so "gird:3" is matched as "gird".
        const std::string word = text.substr(0, text.find(':'));
        std::string problem = QuoteForMessage(text) + " is neither a file nor a step";
        if (const std::string nearest = NearestStepName(word); !nearest.empty()) {
            problem += "; did you mean the step " + nearest + "?";
        }
        return problem;
    }
    return {};
}

}  // namespace hv::cli
