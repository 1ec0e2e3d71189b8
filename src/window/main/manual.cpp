/*
 * Opens the program folder's manual through the opener it is handed (the desktop's by default),
 * and otherwise tells the user, through the prompter, where the file belongs. The path is turned
 * into a QString once and serves both the URL and the messages.
 */
#include "window/main/manual.h"

#include <QDesktopServices>
#include <QFile>
#include <system_error>

namespace hv {

UrlOpener DesktopUrlOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool OpenManual(const ProgramFolder& folder, Prompter& prompter, const UrlOpener& open) {
    const std::filesystem::path manual = folder.ManualFile();
    const QString path = QFile::decodeName(QByteArray::fromStdString(manual.native()));
    std::error_code error;
    // The error-code form does not throw: a check that fails counts as a missing manual.
    if (!std::filesystem::is_regular_file(manual, error)) {
        prompter.Tell("The manual could not be found. It belongs here:\r\n" + path.toStdString(),
                      "Context help", PromptIcon::Information);
        return false;
    }
    // An empty opener is treated like one that found no application, so the user still gets the
    // path.
    if (open && open(QUrl::fromLocalFile(path))) {
        return true;
    }
    prompter.Tell(
        "No program on this computer opens the manual. Please open it with a PDF viewer:\r\n" +
            path.toStdString(),
        "Context help", PromptIcon::Information);
    return false;
}

}  // namespace hv
