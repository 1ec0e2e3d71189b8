// The Help menu: the manual, the About window and the Credits window.

#include <QScreen>

#include "window/info/about_window.h"
#include "window/info/credits_window.h"
#include "window/main/main_window.h"

namespace hv {
namespace {

void CentreOnScreen(QWidget& window, const QWidget& owner) {
    if (const QScreen* screen = owner.screen()) {
        QRect frame(QPoint(0, 0), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace

void MainWindow::CmdContextHelp() {
    OpenManual(folder_, prompter_, services_.openUrl);
}

void MainWindow::CmdAbout() {
    // One About window at a time: asked again, the open one comes to the front as it is.
    if (about_ != nullptr) {
        about_->raise();
        return;
    }
    // Not modal: the main window stays usable while the About window waits and glides away.
    auto* about = new AboutWindow(QString::fromStdString(document_.Settings().version),
                                  Artwork("About.png"), this);
    CentreOnScreen(*about, *this);
    about->show();
    about_ = about;
}

void MainWindow::CmdCredits() {
    CreditsWindow credits(Artwork("Credits.png"), this);
    CentreOnScreen(credits, *this);
    credits.exec();
}

}  // namespace hv
