/*
 * Answers the program's prompts from per-kind queues that the test fills, and logs every request
 * before answering it so tests can check afterwards what was shown. Each kind of prompt pops the
 * front of its own queue. An empty queue goes to Unexpected, which reports the surprise and lets
 * the caller return its cancel value.
 */
#include "scripted_prompter.h"

#include <gtest/gtest.h>

namespace hv::testing {

// An OK-only box is answered Ok without using a queued answer, so scripts list only real
// questions. Every box, answered or not, lands in shown_ first.
PromptAnswer ScriptedPrompter::Ask(const std::string& text, const std::string& title,
                                   PromptButtons buttons, PromptIcon icon) {
    shown_.push_back({text, title, buttons, icon});
    if (buttons == PromptButtons::Ok) {
        return PromptAnswer::Ok;
    }
    if (answers_.empty()) {
        Unexpected("Unexpected question \"" + title + "\": " + text);
        return PromptAnswer::Cancel;
    }
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

// ADD_FAILURE is non-fatal, so the test keeps running and each caller still returns its cancel
// value after reporting.
void ScriptedPrompter::Unexpected(const std::string& what) {
    if (unexpected_) {
        unexpected_(what);
    } else {
        ADD_FAILURE() << what;
    }
}

std::optional<NumberDialogAnswer> ScriptedPrompter::AskNumbers(const NumberDialogRequest& request) {
    numberDialogs_.push_back(request);
    if (numbers_.empty()) {
        Unexpected("Unexpected settings dialog \"" + request.title + "\"");
        return std::nullopt;
    }
    auto answer = numbers_.front();
    numbers_.pop_front();
    return answer;
}

std::optional<std::int32_t> ScriptedPrompter::PickColour(const ColourPickRequest& request) {
    colourPicks_.push_back(request);
    if (colours_.empty()) {
        Unexpected("Unexpected colour picker (palette \"" + request.palette + "\")");
        return std::nullopt;
    }
    auto colour = colours_.front();
    colours_.pop_front();
    return colour;
}

// Open and save dialogs share this one file queue and one request log, in call order.
std::optional<std::filesystem::path> ScriptedPrompter::NextFile(const FileDialogRequest& request) {
    dialogs_.push_back(request);
    if (files_.empty()) {
        Unexpected("Unexpected file dialog \"" + request.title + "\"");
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

std::optional<SaveFileChoice> ScriptedPrompter::ChooseFileAndTypeToSave(
    const FileDialogRequest& request) {
    // The save type is popped whether or not a file came back, so QueueFile and QueueSaveType
    // entries stay paired one to one even when the user cancels.
    std::optional<std::filesystem::path> file = NextFile(request);
    int type = -1;
    if (!saveTypes_.empty()) {
        type = saveTypes_.front();
        saveTypes_.pop_front();
    }
    if (!file) {
        return std::nullopt;
    }
    return SaveFileChoice{std::move(*file), type};
}

}  // namespace hv::testing
