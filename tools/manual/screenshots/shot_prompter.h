#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "base/prompter.h"
#include "files/program_folder.h"

namespace hv::manual {

/// The prompter of the screenshot run. Nobody is there to answer: questions get their most
/// cautious answer (OK, No, Cancel) and file dialogs are cancelled, with a message, since the
/// scenes need none. The numeric settings dialog and the colour picker are the real windows,
/// set up from the command's own request: each is photographed into the file named by Expect
/// and then cancelled, so the command changes nothing.
class ShotPrompter : public Prompter {
  public:
    explicit ShotPrompter(std::filesystem::path outputFolder);

    /// The window the dialogs open over, and the program folder the colour picker reads its
    /// palettes from.
    void SetOwner(QWidget* owner, const ProgramFolder* folder);
    /// The next numeric settings dialog or colour picker is saved as `fileName`.
    void Expect(const QString& fileName) { expected_ = fileName; }
    /// False once a dialog came unexpectedly or its picture could not be written.
    bool Ok() const { return ok_ && expected_.isEmpty(); }

    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;
    std::optional<NumberDialogAnswer> AskNumbers(const NumberDialogRequest& request) override;
    std::optional<std::int32_t> PickColour(const ColourPickRequest& request) override;

  private:
    /// Shows `dialog`, saves its picture as the expected file and hides it again.
    void Photograph(QWidget& dialog, const std::string& what);

    std::filesystem::path outputFolder_;
    QWidget* owner_ = nullptr;
    const ProgramFolder* folder_ = nullptr;
    QString expected_;
    bool ok_ = true;
};

/// Lets pending window events run until the windows have settled.
void Settle();

/// Shows `widget`, lets it settle and saves its picture (QWidget::grab: its contents, without
/// the desktop's frame) as `fileName` in `folder`. False, after a message, when it cannot.
bool SaveShot(QWidget& widget, const std::filesystem::path& folder, const QString& fileName);

}  // namespace hv::manual
