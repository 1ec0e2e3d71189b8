// The main window's image commands: import, paste and image undo. Export, copy and the display
// toggles are ImageFileCommands and DisplayCommands (window/commands).

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "files/image_files.h"
#include "window/main/image_transfer.h"
#include "window/main/main_window.h"

namespace hv {

CommandResult MainWindow::RunImportImage() {
    const QString step = QStringLiteral("Loading image");
    const ImageImportResult result = ImportImage(
        document_.Buffer(), document_.Settings(), folder_, prompter_,
        [this, &step] {
            // Reading a large file takes a while: the detail zone says what is going on until
            // the notice after the load takes it off again.
            ShowStatus(QString(), step, 0);
        },
        // The load reports each whole percent once, so the window repaints at most 100
        // times; the controls are disabled meanwhile.
        [this, &step](int percent) { ShowStatus(QString(), step, percent); });
    if (result.done) {
        // Recorded before the redraw, for the rigs exported from this picture.
        NotePictureLoaded(document_.RadianceState(), result.file, CommandRadiance());
        document_.NoteImageChanged();
        RedrawViewport(RedrawMode::Full());
        // Compression noise counted as black is said beside the notice, not in a box.
        ShowStatus(result.note.empty() ? QStringLiteral("Image succesfully imported")
                                       : QStringLiteral("Image succesfully imported; ") +
                                             QString::fromStdString(result.note),
                   QString(), 1);
    } else if (!result.message.empty()) {
        // A cancelled dialog is no failure. A file that would not load is said so, with the
        // reader's reason (damaged, unknown format, too large): the user can act on it.
        ShowStatus(QStringLiteral("No image was loaded"), QString(), 1);
        prompter_.Tell(result.message, "Import image", PromptIcon::Warning);
    }
    return {result.done, result.message};
}

void MainWindow::CmdImportImage() {
    EnableForm({}, false);
    if (!RunImportImage().done) {
        RedrawViewport(RedrawMode::Full());
    }
    EnableForm({}, true);
}

void MainWindow::CmdPasteImage() {
    // The toolbar's clipboard button's notices.
    ShowStatus(PasteImage() ? QStringLiteral("Wrapper succesfully loaded from clipboard")
                            : QStringLiteral("No image data could be found on the clipboard"),
               QString(), 1);
}

bool MainWindow::PasteImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage()) {
        return false;
    }
    // Fitted apart from the wrapper image, so that a picture too large to fit leaves the
    // wrapper image and its undo history untouched instead of an unfitted image in place.
    const std::optional<ImageBuffer> fitted = FitPictureToDome(
        qvariant_cast<QImage>(data->imageData()), document_.Settings().completeSphere,
        [this](int percent, std::string_view description) {
            ShowStatus(QString(),
                       QString::fromUtf8(description.data(), qsizetype(description.size())),
                       percent);
        });
    if (!fitted) {
        return false;
    }
    document_.Buffer().Assign(
        fitted->Width(), fitted->Height(),
        std::vector<std::uint8_t>(fitted->Pixels().begin(), fitted->Pixels().end()), "Paste image");
    // A clipboard picture is 8-bit: its radiance is its pixels decoded from sRGB.
    document_.Buffer().SetRadianceFromPixels();
    NotePictureWithoutFile(document_.RadianceState());
    document_.NoteImageChanged();
    RedrawViewport(RedrawMode::Full());
    (void)BackupImage(document_.Buffer(), folder_);
    return true;
}

// The menu items say what they did, as the toolbar's undo button does: the notice of the
// change just undone must not stay on the line as if it still held.
void MainWindow::CmdUndoImage() {
    const bool undone = StepImageHistory(false);
    ShowStatus(undone ? QStringLiteral("Changes to wrapper undone")
                      : QStringLiteral("No more undo levels available"),
               QString(), 1);
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdRedoImage() {
    const bool redone = StepImageHistory(true);
    ShowStatus(redone ? QStringLiteral("Changes to wrapper redone")
                      : QStringLiteral("No more redo levels available"),
               QString(), 1);
    RedrawViewport(RedrawMode::Full());
}

}  // namespace hv
