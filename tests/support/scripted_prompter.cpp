#include "scripted_prompter.h"

#include <gtest/gtest.h>

namespace hv::testing {

PromptAnswer ScriptedPrompter::Ask(const std::string& text, const std::string& title,
                                   PromptButtons buttons, PromptIcon icon) {
    shown_.push_back({text, title, buttons, icon});
    if (buttons == PromptButtons::Ok) {
        return PromptAnswer::Ok;
    }
    if (answers_.empty()) {
        ADD_FAILURE() << "Unexpected question \"" << title << "\": " << text;
        return PromptAnswer::Cancel;
    }
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::filesystem::path> ScriptedPrompter::NextFile(const FileDialogRequest& request) {
    dialogs_.push_back(request);
    if (files_.empty()) {
        ADD_FAILURE() << "Unexpected file dialog \"" << request.title << "\"";
        return std::nullopt;
    }
    auto file = files_.front();
    files_.pop_front();
    return file;
}

std::optional<std::filesystem::path> ScriptedPrompter::ChooseFileToOpen(
    const FileDialogRequest& request) {
    return NextFile(request);
}

std::optional<std::filesystem::path> ScriptedPrompter::ChooseFileToSave(
    const FileDialogRequest& request) {
    return NextFile(request);
}

}  // namespace hv::testing
