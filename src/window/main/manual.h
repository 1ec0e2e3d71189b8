#pragma once

#include <QUrl>
#include <functional>

#include "base/prompter.h"
#include "files/program_folder.h"

namespace hv {

/// Asks the desktop to open a URL with the application it associates with it; true when it
/// found one. The program uses QDesktopServices::openUrl; tests hand in their own.
using UrlOpener = std::function<bool(const QUrl&)>;

/// The desktop's opener, QDesktopServices::openUrl.
UrlOpener DesktopUrlOpener();

/// Opens the user manual "HVHelp.pdf" of the program folder with the desktop's PDF viewer.
/// When the file is missing, or no application opens it, the user is told where the manual
/// belongs, so that it can be opened by hand. True when a viewer was started.
bool OpenManual(const ProgramFolder& folder, Prompter& prompter, const UrlOpener& open);

}  // namespace hv
