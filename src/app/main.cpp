// HV2: the Halvane desktop program. Everything but this function lives in the libraries.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "files/program_folder.h"
#include "window/main/main_window.h"
#include "window/widgets/qt_prompter.h"
#include "window/main/viewport_widget.h"

namespace {

// "--exit-after-first-paint": the start-up benchmark's probe. The program says "first-paint" on
// standard output once the viewport has been painted for the first time, then leaves without
// the shutdown sequence, so a measuring run changes none of the user's files.
class FirstPaintProbe : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // Queued, so that the paint in progress is finished first.
            QTimer::singleShot(0, [] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool reported_ = false;
};

bool HasOption(int argc, char** argv, const char* option) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], option) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvane"));

    const hv::ProgramFolder folder = hv::ProgramFolder::ForExecutable(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    hv::QtPrompter prompter;
    prompter.SetProgramFolder(folder);
    hv::MainWindow window(folder, prompter);
    prompter.SetOwner(&window);
    QApplication::setWindowIcon(window.windowIcon());

    FirstPaintProbe probe;
    if (HasOption(argc, argv, "--exit-after-first-paint")) {
        window.Viewport()->installEventFilter(&probe);
    }

    window.Startup();
    return QApplication::exec();
}
