#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/prompter.h"
#include "files/program_folder.h"

namespace hv {

/// The program's message boxes and file dialogs on Qt: QMessageBox and QFileDialog, opened over
/// the owner window (the main window once it exists, else the active window).
class QtPrompter : public Prompter {
  public:
    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}

    void SetOwner(QWidget* owner) { owner_ = owner; }
    /// The folder the colour picker takes its palettes from.
    void SetProgramFolder(ProgramFolder folder) { folder_ = std::move(folder); }

    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;
    std::optional<SaveFileChoice> ChooseFileAndTypeToSave(
        const FileDialogRequest& request) override;
    /// The numeric settings dialog (ShowSettingsDialog).
    std::optional<NumberDialogAnswer> AskNumbers(const NumberDialogRequest& request) override;
    /// The colour picker (ShowColourPicker) on the program folder's palettes.
    std::optional<std::int32_t> PickColour(const ColourPickRequest& request) override;

    /// A filter in the "Description|*.a;*.b|Other|*.c|" form as QFileDialog takes it:
    /// "Description (*.a *.b);;Other (*.c)".
    static QString ToQtFilter(const std::string& filter);
    /// Where a dialog starts: the initial folder with the file name in it, or either alone.
    static QString StartPath(const FileDialogRequest& request);

  private:
    QWidget* Owner() const;

    QPointer<QWidget> owner_;
    ProgramFolder folder_{{}, {}};
};

}  // namespace hv
