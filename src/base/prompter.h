#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hv {

enum class PromptIcon { None, Information, Warning, Question };
enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

/// What a file dialog is opened with. `filter` uses the "Description|*.a;*.b|Other|*.c" form;
/// an `initialFolder` that does not exist leaves the dialog's own default.
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string fileName;
    std::filesystem::path initialFolder;
};

/// The one way the program talks to the user through a modal box: message boxes, questions and
/// the common file dialog. The window supplies an implementation on Qt; tests and the batch
/// command supply scripted or non-interactive ones, so every command runs without a screen.
class Prompter {
public:
    virtual ~Prompter() = default;

    /// Shows a message box and returns the button the user chose. Texts may hold line breaks.
    virtual PromptAnswer Ask(const std::string& text, const std::string& title,
                             PromptButtons buttons, PromptIcon icon) = 0;

    /// An open-file dialog; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) = 0;

    /// A save-file dialog; nullopt when the user cancels. The dialog adds no extension and does
    /// not ask before overwriting: callers do that themselves.
    virtual std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) = 0;

    /// A message box with only an OK button.
    void Tell(const std::string& text, const std::string& title, PromptIcon icon) {
        Ask(text, title, PromptButtons::Ok, icon);
    }
};

/// The program's report of a failure that it survives: a warning titled "Non-fatal error" naming
/// the procedure, an error number, its source and a description, one per line.
void ReportNonFatalError(Prompter& prompter, const std::string& procedure, long number,
                         const std::string& source, const std::string& description);

}  // namespace hv
