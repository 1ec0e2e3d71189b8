#include "window_shots.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>

#include "files/program_folder.h"
#include "settings/app_settings.h"
#include "settings/settings_file.h"
#include "shot_prompter.h"
#include "window/analysis/analysis_window.h"
#include "window/analysis/error_curve_plot.h"
#include "window/analysis/fidelity_panel.h"
#include "window/analysis/sphere_preview_view.h"
#include "window/main/main_window.h"
#include "window/preferences/preferences_dialog.h"
#include "window/toolbars/toolbar_widget.h"

namespace hv::manual {
namespace {

/// A started main window on a temporary data folder of its own. Members are destroyed in
/// reverse order: the window before the prompter it borrows, the folder last.
struct StartedWindow {
    QTemporaryDir data;
    ProgramFolder folder;
    ShotPrompter prompter;
    std::unique_ptr<MainWindow> window;

    StartedWindow(const ShotFolders& folders)
        : folder(folders.assets, data.path().toStdString()), prompter(folders.output) {}
};

/// Starts a main window with the settings of a first start, but with the delivered default
/// image instead of the import dialog; `unfolded` unfolds all three toolbars.
std::unique_ptr<StartedWindow> Start(const ShotFolders& folders, bool unfolded) {
    auto started = std::make_unique<StartedWindow>(folders);
    if (!started->data.isValid()) {
        std::fprintf(stderr, "hv-make-screenshots: cannot make a temporary folder\n");
        return nullptr;
    }
    AppSettings settings;
    settings.autoloadOption = 2;
    if (unfolded) {
        settings.fdToolbarHeight = 52;
        settings.feToolbarHeight = 52;
        settings.scToolbarHeight = 52;
    }
    if (const Status status = SaveSettings(settings, started->folder.SettingsFile()); !status) {
        std::fprintf(stderr, "hv-make-screenshots: %s\n", status.message().c_str());
        return nullptr;
    }
    started->window = std::make_unique<MainWindow>(started->folder, started->prompter);
    started->prompter.SetOwner(started->window.get(), &started->folder);
    started->window->Startup();
    Settle();
    return started;
}

/// A release of a toolbar button, as the toolbar reports it.
void Release(MainWindow& window, ToolbarKind kind, int button, Qt::MouseButton mouseButton) {
    emit window.Toolbar(kind)->ButtonReleased(kind, button, mouseButton);
    Settle();
}

/// Waits, handling events, until the Lighting fidelity window shows its figures, its curve and
/// its spheres, which are made in the background. False after two minutes without them.
bool WaitForFidelity(FidelityPanel& panel) {
    QElapsedTimer waited;
    waited.start();
    while (panel.Busy() || !panel.Plot()->Curve() || panel.Preview()->Picture().isNull()) {
        if (waited.elapsed() > 120'000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    Settle();
    return true;
}

bool FirstStart(const ShotFolders& folders) {
    const std::unique_ptr<StartedWindow> started = Start(folders, false);
    return started && SaveShot(*started->window, folders.output, QStringLiteral("first-start.png"));
}

bool UnfoldedWindow(const ShotFolders& folders) {
    const std::unique_ptr<StartedWindow> started = Start(folders, true);
    if (!started) {
        return false;
    }
    MainWindow& window = *started->window;
    ShotPrompter& prompter = started->prompter;
    const std::filesystem::path& out = folders.output;

    // A grid fill, so that the samples show.
    Release(window, ToolbarKind::Solution, 1, Qt::LeftButton);
    bool ok = SaveShot(window, out, QStringLiteral("main-window.png"));
    ok = SaveShot(*window.Toolbar(ToolbarKind::FileDisplay), out,
                  QStringLiteral("toolbar-file-display.png")) &&
         ok;
    ok = SaveShot(*window.Toolbar(ToolbarKind::FiltersEffects), out,
                  QStringLiteral("toolbar-filters-effects.png")) &&
         ok;
    ok = SaveShot(*window.Toolbar(ToolbarKind::Solution), out,
                  QStringLiteral("toolbar-solution.png")) &&
         ok;

    // A right-click on "Mesh-weight sampling" asks for its two numbers; "Colorize" on the
    // Filters/Effects toolbar asks for a colour. Both are cancelled.
    prompter.Expect(QStringLiteral("settings-dialog.png"));
    Release(window, ToolbarKind::Solution, 3, Qt::RightButton);
    prompter.Expect(QStringLiteral("colour-picker.png"));
    Release(window, ToolbarKind::FiltersEffects, 7, Qt::LeftButton);

    {
        // The preferences as a new user finds them: the start-up choice back at its default
        // (the import dialog), which the scenes replace by the default image.
        window.Settings().autoloadOption = AppSettings().autoloadOption;
        PreferencesDialog preferences(window.Document(), window);
        for (int page = 0; page < 4; ++page) {
            preferences.ShowPage(page);
            ok = SaveShot(preferences, out, QStringLiteral("preferences-%1.png").arg(page + 1)) &&
                 ok;
        }
        preferences.hide();
    }

    ShowAnalysisWindow(window.Document(), window);
    Settle();
    AnalysisWindow* analysis = window.findChild<AnalysisWindow*>();
    if (analysis == nullptr) {
        std::fprintf(stderr, "hv-make-screenshots: the analysis window did not open\n");
        return false;
    }
    ok = SaveShot(*analysis, out, QStringLiteral("analysis-window.png")) && ok;
    // The Lighting fidelity window docked under it, for the grid fill: its figures, the
    // samplers' curves with the solution's dot far above them, and the spheres.
    FidelityPanel* fidelity = window.findChild<FidelityPanel*>();
    if (fidelity == nullptr || !WaitForFidelity(*fidelity)) {
        std::fprintf(stderr, "hv-make-screenshots: the Lighting fidelity window did not fill\n");
        return false;
    }
    // Tall enough for all three sections, which a short screen would scroll.
    fidelity->resize(fidelity->width(), 640);
    Settle();
    ok = SaveShot(*fidelity, out, QStringLiteral("fidelity-window.png")) && ok;
    analysis->close();
    Settle();
    return ok && prompter.Ok();
}

}  // namespace

const QStringList& ShotNames() {
    static const QStringList names = {
        QStringLiteral("first-start.png"),          QStringLiteral("main-window.png"),
        QStringLiteral("toolbar-file-display.png"), QStringLiteral("toolbar-filters-effects.png"),
        QStringLiteral("toolbar-solution.png"),     QStringLiteral("settings-dialog.png"),
        QStringLiteral("colour-picker.png"),        QStringLiteral("preferences-1.png"),
        QStringLiteral("preferences-2.png"),        QStringLiteral("preferences-3.png"),
        QStringLiteral("preferences-4.png"),        QStringLiteral("analysis-window.png"),
        QStringLiteral("fidelity-window.png")};
    return names;
}

bool WriteShots(const ShotFolders& folders) {
    const bool first = FirstStart(folders);
    const bool unfolded = UnfoldedWindow(folders);
    return first && unfolded;
}

}  // namespace hv::manual
