// Saving the wrapper image as the colour picker's user palette or as the default image, and the
// brightness histogram on demand.

#include "files/image_files.h"
#include "window/main/main_window.h"

namespace hv {

void MainWindow::CmdCreatePalette() {
    SaveImageAsKind(true);
}

void MainWindow::CmdCreateDefaultWrapper() {
    SaveImageAsKind(false);
}

void MainWindow::SaveImageAsKind(bool palette) {
    // A scaled copy is written (atomically) to the data folder, where the colour picker and the
    // start-up choice look first; the working image is never touched, so no redraw is needed.
    const CommandResult result = SaveImageAs(
        document_.Buffer(), palette ? SavedImageKind::UserPalette : SavedImageKind::DefaultWrapper,
        folder_, prompter_);
    if (result.done) {
        ShowStatus(palette ? QStringLiteral("Image saved as new colourpicker user palette...")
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

void MainWindow::CmdIntensityAnalysis() {
    // On a white panel that stays until the next redraw clears it.
    if (renderer_.RenderChannelHistogram(document_.Buffer(), document_.Settings(), true)) {
        ShowViewportPicture();
        // Its "Click to close" makes the next click on the viewport a close and nothing else.
        histogramPanelShown_ = true;
    }
}

}  // namespace hv
