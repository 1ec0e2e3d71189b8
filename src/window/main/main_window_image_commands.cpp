// The main window's image commands: import, export, the clipboard, image undo and the display
// toggles of the Image menu.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "files/image_files.h"
#include "window/main/image_transfer.h"
#include "window/main/main_window.h"

namespace hv {

bool MainWindow::RunImportImage() {
    const CommandResult result =
        ImportImage(buffer_, settings_, folder_, prompter_, [this] { RunPendingEvents(); });
    // A cancelled dialog is no failure; a file that would not load is said so.
    if (!result.done && !result.message.empty()) {
        ShowStatus(QStringLiteral("No image was loaded"), QString(), 1);
    }
    return result.done;
}

void MainWindow::CmdImportImage() {
    EnableForm({}, false);
    RunImportImage();
    RedrawViewport(RedrawMode::Full());
    EnableForm({}, true);
}

void MainWindow::CmdExportImage() {
    EnableForm({}, false);
    const CommandResult result = ExportImage(buffer_, settings_, prompter_);
    if (!result.done && !result.message.empty()) {
        ShowStatus(QStringLiteral("An error occured while exporting the wrapper"), QString(), 1);
    }
    EnableForm({}, true);
}

void MainWindow::CmdCopyImage() {
    if (buffer_.IsEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setImage(ToQImage(buffer_));
    ShowStatus(QStringLiteral("Image placed on clipboard..."), QString(), 1);
}

void MainWindow::CmdPasteImage() {
    PasteImage();
}

bool MainWindow::PasteImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage()) {
        return false;
    }
    // Fitted apart from the wrapper image, so that a picture too large to fit leaves the
    // wrapper image and its undo history untouched instead of an unfitted image in place.
    const std::optional<ImageBuffer> fitted = FitPictureToDome(
        qvariant_cast<QImage>(data->imageData()), settings_.completeSphere,
        [this](int percent, std::string_view description) {
            ShowStatus(QString(),
                       QString::fromUtf8(description.data(), qsizetype(description.size())),
                       percent);
        });
    if (!fitted) {
        return false;
    }
    buffer_.Assign(fitted->Width(), fitted->Height(),
                   std::vector<std::uint8_t>(fitted->Pixels().begin(), fitted->Pixels().end()),
                   "Paste image");
    // A clipboard picture is 8-bit: its radiance is its pixels decoded from sRGB.
    buffer_.SetRadianceFromPixels();
    RedrawViewport(RedrawMode::Full());
    (void)BackupImage(buffer_, folder_);
    return true;
}

void MainWindow::CmdUndoImage() {
    buffer_.Undo();
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdRedoImage() {
    buffer_.Redo();
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdToggleGrid() {
    toggles_.grid = !toggles_.grid;
    ShowStatus(QStringLiteral("Grid display toggled..."), QString(), 1);
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdToggleIntensity() {
    toggles_.intensity = !toggles_.intensity;
    ShowStatus(QStringLiteral("Lum-channel display toggled..."), QString(), 1);
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::CmdToggleSolution() {
    toggles_.samples = !toggles_.samples;
    ShowStatus(QStringLiteral("Solution display toggled..."), QString(), 1);
    RedrawViewport(RedrawMode::Full());
}

}  // namespace hv
