#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/prompter.h"

namespace hv::testing {

/// A Prompter that answers from a script and records every box it was shown. A question with no
/// scripted answer left fails the test (and answers Cancel), so an unexpected message is seen.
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

    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialogRequest& request) override;

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<FileDialogRequest>& dialogs() const { return dialogs_; }
    /// Whether every queued answer and file was used.
    bool ScriptUsedUp() const { return answers_.empty() && files_.empty(); }

private:
    std::optional<std::filesystem::path> NextFile(const FileDialogRequest& request);

    std::deque<PromptAnswer> answers_;
    std::deque<std::optional<std::filesystem::path>> files_;
    std::vector<Shown> shown_;
    std::vector<FileDialogRequest> dialogs_;
};

}  // namespace hv::testing
