#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/prompter.h"

namespace hv::cli {

/// How the batch command answers one of the model's boxes, found by the box's title.
struct BatchAnswer {
    std::string_view title;
    PromptAnswer answer;
    /// true: the box is worth telling the user about (printed as a note); false: it is answered
    /// silently.
    bool note;
    /// The note instead of the box's own text; empty: the box's text.
    std::string_view noteText = {};
};

/// The boxes the batch command expects, with their answers:
/// - "Overwrite image?" (reading --solution): No, the solution is read without painting its
///   colours into the image.
/// - "Careful now..." (writing -o over an existing file): Yes, replacing the file is what -o
///   asks for; the write is atomic.
/// - "Possible version incompatibility" (--settings written by another version): Yes, the
///   file's values are used; No would reset and rewrite the user's file. Noted.
/// - "Sorry..." (--export-image with an ending that names no format): OK; saved as BMP. The
///   box's text is noted instead of shown.
std::span<const BatchAnswer> BatchAnswers();

/// The Prompter of the batch command: nobody is there to answer, so each expected box gets its
/// answer from BatchAnswers(), and every other box (a warning, an error report, an unexpected
/// question, a file dialog) is recorded as an error for the caller to report. An unexpected
/// question is answered Cancel (or No without a Cancel button, OK without either), the answer
/// that changes least.
class BatchPrompter : public Prompter {
  public:
    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;

    /// Boxes that stand for errors, as "title: text" with line breaks turned into spaces.
    const std::vector<std::string>& Errors() const { return errors_; }
    /// Expected boxes worth a note: the answer's noteText, or the box's text on one line.
    const std::vector<std::string>& Notes() const { return notes_; }
    /// Hands out the recorded errors and forgets them.
    std::vector<std::string> TakeErrors();
    /// Hands out the recorded notes and forgets them.
    std::vector<std::string> TakeNotes();

  private:
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
};

/// A box's text on one line: "title: text" ("text" for an empty title), line breaks turned
/// into single spaces.
std::string OneLine(std::string_view title, std::string_view text);

}  // namespace hv::cli
