#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/prompter.h"

namespace hv::testing {

/// A Prompter that answers from a script and records every box it was shown. A question, file
/// dialog, settings dialog or colour picker with no scripted answer left fails the test (and
/// cancels), so an unexpected message is seen. GoogleTest programs see the failure through
/// ADD_FAILURE; Qt Test programs install their own handler (SetUnexpectedHandler).
class ScriptedPrompter : public Prompter {
  public:
    struct Shown {
        std::string text;
        std::string title;
        PromptButtons buttons;
        PromptIcon icon;
    };

    /// Queues the answer to the next box with more than an OK button.
    void QueueAnswer(PromptAnswer answer) { answers_.push_back(answer); }
    /// Queues the result of the next file dialog (nullopt: the user cancels).
    void QueueFile(std::optional<std::filesystem::path> file) { files_.push_back(std::move(file)); }
    /// Queues the type the next ChooseFileAndTypeToSave answers with (its file comes from
    /// QueueFile); without one it answers -1 (unknown).
    void QueueSaveType(int filterIndex) { saveTypes_.push_back(filterIndex); }
    /// Queues the answer of the next settings dialog (nullopt: the user cancels).
    void QueueNumbers(std::optional<NumberDialogAnswer> answer) { numbers_.push_back(answer); }
    /// Queues the answer of the next colour picker (nullopt: the user cancels).
    void QueueColour(std::optional<std::int32_t> colour) { colours_.push_back(colour); }
    /// Replaces what happens on an unscripted prompt (by default a GoogleTest failure).
    void SetUnexpectedHandler(std::function<void(const std::string&)> handler) {
        unexpected_ = std::move(handler);
    }

    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;
    std::optional<SaveFileChoice> ChooseFileAndTypeToSave(
        const FileDialogRequest& request) override;
    std::optional<NumberDialogAnswer> AskNumbers(const NumberDialogRequest& request) override;
    std::optional<std::int32_t> PickColour(const ColourPickRequest& request) override;

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<FileDialogRequest>& dialogs() const { return dialogs_; }
    const std::vector<NumberDialogRequest>& numberDialogs() const { return numberDialogs_; }
    const std::vector<ColourPickRequest>& colourPicks() const { return colourPicks_; }
    /// Whether every queued answer, file, number answer and colour was used.
    bool ScriptUsedUp() const {
        return answers_.empty() && files_.empty() && numbers_.empty() && colours_.empty() &&
               saveTypes_.empty();
    }

  private:
    std::optional<std::filesystem::path> NextFile(const FileDialogRequest& request);
    void Unexpected(const std::string& what);

    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<std::filesystem::path>> files_;
    std::deque<int> saveTypes_;
    std::vector<Shown> shown_;
    std::vector<FileDialogRequest> dialogs_;
    std::deque<std::optional<NumberDialogAnswer>> numbers_;
    std::deque<std::optional<std::int32_t>> colours_;
    std::vector<NumberDialogRequest> numberDialogs_;
    std::vector<ColourPickRequest> colourPicks_;
    std::function<void(const std::string&)> unexpected_;
};

}  // namespace hv::testing
