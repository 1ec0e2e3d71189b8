/*
 * Answers the model's message boxes when no user is present. Ask looks a box up by its exact title
 * in a fixed table. It accepts the table's answer only when the box's buttons offer it, and
 * otherwise records the box as an error line and returns the answer that changes least. Expected
 * boxes flagged as notes add a line to the notes list, and file dialogs are always refused and
 * recorded. Errors and notes pile up until TakeErrors or TakeNotes empties them.
 */
#include "cli/batch_prompter.h"

#include <utility>

namespace hv::cli {
namespace {

// Titles are compared exactly, so a box whose title changes by one character falls through to the
// error path. An entry with note set and no noteText notes the box's own text.
constexpr BatchAnswer kAnswers[] = {
    {"Overwrite image?", PromptAnswer::No, false},
    {"Careful now...", PromptAnswer::Yes, false},
    {"Possible version incompatibility", PromptAnswer::Yes, true,
     "the settings file was written by another version of Halvane; its values are used"},
    {"Sorry...", PromptAnswer::Ok, true},
};

// Linear search where the first matching entry wins, so a later duplicate title would never be
// used. An unknown title gives nullptr.
const BatchAnswer* FindAnswer(std::string_view title) {
    for (const BatchAnswer& answer : kAnswers) {
        if (answer.title == title) {
            return &answer;
        }
    }
    return nullptr;
}

// A buttons value outside the three cases reaches the final false, so the table's answer is
// refused and the box becomes an error.
bool Offers(PromptButtons buttons, PromptAnswer answer) {
    switch (buttons) {
        case PromptButtons::Ok:
            return answer == PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return answer == PromptAnswer::Yes || answer == PromptAnswer::No;
        case PromptButtons::YesNoCancel:
            return answer == PromptAnswer::Yes || answer == PromptAnswer::No ||
                   answer == PromptAnswer::Cancel;
    }
    return false;
}

// Ok is also the fallback for a buttons value that none of the cases names.
PromptAnswer LeastChange(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Cancel;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        case PromptButtons::Ok:
            break;
    }
    return PromptAnswer::Ok;
}

}  // namespace

std::span<const BatchAnswer> BatchAnswers() {
    return kAnswers;
}

// A run of line breaks becomes one space. No space is added after an existing space or at the end,
// so "a\r\n\nb" gives "a b", and a trailing break adds nothing.
std::string OneLine(std::string_view title, std::string_view text) {
    std::string line(title);
    if (!line.empty()) {
        line += ": ";
    }
    bool pendingSpace = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !line.empty() && line.back() != ' ') {
            line += ' ';
        }
        pendingSpace = false;
        line += c;
    }
    return line;
}

PromptAnswer BatchPrompter::Ask(const std::string& text, const std::string& title,
                                PromptButtons buttons, PromptIcon /*icon*/) {
    const BatchAnswer* expected = FindAnswer(title);
    // The answer must be one of the box's buttons: a box that changed its buttons is no longer
    // the box the answer was written for.
    if (expected != nullptr && Offers(buttons, expected->answer)) {
        if (expected->note) {
            // An empty noteText notes the box's text without the title prefix.
            notes_.push_back(expected->noteText.empty() ? OneLine({}, text)
                                                        : std::string(expected->noteText));
        }
        return expected->answer;
    }
    // Reached for an unknown title or for an answer the buttons do not offer, and recorded with
    // its title.
    errors_.push_back(OneLine(title, text));
    return LeastChange(buttons);
}

std::optional<std::filesystem::path> BatchPrompter::ChooseFileToOpen(
    const FileDialogRequest& request) {
    errors_.push_back(OneLine(request.title, "a file dialog cannot be answered in a batch run"));
    return std::nullopt;
}

std::optional<std::filesystem::path> BatchPrompter::ChooseFileToSave(
    const FileDialogRequest& request) {
    errors_.push_back(OneLine(request.title, "a file dialog cannot be answered in a batch run"));
    return std::nullopt;
}

std::vector<std::string> BatchPrompter::TakeErrors() {
    // std::exchange hands back the recorded vector and leaves an empty one, so each error is taken
    // once.
    return std::exchange(errors_, {});
}

std::vector<std::string> BatchPrompter::TakeNotes() {
    return std::exchange(notes_, {});
}

}  // namespace hv::cli
