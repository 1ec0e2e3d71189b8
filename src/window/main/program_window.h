#pragma once

#include <QMainWindow>
#include <QObject>
#include <memory>

#include "files/program_folder.h"

namespace hv {

class QtPrompter;

/// The program's window for `main()`: the main window over `folder`, with `prompter` as the
/// prompter of every question (its dialogs stand over the window), the window's icon made the
/// application's, `viewportWatcher` (null: none) installed as an event filter on the viewport,
/// and the start-up sequence run. `prompter` and `viewportWatcher` are borrowed and must
/// outlive the window.
std::unique_ptr<QMainWindow> OpenProgramWindow(const ProgramFolder& folder, QtPrompter& prompter,
                                               QObject* viewportWatcher);

}  // namespace hv
