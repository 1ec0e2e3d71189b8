// Photographs the real windows for the user manual. Run by the build, offscreen:
//
//     hv-make-screenshots PROGRAM_FOLDER OUTPUT_FOLDER
//
// PROGRAM_FOLDER holds what the build puts beside the programs (artwork, default image,
// palettes, cursors); the PNG files named by ShotNames go into OUTPUT_FOLDER, which must exist.
// Every window runs on a temporary data folder of its own, so the run changes no settings.

#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "window_shots.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvane"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: hv-make-screenshots PROGRAM_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    hv::manual::ShotFolders folders;
    folders.assets = arguments[1].toStdString();
    folders.output = arguments[2].toStdString();
    return hv::manual::WriteShots(folders) ? 0 : 1;
}
