#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "base/prompter.h"

namespace hv {

/// The program's message boxes and file dialogs on Qt: QMessageBox and QFileDialog, opened over
/// the owner window (the main window once it exists, else the active window).
class QtPrompter : public Prompter {
  public:
    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}

    void SetOwner(QWidget* owner) { owner_ = owner; }

    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;

    /// A filter in the "Description|*.a;*.b|Other|*.c|" form as QFileDialog takes it:
    /// "Description (*.a *.b);;Other (*.c)".
    static QString ToQtFilter(const std::string& filter);
    /// Where a dialog starts: the initial folder with the file name in it, or either alone.
    static QString StartPath(const FileDialogRequest& request);

  private:
    QWidget* Owner() const;

    QPointer<QWidget> owner_;
};

}  // namespace hv
