// HV2: the Halvane desktop program. Everything but this function lives in the libraries.

#include <QApplication>
#include <QFile>
#include <QIcon>

#include "files/program_folder.h"
#include "window/main_window.h"
#include "window/qt_prompter.h"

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

    window.Startup();
    return QApplication::exec();
}
