/*
 * Stands in for the program's dialogs while the windows are photographed. Questions and file
 * dialogs are refused and logged as failures. The number dialog and the colour picker are built,
 * shown and saved as PNG under the expected name, then answered as cancelled. ok_ gathers the
 * outcome, and any unexpected prompt or failed save clears it. Photograph consumes expected_, so
 * each expected name covers one dialog only.
 */
#include "shot_prompter.h"

#include <QCoreApplication>
#include <QPixmap>
#include <cstdio>
#include <utility>

#include "window/colour_picker/colour_picker_window.h"
#include "window/settings_dialog/settings_dialog.h"

namespace hv::manual {

// Several rounds of event processing let the just-shown window lay out and paint before it is
// grabbed.
void Settle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
    }
}

bool SaveShot(QWidget& widget, const std::filesystem::path& folder, const QString& fileName) {
    widget.show();
    Settle();
    const QPixmap picture = widget.grab();
    const QString path = QString::fromStdString((folder / fileName.toStdString()).string());
    if (picture.isNull() || !picture.save(path, "PNG")) {
        std::fprintf(stderr, "hv-make-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

ShotPrompter::ShotPrompter(std::filesystem::path outputFolder)
    : outputFolder_(std::move(outputFolder)) {}

void ShotPrompter::SetOwner(QWidget* owner, const ProgramFolder* folder) {
    owner_ = owner;
    folder_ = folder;
}

PromptAnswer ShotPrompter::Ask(const std::string& text, const std::string& title,
                               PromptButtons buttons, PromptIcon) {
    std::fprintf(stderr, "hv-make-screenshots: unexpected question \"%s\": %s\n", title.c_str(),
                 text.c_str());
    ok_ = false;
    // The most cautious answer the buttons allow, so the window goes on without acting.
    switch (buttons) {
        case PromptButtons::Ok:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
            return PromptAnswer::No;
        default:
            return PromptAnswer::Cancel;
    }
}

std::optional<std::filesystem::path> ShotPrompter::ChooseFileToOpen(
    const FileDialogRequest& request) {
    std::fprintf(stderr, "hv-make-screenshots: unexpected file dialog \"%s\"\n",
                 request.title.c_str());
    ok_ = false;
    return std::nullopt;
}

std::optional<std::filesystem::path> ShotPrompter::ChooseFileToSave(
    const FileDialogRequest& request) {
    return ChooseFileToOpen(request);
}

std::optional<NumberDialogAnswer> ShotPrompter::AskNumbers(const NumberDialogRequest& request) {
    FilterDialog dialog(request, owner_);
    Photograph(dialog, "settings dialog \"" + request.title + "\"");
    return std::nullopt;
}

std::optional<std::int32_t> ShotPrompter::PickColour(const ColourPickRequest& request) {
    // The picker needs the program folder given to SetOwner; without it none is built and the run
    // fails.
    if (folder_ == nullptr) {
        std::fprintf(stderr, "hv-make-screenshots: colour picker without a program folder\n");
        ok_ = false;
        return std::nullopt;
    }
    ColourPicker picker(*folder_, *this, owner_);
    picker.StartPick(request.startColour, request.saturationPosition, request.palette);
    Photograph(picker, "colour picker");
    return std::nullopt;
}

void ShotPrompter::Photograph(QWidget& dialog, const std::string& what) {
    if (expected_.isEmpty()) {
        std::fprintf(stderr, "hv-make-screenshots: unexpected %s\n", what.c_str());
        ok_ = false;
        return;
    }
    // SaveShot runs first, so the shot is taken even after an earlier failure, and that failure
    // stays recorded.
    ok_ = SaveShot(dialog, outputFolder_, expected_) && ok_;
    dialog.hide();
    // Cleared so that a second dialog without a new expected name counts as unexpected.
    expected_.clear();
}

}  // namespace hv::manual
