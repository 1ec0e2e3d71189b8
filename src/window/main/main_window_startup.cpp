// Start-up and shutdown of the main window.

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "files/image_files.h"
#include "files/startup_settings.h"
#include "settings/settings_file.h"
#include "window/main/main_window.h"
#include "window/main/viewport_widget.h"

namespace hv {
namespace {

QString StartupNotice() {
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("Halvane started on ") +
           locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(now.date(), QLocale::ShortFormat);
}

void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

}  // namespace

void MainWindow::Startup() {
    // The random generator was seeded from the clock when the window was made.
    statusLine_.SetBackgroundColour(kStatusPanelColour);
    ShowStatus(StartupNotice(), QStringLiteral("startup"), 100);

    const std::filesystem::path programFolder = folder_.DataFolder();
    SetProgramInfo(document_.Settings(), programFolder);
    // From the program folder's file when the per-user folder holds none yet (read-only
    // program folder); said once.
    LoadStartupSettings(document_.Settings(), folder_, prompter_);
    document_.LoadRadianceState();
    // Whatever the file held, version and folder are the running program's.
    SetProgramInfo(document_.Settings(), programFolder);

    LayoutMainWindow();
    EnableForm({}, false);
    document_.SolutionUndo().ClearUndoStore();
    currentTool_ = "Nothing";

    CentreOnScreen(*this);
    show();
    RunPendingEvents();

    setWindowTitle(QStringLiteral("Halvane ") +
                   QString::fromStdString(document_.Settings().version));
    LoadStartupPicture();
    document_.Buffer().SetUndoLevels(document_.Settings().undoLevels);

    document_.SetCurrentUndoLevel(0);
    document_.SetCurrentUndoLevel(document_.SolutionUndo().SaveUndoLevel(
        document_.GetSolution(), document_.CurrentUndoLevel()));
    document_.ExactUndo().Clear();

    document_.IsSolution(1);
    document_.IsSolutionSaved(0);
    document_.IsSelection(0);
    document_.SetHideAnalysis(true);
    document_.SetDisplaySettings(DisplayToggles{});
    document_.ClearSelCorners();
    // The enabled controls end the start-up: its "startup 100%" leaves the detail zone.
    EnableForm({}, true);
}

void MainWindow::LoadStartupPicture() {
    StartupImageSteps steps;
    steps.pasteImage = [this] {
        // A paste at start-up has no picture before it: it must leave no undo level that
        // would bring back the empty image (the history's levels are set after start-up).
        document_.Buffer().SetUndoLevels(0);
        return PasteImage();
    };
    steps.drawPlaceholder = [this](bool decorate) { DrawCapturedPlaceholder(decorate); };
    steps.importImage = [this] { return RunImportImage().done; };
    // The backup keeps the name of the file its picture came from: the rigs exported after a
    // restart name the map as before it.
    steps.backupRestored = [this](const std::string& sourceFile) {
        if (sourceFile.empty()) {
            NotePictureWithoutFile(document_.RadianceState());
        } else {
            NotePictureLoaded(document_.RadianceState(), sourceFile, CommandRadiance());
        }
    };
    if (LoadStartupImage(document_.Buffer(), document_.Settings(), folder_, steps, prompter_) &&
        document_.Settings().autoloadOption == 2) {
        // The default image is a file like any other the rigs can name.
        NotePictureLoaded(document_.RadianceState(), folder_.DefaultImageFile(), CommandRadiance());
    }
    // Also after a failure: the viewport shows whatever the buffer holds.
    document_.NoteImageChanged();
    RedrawViewport(RedrawMode::Full());
}

void MainWindow::DrawCapturedPlaceholder(bool decorate) {
    renderer_.DrawPlaceholder(decorate, document_.Settings());
    ShowViewportPicture();
    RunPendingEvents();
    renderer_.CaptureViewport(document_.Buffer());
    document_.Buffer().SetRadianceFromPixels();
    NotePictureWithoutFile(document_.RadianceState());
}

void MainWindow::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // Work on a worker thread stops at its next check; its results go nowhere.
    stopWork_ = true;
    // A Solution button may be held down (Quit from the keyboard): its simulation runs in a
    // loop below this call, and its release will never come once the window has gone.
    blnStopSimulation_ = true;
    if (const Status saved = SaveProgramSettings(document_.Settings(), folder_); !saved) {
        // Not silently: the changes of this run would be lost without a word.
        prompter_.Tell("The settings could not be saved.\r\n" + saved.message(), "Halvane",
                       PromptIcon::Warning);
    }
    SaveRadianceState();
    document_.SolutionUndo().ClearUndoStore();
    // An empty buffer writes nothing; the backup of the last run then stays as it was.
    (void)BackupImage(document_.Buffer(), folder_,
                      RigMapFile(document_.RadianceState(), document_.Buffer().Radiance()));
    CloseOtherWindows();
}

void MainWindow::CloseOtherWindows() {
    // Last opened first. Closing one window may close or delete another, so each is watched.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        windows.emplace_back(window);
    }
    std::reverse(windows.begin(), windows.end());
    for (const QPointer<QWidget>& window : windows) {
        if (window != nullptr && window != this && window->isVisible()) {
            window->close();
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

}  // namespace hv
