#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

namespace hv::manual {

/// Where the screenshots come from and go to: the program folder the build fills (artwork,
/// default image, palettes, cursors) and the folder the PNG files are written into.
struct ShotFolders {
    std::filesystem::path assets;
    std::filesystem::path output;
};

/// The file names this program writes, in the order it writes them. The manual refers to them
/// by these names.
const QStringList& ShotNames();

/// Opens the real windows offscreen, each on a fresh temporary data folder, and writes one PNG
/// per name of ShotNames into `folders.output` (QWidget::grab: the window's contents, without
/// the desktop's frame). False, after a message on standard error, when a scene cannot be set
/// up or a file cannot be written.
bool WriteShots(const ShotFolders& folders);

}  // namespace hv::manual
