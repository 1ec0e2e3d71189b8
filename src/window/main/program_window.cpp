/*
 * Builds the main window and prepares it in a fixed order before Startup runs: the prompter is
 * given the window as its owner, the window's icon becomes the application's, and the optional
 * watcher filters viewport events. Start-up's dialogs and viewport events therefore already go
 * through them.
 */
#include "window/main/program_window.h"

#include <QApplication>

#include "window/main/main_window.h"
#include "window/main/viewport_widget.h"
#include "window/widgets/qt_prompter.h"

namespace hv {

std::unique_ptr<QMainWindow> OpenProgramWindow(const ProgramFolder& folder, QtPrompter& prompter,
                                               QObject* viewportWatcher) {
    auto window = std::make_unique<MainWindow>(folder, prompter);
    prompter.SetOwner(window.get());
    QApplication::setWindowIcon(window->windowIcon());
    if (viewportWatcher != nullptr) {
        window->Viewport()->installEventFilter(viewportWatcher);
    }
    window->Startup();
    return window;
}

}  // namespace hv
