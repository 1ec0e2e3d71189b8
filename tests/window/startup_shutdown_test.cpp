// Start-up and shutdown of the main window on a temporary program folder.

#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

#include "core/undo/undo_level_file.h"
#include "window/info/about_window.h"
#include "window/main/status_line.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/toolbar_widget.h"
#include "window_test_support.h"

using hv::testing::FilesIn;
using hv::testing::QuietSettings;
using hv::testing::WindowFixture;

namespace {

/// Names of the window's named actions and picture controls that are disabled.
QStringList DisabledControls(const hv::MainWindow& window) {
    // Only objects with a name count, so unnamed actions are skipped; an empty result means every
    // named action of the window is enabled.
    QStringList names;
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (!action->objectName().isEmpty() && !action->isEnabled()) {
            names.append(action->objectName());
        }
    }
    // Widgets are searched only below the central widget, so the menu bar and the menus that sit
    // outside it are not checked.
    for (const QWidget* widget : window.centralWidget()->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && !widget->isEnabled()) {
            names.append(widget->objectName());
        }
    }
    return names;
}

// geometry() is in the coordinates of the control's parent, so the rectangles the tests expect are
// relative to that parent, not to the window.
QRect ControlGeometry(const hv::MainWindow& window, const char* name) {
    return window.findChild<QWidget*>(name)->geometry();
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name.
class StartupShutdownTest : public QObject {
    Q_OBJECT
  private slots:
    void StartsWithASettingsFile();
    void FirstStartWithoutASettingsFile();
    void StartsWithTheSettingsFileLayout_data();
    void StartsWithTheSettingsFileLayout();
    void StartupStateIsReset();
    void StartupNoticeOnTheStatusLine();
    void StartupWithoutBackupImageReportsAndGoesOn();
    void StartupWithTheDefaultImage();
    void FoldStripFoldsAndUnfolds();
    void ShutdownWritesSettingsAndBackupAndEmptiesTheUndoFolder();
    void QuitClosesOtherWindowsAndRunsOnce();
    void OwnFilesThatAreLinksAreNotWrittenThrough();
    void WindowWithoutArtworkStillStarts();
    void ImageProgressReachesTheStatusLine();
};

void StartupShutdownTest::StartsWithASettingsFile() {
    WindowFixture fixture;
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();

    QCOMPARE(fixture.window->windowTitle(), QStringLiteral("Halvane 2.1"));
    QVERIFY(fixture.window->isVisible());
    // A fresh start leaves exactly one file in the solution undo folder, the one named for undo
    // level 0.
    QCOMPARE(FilesIn(fixture.data / "SolutionUndo"),
             std::vector<std::string>{*hv::UndoLevelFileName(0)});
    QCOMPARE(fixture.window->CurrentUndoLevel(), 0L);
    QCOMPARE(DisabledControls(*fixture.window), QStringList());
    // Option 3: the decorated placeholder became the wrapper image, without a dialog.
    QCOMPARE(fixture.window->Buffer().Width(), 600);
    QCOMPARE(fixture.window->Buffer().Height(), 300);
    QVERIFY(fixture.prompter.shown().empty());
    QVERIFY(fixture.prompter.dialogs().empty());
    // The base folder follows the fixture's temporary data folder rather than any fixed place.
    QCOMPARE(fixture.window->Settings().baseFolder, fixture.data.path().string());
}

void StartupShutdownTest::FirstStartWithoutASettingsFile() {
    WindowFixture fixture;
    // The default start-up choice shows the import dialog over the placeholder: cancel it.
    fixture.prompter.QueueFile(std::nullopt);
    fixture.window->Startup();

    // With no settings file at hand, start-up writes one into the data folder.
    QVERIFY(std::filesystem::exists(fixture.data / "HV_Settings.2pm"));
    QCOMPARE(fixture.window->windowTitle(), QStringLiteral("Halvane 2.1"));
    // Exactly one dialog was asked for, and ScriptUsedUp shows that the one queued answer was
    // taken by it.
    QCOMPARE(fixture.prompter.dialogs().size(), std::size_t{1});
    QCOMPARE(fixture.prompter.dialogs()[0].title, std::string("Open new environmental image"));
    QVERIFY(fixture.prompter.ScriptUsedUp());
    QVERIFY(fixture.prompter.shown().empty());
    QCOMPARE(DisabledControls(*fixture.window), QStringList());
    QCOMPARE(FilesIn(fixture.data / "SolutionUndo").size(), std::size_t{1});
    // Laid out from the defaults: File/Display unfolded, the other two folded.
    const hv::AppSettings defaults;
    // A default-constructed AppSettings supplies the expected heights, so this follows any change
    // to the defaults.
    QCOMPARE(ControlGeometry(*fixture.window, "toolbarFiltersEffects").height(),
             int(defaults.feToolbarHeight));
    QCOMPARE(fixture.window->Geometry(), hv::ComputeMainWindowGeometry(defaults));
    // The defaults give the same 300-row image as the full-dome rows of the layout test.
    QCOMPARE(fixture.window->Buffer().Height(), 300);
}

// statusTop follows the toolbar heights and the dome. With all three toolbars at 52 and a full
// dome it is 480. Folding the file toolbar to 10 takes 42 off, giving 438. A half dome shortens
// the viewport from 304 to 154, taking 150 off, giving 330.
void StartupShutdownTest::StartsWithTheSettingsFileLayout_data() {
    QTest::addColumn<bool>("fullDome");
    QTest::addColumn<int>("fileDisplay");
    QTest::addColumn<int>("filtersEffects");
    QTest::addColumn<int>("solution");
    QTest::addColumn<int>("statusTop");
    QTest::newRow("all unfolded, full dome") << true << 52 << 52 << 52 << 480;
    QTest::newRow("file toolbar folded") << true << 10 << 52 << 52 << 438;
    QTest::newRow("half dome") << false << 52 << 52 << 52 << 330;
}

void StartupShutdownTest::StartsWithTheSettingsFileLayout() {
    QFETCH(bool, fullDome);
    QFETCH(int, fileDisplay);
    QFETCH(int, filtersEffects);
    QFETCH(int, solution);
    QFETCH(int, statusTop);
    WindowFixture fixture;
    hv::AppSettings settings = QuietSettings();
    settings.completeSphere = fullDome;
    // The settings hold the toolbar heights as 16-bit integers, hence the casts.
    settings.fdToolbarHeight = static_cast<std::int16_t>(fileDisplay);
    settings.feToolbarHeight = static_cast<std::int16_t>(filtersEffects);
    settings.scToolbarHeight = static_cast<std::int16_t>(solution);
    fixture.WriteSettings(settings);
    fixture.window->Startup();

    const hv::MainWindow& window = *fixture.window;
    // The file/display toolbar starts 4 pixels down and spans the full 604-pixel width.
    QCOMPARE(ControlGeometry(window, "toolbarFileDisplay"), QRect(0, 4, 604, fileDisplay));
    QCOMPARE(ControlGeometry(window, "Statusbar"), QRect(0, statusTop, 604, 22));
    // The viewport is 4 pixels taller than the image it shows: 304 for 300 rows, 154 for 150.
    QCOMPARE(ControlGeometry(window, "Viewport").height(), fullDome ? 304 : 154);
    // The central widget ends where the 22-pixel status bar ends, so the status bar is its lowest
    // control.
    QCOMPARE(window.centralWidget()->size(), QSize(604, statusTop + 22));
    // The window holds the menu bar and the client area, and cannot be resized.
    QCOMPARE(window.width(), 604);
    // Equal minimum and maximum sizes fix the window's size.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.Buffer().Height(), fullDome ? 300 : 150);
    QCOMPARE(window.Viewport()->Picture().size(), QSize(600, fullDome ? 300 : 150));
}

void StartupShutdownTest::StartupStateIsReset() {
    WindowFixture fixture;
    fixture.WriteSettings(QuietSettings());
    hv::MainWindow& window = *fixture.window;
    // Each of these calls puts a non-default value in place, so the checks below show that Startup
    // resets it rather than keeping it.
    window.SetCurrentTool("AddDelete");
    window.SetDisplaySettings({true, true, true, true, true});
    window.SelCorner("A", QPoint(3, 4));
    window.Startup();

    QCOMPARE(window.CurrentTool(), std::string("Nothing"));
    QCOMPARE(window.GetDisplaySettings(), hv::DisplayToggles{});
    QVERIFY(window.HideAnalysis());
    QVERIFY(!window.GetSelCorner("a").has_value());
    QVERIFY(!window.GetSelCorner("B").has_value());
    QVERIFY(window.IsSolution(2));
    QVERIFY(window.IsSolution(2));
    QVERIFY(!window.IsSolutionSaved(2));
    QVERIFY(!window.IsSelection(2));
    // The number of undo levels of the image buffer comes from the settings.
    QCOMPARE(window.Buffer().UndoLevels(), int(QuietSettings().undoLevels));
    // No image undo level for the placeholder.
    QCOMPARE(window.Buffer().Undos(), 0);
}

void StartupShutdownTest::StartupNoticeOnTheStatusLine() {
    WindowFixture fixture;
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    const QImage& picture = fixture.window->StatusLinePicture().Picture();
    int inkInMessage = 0;
    // Rows 0-17 and columns 0-384 form the message zone of the status line, and more than 50 ink
    // pixels there means the notice was drawn.
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 385; ++x) {
            // OR-ing in 0xFF000000 forces full alpha, so only the colour is compared. The true or
            // false result adds 1 or 0.
            inkInMessage += (picture.pixel(x, y) | 0xFF000000u) == hv::kStatusInkColour;
        }
    }
    QVERIFY(inkInMessage > 50);
    // The start-up's progress (100) leaves with the start-up: an empty box, its frame alone.
    QCOMPARE(picture.pixel(597, 10) | 0xFF000000u, hv::kStatusPanelColour);
    QCOMPARE(picture.pixel(598, 10) | 0xFF000000u, hv::kStatusInkColour);
    // The status line's widget shows the same picture.
    QCOMPARE(
        static_cast<hv::PictureBox*>(fixture.window->findChild<QWidget*>("Statusbar"))->Picture(),
        picture);
}

void StartupShutdownTest::StartupWithoutBackupImageReportsAndGoesOn() {
    WindowFixture fixture;
    hv::AppSettings settings = QuietSettings();
    // Option 0 loads the backup image. A fresh folder holds none, so start-up reports a non-fatal
    // error, leaves the buffer empty and still enables every control.
    settings.autoloadOption = 0;
    fixture.WriteSettings(settings);
    fixture.window->Startup();

    QCOMPARE(fixture.prompter.shown().size(), std::size_t{1});
    QCOMPARE(fixture.prompter.shown()[0].title, std::string("Non-fatal error"));
    QVERIFY(fixture.prompter.shown()[0].text.starts_with(
        "Display.LoadStartupImage() generated an error..."));
    QVERIFY(fixture.window->Buffer().IsEmpty());
    QCOMPARE(DisabledControls(*fixture.window), QStringList());
    QCOMPARE(FilesIn(fixture.data / "SolutionUndo").size(), std::size_t{1});
}

void StartupShutdownTest::StartupWithTheDefaultImage() {
    WindowFixture fixture;
    hv::AppSettings settings = QuietSettings();
    // Option 2 with a half dome gives a 600 by 150 image, and start-up also writes it out as
    // Temp_Buffer.bmp.
    settings.autoloadOption = 2;
    settings.completeSphere = false;
    fixture.WriteSettings(settings);
    fixture.window->Startup();
    QVERIFY(fixture.prompter.shown().empty());
    QCOMPARE(fixture.window->Buffer().Width(), 600);
    QCOMPARE(fixture.window->Buffer().Height(), 150);
    QVERIFY(std::filesystem::exists(fixture.data / "Temp_Buffer.bmp"));
}

void StartupShutdownTest::FoldStripFoldsAndUnfolds() {
    WindowFixture fixture;
    hv::AppSettings settings = QuietSettings();
    settings.fdToolbarHeight = 52;
    settings.feToolbarHeight = 52;
    settings.scToolbarHeight = 52;
    fixture.WriteSettings(settings);
    fixture.window->Startup();
    hv::MainWindow& window = *fixture.window;
    QWidget* toolbar = window.findChild<QWidget*>("toolbarFiltersEffects");

    // A click below the fold strip does not fold.
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, QPoint(100, 2 + 20));
    QCOMPARE(toolbar->height(), 52);

    // A left click on the strip folds the toolbar from 52 to 10 and stores the new height in the
    // settings. Everything below moves up by the 42 pixels saved: the viewport from 116 to 74 and
    // the status bar from 480 to 438.
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, QPoint(300, 2 + 4));
    QCOMPARE(toolbar->height(), 10);
    QCOMPARE(window.Settings().feToolbarHeight, std::int16_t{10});
    QCOMPARE(ControlGeometry(window, "Viewport").top(), 116 - 42);
    QCOMPARE(ControlGeometry(window, "Statusbar").top(), 480 - 42);

    // A right click on the strip unfolds it again, and the status bar returns to 480.
    QTest::mouseClick(toolbar, Qt::RightButton, {}, QPoint(300, 2 + 4));
    QCOMPARE(toolbar->height(), 52);
    QCOMPARE(ControlGeometry(window, "Statusbar").top(), 480);
}

void StartupShutdownTest::ShutdownWritesSettingsAndBackupAndEmptiesTheUndoFolder() {
    WindowFixture fixture;
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    // Changing the grid size after start-up gives shutdown a value to write that differs from the
    // one read at start.
    fixture.window->Settings().gridSize = 33;
    QVERIFY(fixture.window->close());

    hv::AppSettings reread;
    // A separate prompter keeps any messages from the reload out of the fixture's record.
    hv::testing::ScriptedPrompter quiet;
    QVERIFY(hv::LoadSettings(reread, fixture.data / "HV_Settings.2pm", quiet));
    QCOMPARE(reread.gridSize, std::uint8_t{33});
    QVERIFY(std::filesystem::exists(fixture.data / "Temp_Buffer.bmp"));
    // The undo folder survives shutdown but is emptied.
    QVERIFY(std::filesystem::is_directory(fixture.data / "SolutionUndo"));
    QVERIFY(FilesIn(fixture.data / "SolutionUndo").empty());

    // The backup holds the wrapper image: the next start with option 0 loads it.
    WindowFixture next;
    hv::AppSettings settings = QuietSettings();
    settings.autoloadOption = 0;
    // The backup is copied into a second fixture's folder before it starts. The pixels it loads
    // are compared with the first window's buffer, which still holds the image after close. The
    // four-iterator std::equal also checks that both lengths match.
    std::filesystem::copy_file(fixture.data / "Temp_Buffer.bmp", next.data / "Temp_Buffer.bmp");
    next.WriteSettings(settings);
    next.window->Startup();
    QVERIFY(next.prompter.shown().empty());
    QVERIFY(std::equal(next.window->Buffer().Pixels().begin(), next.window->Buffer().Pixels().end(),
                       fixture.window->Buffer().Pixels().begin(),
                       fixture.window->Buffer().Pixels().end()));
}

void StartupShutdownTest::QuitClosesOtherWindowsAndRunsOnce() {
    WindowFixture fixture;
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    // A separate top-level widget named Analysis stands for another window that Quit has to close.
    QWidget other;
    other.setObjectName(QStringLiteral("Analysis"));
    other.show();
    fixture.window->Action("mnuInfo")->trigger();
    QVERIFY(fixture.window->About() != nullptr);
    // QPointer becomes null if the About window is deleted, so the check below accepts either a
    // deleted or a hidden window.
    QPointer<hv::AboutWindow> about(fixture.window->About());

    fixture.window->Action("mnuQuit")->trigger();
    QVERIFY(!fixture.window->isVisible());
    QVERIFY(!other.isVisible());
    QVERIFY(about.isNull() || !about->isVisible());
    QVERIFY(FilesIn(fixture.data / "SolutionUndo").empty());

    // A second close (the window's close box after Quit) does not write again.
    std::filesystem::remove(fixture.data / "HV_Settings.2pm");
    // The settings file was removed just before this call, so its absence afterwards shows that
    // this Shutdown wrote nothing.
    fixture.window->Shutdown();
    QVERIFY(!std::filesystem::exists(fixture.data / "HV_Settings.2pm"));
}

// The program's own files in its folder that are symbolic links (to files anywhere) are
// neither read nor written through: start-up says so and uses the defaults, and Quit leaves the
// files they lead to as they were.
void StartupShutdownTest::OwnFilesThatAreLinksAreNotWrittenThrough() {
    WindowFixture fixture;
    hv::testing::TempFolder outside;
    const std::vector<std::string> names = {"HV_Settings.2pm", "HV_Radiance.2pm", "Temp_Buffer.bmp",
                                            "Temp_Buffer.exr"};
    for (const std::string& name : names) {
        // Each link target gets known text, which the loop at the end compares against to show the
        // target was not written.
        hv::testing::WriteWholeFile(outside / name, "a file outside the program's folder");
        std::filesystem::create_symlink(outside / name, fixture.data / name);
    }
    // The default settings start with the import dialog, which is cancelled here.
    fixture.prompter.QueueFile(std::nullopt);
    fixture.window->Startup();
    // told counts the shown messages that contain the given text. A result of 1 means the message
    // appeared exactly once.
    const auto told = [&fixture](const std::string& part) {
        return std::count_if(
            fixture.prompter.shown().begin(), fixture.prompter.shown().end(),
            [&part](const auto& shown) { return shown.text.find(part) != std::string::npos; });
    };
    // The message quotes the full path of the link, followed by a closing quote and the words "is
    // a symbolic link".
    QCOMPARE(told((fixture.data / "HV_Settings.2pm").string() + "\" is a symbolic link"), 1);
    QCOMPARE(told((fixture.data / "HV_Radiance.2pm").string() + "\" is a symbolic link"), 1);
    // A changed setting gives Quit something to save, so its refusal to write through the link can
    // be seen.
    fixture.window->Settings().gridSize = 33;
    QVERIFY(fixture.window->close());
    // Quit says that the settings could not be saved, and why.
    QCOMPARE(told("The settings could not be saved."), 1);
    // Each target still holds its original text, and each link in the data folder is still a link.
    for (const std::string& name : names) {
        QCOMPARE(hv::testing::ReadWholeFile(outside / name),
                 std::string("a file outside the program's folder"));
        QVERIFY(std::filesystem::is_symlink(fixture.data / name));
    }
}

void StartupShutdownTest::WindowWithoutArtworkStillStarts() {
    hv::testing::TempFolder noAssets;
    // The fixture is given an empty temporary folder in place of its usual one. Start-up still
    // enables all controls and leaves the solution toolbar's picture null.
    WindowFixture fixture(noAssets.path());
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    QCOMPARE(DisabledControls(*fixture.window), QStringList());
    QVERIFY(fixture.window->Toolbar(hv::ToolbarKind::Solution)->Picture().isNull());
}

void StartupShutdownTest::ImageProgressReachesTheStatusLine() {
    WindowFixture fixture;
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    // A notice first, so that the detail zone is known to be redrawn by the progress.
    fixture.window->ShowStatus(QString(), QStringLiteral("x"), 0);
    const QImage before = fixture.window->StatusLinePicture().Picture();
    fixture.window->Buffer().ReportProgress(40, "Resizing image");
    const QImage after = fixture.window->StatusLinePicture().Picture();
    QVERIFY(before != after);
    // The bar starts at column 498, so progress 40 inks column 538 and leaves column 539 in the
    // panel colour.
    QCOMPARE(after.pixel(498 + 40, 10) | 0xFF000000u, hv::kStatusInkColour);
    QCOMPARE(after.pixel(498 + 41, 10) | 0xFF000000u, hv::kStatusPanelColour);
}

QTEST_MAIN(StartupShutdownTest)
#include "startup_shutdown_test.moc"
