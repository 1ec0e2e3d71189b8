#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "files/program_folder.h"
#include "scripted_prompter.h"
#include "settings/app_settings.h"
#include "settings/settings_file.h"
#include "temp_folder.h"
#include "window/main/main_window.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/widgets/window_geometry.h"

namespace hv::testing {

/// The folder the build draws the artwork into and copies the default image to.
inline std::filesystem::path ProgramDir() {
    return HV_PROGRAM_DIR;
}

/// A main window on a temporary program folder, whose desktop opener only records what it was
/// asked to open (and answers `opens`).
struct WindowFixture {
    TempFolder data;
    ScriptedPrompter prompter;
    std::vector<QUrl> opened;
    bool opens = true;
    std::unique_ptr<MainWindow> window;

    /// A window reading the assets of `assetFolder` (the built ones by default).
    explicit WindowFixture(const std::filesystem::path& assetFolder = ProgramDir()) {
        // A Qt Test program does not see GoogleTest failures: an unscripted prompt fails here.
        prompter.SetUnexpectedHandler(
            [](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); });
        MainWindowServices services;
        services.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return opens;
        };
        window = std::make_unique<MainWindow>(ProgramFolder(assetFolder, data.path()), prompter,
                                              services);
    }

    /// Writes a settings file for the next start-up.
    void WriteSettings(const AppSettings& settings) const {
        (void)SaveSettings(settings, data / "HV_Settings.2pm");
    }
};

/// Settings that start without any dialog: the placeholder becomes the wrapper image.
inline AppSettings QuietSettings() {
    AppSettings settings;
    settings.autoloadOption = 3;
    return settings;
}

/// A window started on QuietSettings, with a full or a half dome.
inline std::unique_ptr<WindowFixture> StartedWindow(bool fullDome = true) {
    auto fixture = std::make_unique<WindowFixture>();
    AppSettings settings = QuietSettings();
    settings.completeSphere = fullDome;
    fixture->WriteSettings(settings);
    fixture->window->Startup();
    return fixture;
}

/// Runs the command of a menu item, as a click on it does.
inline void Trigger(MainWindow& window, const QString& item) {
    QAction* action = window.Action(item.toStdString());
    QVERIFY2(action != nullptr, qPrintable(item));
    action->trigger();
}

/// Reports a mouse button released over a toolbar button, as the toolbar does.
inline void ReleaseOn(MainWindow& window, ToolbarKind kind, int button,
                      Qt::MouseButton mouseButton = Qt::LeftButton) {
    emit window.Toolbar(kind)->ButtonReleased(kind, button, mouseButton);
}

/// Settings that start quietly with all three toolbars unfolded, on a full or a half dome.
inline AppSettings UnfoldedSettings(bool fullDome = true) {
    AppSettings settings = QuietSettings();
    settings.completeSphere = fullDome;
    settings.fdToolbarHeight = 52;
    settings.feToolbarHeight = 52;
    settings.scToolbarHeight = 52;
    return settings;
}

/// Presses and releases `mouseButton` over toolbar button `button` (1-12), in the middle of
/// where its press and release ranges meet, as the user clicks it.
inline void ClickToolbarButton(MainWindow& window, ToolbarKind kind, int button,
                               Qt::MouseButton mouseButton = Qt::LeftButton) {
    const ToolbarButton& hit = ToolbarButtons::For(kind).Button(button);
    const int first = std::max(hit.pressRange.first, hit.releaseRange.first);
    const int last = std::min(hit.pressRange.last, hit.releaseRange.last);
    QTest::mouseClick(window.Toolbar(kind), mouseButton, {},
                      QPoint((first + last) / 2 + kControlBorder, 25 + kControlBorder));
}

/// Types a key (with modifiers) into the main window as the keyboard does; the window is made
/// the active one first, since menu shortcuts only work in the active window.
inline void PressKey(MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, key, modifiers);
}

/// Checks what a command asked the settings dialog: its title, the two value captions (and no
/// colour captions), both (start, minimum, maximum) triples and the first value's decimals.
inline void CompareNumberRequest(const NumberDialogRequest& request, const QString& title,
                                 const QString& caption1, const QString& caption2,
                                 const std::array<double, 3>& value1,
                                 const std::array<double, 3>& value2, int decimals1) {
    QCOMPARE(QString::fromStdString(request.title), title);
    QCOMPARE(QString::fromStdString(request.captions[0]), caption1);
    QCOMPARE(QString::fromStdString(request.captions[1]), caption2);
    QVERIFY(request.captions[2].empty() && request.captions[3].empty());
    QCOMPARE(request.value1, value1);
    QCOMPARE(request.value2, value2);
    QCOMPARE(request.decimals[0], decimals1);
    QVERIFY(request.dialogHelp.empty());
}

/// Runs `action` on the modal window as soon as the event loop of its exec() runs.
inline void OnModalWindow(std::function<void(QWidget*)> action) {
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        action(modal);
    });
}

/// A picture whose colour changes across it, so that a resize shows.
inline QImage GradientPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
        }
    }
    return picture;
}

/// The names of the files in a folder (empty when it does not exist).
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace hv::testing
