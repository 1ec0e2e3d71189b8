// Writing the wrapper image elsewhere: export, the clipboard, the user palette and the default
// image.

#include "window/commands/image_file_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "base/prompter.h"
#include "files/image_files.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/main/image_transfer.h"

namespace hv {

ImageFileCommands::ImageFileCommands(LightingDocument& document, Prompter& prompter,
                                     WindowServices& window)
    : document_(document), prompter_(prompter), window_(window) {}

void ImageFileCommands::ExportImage() {
    window_.EnableForm({}, false);
    const CommandResult result =
        hv::ExportImage(document_.Buffer(), document_.Settings(), prompter_);
    if (result.done) {
        window_.ShowStatus(QStringLiteral("Wrapper succesfully exported"), QString(), 1);
    } else if (!result.message.empty()) {
        window_.ShowStatus(QStringLiteral("An error occured while exporting the wrapper"),
                           QString(), 1);
    }
    window_.EnableForm({}, true);
}

void ImageFileCommands::CopyImage() {
    if (document_.Buffer().IsEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setImage(ToQImage(document_.Buffer()));
    window_.ShowStatus(QStringLiteral("Image placed on clipboard..."), QString(), 1);
}

void ImageFileCommands::SaveImageAsKind(bool palette) {
    // A scaled copy is written (atomically) to the data folder, where the colour picker and the
    // start-up choice look first; the working image is never touched, so no redraw is needed.
    const CommandResult result = SaveImageAs(
        document_.Buffer(), palette ? SavedImageKind::UserPalette : SavedImageKind::DefaultWrapper,
        document_.Folder(), prompter_);
    if (result.done) {
        window_.ShowStatus(palette
                               ? QStringLiteral("Image saved as new colourpicker user palette...")
                               : QStringLiteral("Image saved as new default wrapper..."),
                           QString(), 1);
        return;
    }
    if (!result.message.empty()) {
        const std::string what = palette ? "The user palette could not be saved.\r\n"
                                         : "The default wrapper could not be saved.\r\n";
        prompter_.Tell(what + result.message, "Warning", PromptIcon::Warning);
    }
}

}  // namespace hv
