// HV2: the Halvane desktop program. Everything but this function lives in the libraries.

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/program_folder.h"
#include "settings/settings_file.h"
#include "window/main/program_window.h"
#include "window/widgets/qt_prompter.h"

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

constexpr const char* kHelpText =
    "Usage: HV2 [--exit-after-first-paint] [Qt options]\n"
    "\n"
    "Opens the Halvane window: load an environment image, let samplers place lights on it,\n"
    "refine them and save the lighting solution as a \".5am\" file or a light rig. The program\n"
    "keeps its settings (HV_Settings.2pm, HV_Radiance.2pm), undo levels and backup image in\n"
    "its own folder; the manual is HVHelp.pdf beside it.\n"
    "\n"
    "Options:\n"
    "  -h, --help                  show this text\n"
    "      --version               show the version\n"
    "      --exit-after-first-paint  print \"first-paint\" once the window has been drawn and\n"
    "                              leave at once, changing no file (start-up checks)\n"
    "  -platform NAME              Qt's display plug-in, e.g. offscreen for no display (the\n"
    "                              same as QT_QPA_PLATFORM=offscreen)\n"
    "\n"
    "Without a display:  QT_QPA_PLATFORM=offscreen HV2 --exit-after-first-paint\n"
    "Without a window:   hv2-batch --help\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before QApplication, which needs a display and would open the window.
    if (HasOption(argc, argv, "--help") || HasOption(argc, argv, "-h")) {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (HasOption(argc, argv, "--version")) {
        std::printf("HV2 %.*s\n", static_cast<int>(hv::kProgramVersion.size()),
                    hv::kProgramVersion.data());
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvane"));

    const hv::ProgramFolder folder = hv::ProgramFolder::ForExecutable(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    hv::QtPrompter prompter;
    prompter.SetProgramFolder(folder);
    FirstPaintProbe probe;
    const std::unique_ptr<QMainWindow> window = hv::OpenProgramWindow(
        folder, prompter, HasOption(argc, argv, "--exit-after-first-paint") ? &probe : nullptr);
    return QApplication::exec();
}
