// The main window's file commands beyond images: the lighting data file (import and save),
// the user palette and the default wrapper; and the File/Display toolbar.

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>
#include <fstream>

#include "files/lighting_file.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/viewport_tools/viewport_tools.h"
#include "window_test_support.h"

using hv::testing::FilesIn;
using hv::testing::GradientPicture;
using hv::testing::QuietSettings;
using hv::testing::ReleaseOn;
using hv::testing::StartedWindow;
using hv::testing::TempFolder;
using hv::testing::Trigger;
using hv::testing::WindowFixture;

namespace {

// Presses and releases numbered button `button` on the File/Display toolbar, using the left mouse
// button unless another is given.
void Release(hv::MainWindow& window, int button, Qt::MouseButton mouseButton = Qt::LeftButton) {
    ReleaseOn(window, hv::ToolbarKind::FileDisplay, button, mouseButton);
}

/// A lighting data file of `solution` with the colours of `image`.
std::filesystem::path WriteLightingFile(const TempFolder& folder, const hv::Solution& solution,
                                        const hv::ImageBuffer& image) {
    // Writes one record per sample, taking each colour from `image`, into "dome.5am" in `folder`.
    // The version and time strings are fixed, so the file's content depends only on the samples
    // and the image. The file is opened in binary mode so the formatted text is written byte for
    // byte.
    std::vector<hv::LightingRecord> records;
    for (const hv::Sample& sample : solution) {
        records.push_back(hv::RecordOfSample(sample, image));
    }
    const std::filesystem::path file = folder / "dome.5am";
    std::ofstream(file, std::ios::binary)
        << hv::FormatLightingFile(records, "2.1", {"01/02/2026", "10:00:00"});
    return file;
}

// Copies the buffer's pixel bytes, so a later comparison is made against a snapshot rather than
// the live buffer.
std::vector<std::uint8_t> PixelsOf(const hv::ImageBuffer& image) {
    return {image.Pixels().begin(), image.Pixels().end()};
}

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void ImportSolution();
    void CancelledImportSaysNothing();
    void FailedImportIsNotReportedAsImported();
    void SaveSolution_data();
    void SaveSolution();
    void DeclinedOverwriteSaysTheSaveFailed_data();
    void DeclinedOverwriteSaysTheSaveFailed();
    void DefaultNameGetsTheExtension();
    void SavedImages_data();
    void SavedImages();
    void DeclinedSavedImageWritesNothing();
    void FailedSavedImageSaysSoAndKeepsTheImage();
    void DisplayButtons_data();
    void DisplayButtons();
    void CopyAndPasteButton();
    void IntensityAnalysisShowsThePanel();
};

// The prompter hands out queued files and answers in the order the command asks for them: first
// the file to import, then the answer to the question that follows.
void FileCommandsTest::ImportSolution() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    TempFolder files;
    const hv::Solution samples{{100, 50, true}, {300, 200, true}};
    fixture->prompter.QueueFile(WriteLightingFile(files, samples, window.Buffer()));
    fixture->prompter.QueueAnswer(hv::PromptAnswer::No);  // no colours painted
    Trigger(window, "mnuImportSolution");

    // The imported solution must equal the samples written, the sample display must be switched
    // on, and the solution-info item must become visible.
    QCOMPARE(window.GetSolution(), samples);
    QCOMPARE(window.LastNotice(), QStringLiteral("Existing solution imported"));
    QVERIFY(window.GetDisplaySettings().samples);
    QVERIFY(window.Action("mnuSolutionInfo")->isVisible());
    // No solution undo level is recorded.
    QCOMPARE(FilesIn(fixture->data / "SolutionUndo"), std::vector<std::string>{"00000.2pm"});
    // After the command, the form is usable again.
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

// A null file stands for a cancelled file dialog. The notice line and the empty solution must both
// stay as they were.
void FileCommandsTest::CancelledImportSaysNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const QString notice = window.LastNotice();
    fixture->prompter.QueueFile(std::nullopt);
    Trigger(window, "mnuImportSolution");
    QCOMPARE(window.LastNotice(), notice);
    QVERIFY(window.GetSolution().empty());
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

// The window is given a solution first, so the test can show that a failed read leaves it
// untouched.
void FileCommandsTest::FailedImportIsNotReportedAsImported() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.SetSolution({{5, 5, false}});
    const QString notice = window.LastNotice();
    TempFolder files;
    const std::filesystem::path damaged = files / "damaged.5am";
    std::ofstream(damaged) << "not a lighting file\r\n";
    fixture->prompter.QueueFile(damaged);
    Trigger(window, "mnuImportSolution");

    // The reader has said what is wrong; the command does not claim an import.
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
    QCOMPARE(fixture->prompter.shown().front().icon, hv::PromptIcon::Warning);
    QCOMPARE(window.LastNotice(), notice);
    QCOMPARE(window.GetSolution(), (hv::Solution{{5, 5, false}}));
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

// Each of the two sources, menu and toolbar, gets three rows, six in all. "boxes" counts the
// message boxes shown. In the "nothing to save" row no file is written, and one box appears.
// Notices are compared with the program's text exactly as it stands.
void FileCommandsTest::SaveSolution_data() {
    QTest::addColumn<bool>("fromToolbar");
    QTest::addColumn<bool>("withSolution");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("notice");  // empty: unchanged
    QTest::addColumn<int>("boxes");
    for (bool toolbar : {false, true}) {
        const char* source = toolbar ? "toolbar" : "menu";
        QTest::addRow("%s: saved", source)
            << toolbar << true << false << "Solution succesfully saved" << 0;
        QTest::addRow("%s: nothing to save", source)
            << toolbar << false << false << "An error occured while saving the solution" << 1;
        QTest::addRow("%s: cancelled", source) << toolbar << true << true << "" << 0;
    }
}

void FileCommandsTest::SaveSolution() {
    QFETCH(bool, fromToolbar);
    QFETCH(bool, withSolution);
    QFETCH(bool, cancel);
    QFETCH(QString, notice);
    QFETCH(int, boxes);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    if (withSolution) {
        window.SetSolution({{100, 50, true}});
    }
    const QString before = window.LastNotice();
    TempFolder files;
    // Cancelling is modelled by a null file from the save dialog.
    fixture->prompter.QueueFile(cancel ? std::nullopt
                                       : std::optional<std::filesystem::path>(files / "a.5am"));
    if (fromToolbar) {
        // Button 2 of the File/Display toolbar saves the solution, like the Save menu item.
        Release(window, 2);
    } else {
        Trigger(window, "mnuSave");
    }
    QCOMPARE(window.LastNotice(), notice.isEmpty() ? before : notice);
    QCOMPARE(int(fixture->prompter.shown().size()), boxes);
    // The file exists only when there was a solution and the dialog was not cancelled. For
    // example, withSolution true and cancel false gives a file; either other case gives none.
    QCOMPARE(std::filesystem::exists(files / "a.5am"), withSolution && !cancel);
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

void FileCommandsTest::DeclinedOverwriteSaysTheSaveFailed_data() {
    QTest::addColumn<bool>("fromToolbar");
    QTest::newRow("menu") << false;
    QTest::newRow("toolbar") << true;
}

// The target file already exists and holds "kept". The queued No declines the overwrite question,
// so the file must come through unchanged.
void FileCommandsTest::DeclinedOverwriteSaysTheSaveFailed() {
    QFETCH(bool, fromToolbar);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.SetSolution({{100, 50, true}});
    TempFolder files;
    const std::filesystem::path existing = files / "a.5am";
    std::ofstream(existing) << "kept";
    fixture->prompter.QueueFile(existing);
    fixture->prompter.QueueAnswer(hv::PromptAnswer::No);
    if (fromToolbar) {
        Release(window, 2);
    } else {
        Trigger(window, "mnuSave");
    }
    // Only the question was shown: the user knows why nothing was saved, the line says so.
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
    QCOMPARE(window.LastNotice(), QStringLiteral("An error occured while saving the solution"));
    std::ifstream in(existing);
    // Reads the whole file into a string, to check that not a byte was changed.
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("kept"));
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

// The dialog returns a name without an extension, and the saved file is expected to end in ".5am".
// The filter string has the form description, pattern, each followed by a bar.
void FileCommandsTest::DefaultNameGetsTheExtension() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.SetSolution({{100, 50, true}});
    TempFolder files;
    fixture->prompter.QueueFile(files / "HVSolution");  // the name the dialog offers, accepted
    Trigger(window, "mnuSave");
    QCOMPARE(window.LastNotice(), QStringLiteral("Solution succesfully saved"));
    QCOMPARE(FilesIn(files.path()), std::vector<std::string>{"HVSolution.5am"});
    QCOMPARE(QString::fromStdString(fixture->prompter.dialogs().back().filter),
             QStringLiteral("Lighting data|*.5am|"));
}

// The file paths are relative to the fixture's data folder. The sizes are those the written images
// must have: 316 by 69 for the palette, 600 by 300 for the default wrapper.
void FileCommandsTest::SavedImages_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("notice");
    QTest::newRow("palette") << "mnuCreatePalette"
                             << "Spectra/User.bmp" << QSize(316, 69)
                             << "Are you sure you want to overwrite\r\nthe current user palette?"
                             << "Image saved as new colourpicker user palette...";
    QTest::newRow("default wrapper")
        << "mnuCreateDefaultWrapper"
        << "Default.jpg" << QSize(600, 300)
        << "Are you sure you want to overwrite\r\nthe current default palette?"
        << "Image saved as new default wrapper...";
}

void FileCommandsTest::SavedImages() {
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QString, question);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // The pixels and the displayed picture are captured before the command. Yes is queued for the
    // overwrite question it asks.
    const std::vector<std::uint8_t> before = PixelsOf(window.Buffer());
    const QImage picture = window.Viewport()->Picture();
    fixture->prompter.QueueAnswer(hv::PromptAnswer::Yes);
    Trigger(window, item.toUtf8().constData());

    const auto& shown = fixture->prompter.shown();
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(shown.front().text), question);
    QCOMPARE(shown.front().title, std::string("Warning"));
    QCOMPARE(shown.front().buttons, hv::PromptButtons::YesNo);
    // Written where the program may write, where the colour picker and the start-up image
    // look first.
    const std::filesystem::path written = fixture->data / file.toStdString();
    QCOMPARE(QImage(QString::fromStdString(written.string())).size(), size);
    QCOMPARE(window.LastNotice(), notice);
    // Saving writes a copy only: the buffer's pixels, its undo count and the viewport picture must
    // all be unchanged.
    QCOMPARE(PixelsOf(window.Buffer()), before);
    QCOMPARE(window.Buffer().Undos(), 0);
    QCOMPARE(window.Viewport()->Picture(), picture);
    // A `ProgramFolder` built from the program directory and the data folder must resolve to the
    // very path just written, for the palette and for the default image alike.
    const hv::ProgramFolder folder(hv::testing::ProgramDir(), fixture->data.path());
    QCOMPARE(
        item == "mnuCreatePalette" ? folder.PaletteFile("User.bmp") : folder.DefaultImageFile(),
        written);
}

// Each command asks one question, so an answer is queued before each trigger. Declined, neither
// the palette folder nor the default image may appear, and the notice stays put.
void FileCommandsTest::DeclinedSavedImageWritesNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const QString notice = window.LastNotice();
    for (const char* item : {"mnuCreatePalette", "mnuCreateDefaultWrapper"}) {
        fixture->prompter.QueueAnswer(hv::PromptAnswer::No);
        Trigger(window, item);
    }
    QVERIFY(!std::filesystem::exists(fixture->data / "Spectra"));
    QVERIFY(!std::filesystem::exists(fixture->data / "Default.jpg"));
    QCOMPARE(window.LastNotice(), notice);
}

void FileCommandsTest::FailedSavedImageSaysSoAndKeepsTheImage() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // A file where the palette folder belongs: the palette cannot be written.
    std::ofstream(fixture->data / "Spectra") << "in the way";
    const std::vector<std::uint8_t> before = PixelsOf(window.Buffer());
    const QString notice = window.LastNotice();
    fixture->prompter.QueueAnswer(hv::PromptAnswer::Yes);
    Trigger(window, "mnuCreatePalette");

    const auto& shown = fixture->prompter.shown();
    // Two boxes appear: the overwrite question, then a warning about the failed write. The
    // wrapper's pixels must not change.
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown.back().icon, hv::PromptIcon::Warning);
    QVERIFY(QString::fromStdString(shown.back().text).startsWith("The user palette could not"));
    QCOMPARE(window.LastNotice(), notice);
    QCOMPARE(PixelsOf(window.Buffer()), before);
}

// Each row switches on exactly one display toggle. The expected tool shows that the sample and
// heat displays change the current tool from "AddDelete" to "Nothing", while the others keep it.
void FileCommandsTest::DisplayButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<hv::DisplayToggles>("toggles");
    QTest::addColumn<QString>("tool");
    hv::DisplayToggles grid, intensity, samples, histogram, heat;
    grid.grid = true;
    intensity.intensity = true;
    samples.samples = true;
    histogram.histogram = true;
    heat.heat = true;
    QTest::newRow("5 grid") << 5 << "Grid display toggled..." << grid << "AddDelete";
    QTest::newRow("6 intensity") << 6 << "Intensity display toggled..." << intensity << "AddDelete";
    QTest::newRow("7 samples") << 7 << "Solution display toggled..." << samples << "Nothing";
    QTest::newRow("8 histogram") << 8 << "Histogram display triggered..." << histogram
                                 << "AddDelete";
    QTest::newRow("9 heat") << 9 << "Image warmth display triggered..." << heat << "Nothing";
}

void FileCommandsTest::DisplayButtons() {
    QFETCH(int, button);
    QFETCH(QString, notice);
    QFETCH(hv::DisplayToggles, toggles);
    QFETCH(QString, tool);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.SetCurrentTool("AddDelete");
    const QImage picture = window.Viewport()->Picture();
    // The right mouse button switches the display on and redraws the picture. The left button then
    // switches every display off again.
    Release(window, button, Qt::RightButton);
    QCOMPARE(window.LastNotice(), notice);
    QVERIFY(window.GetDisplaySettings() == toggles);
    QCOMPARE(QString::fromStdString(window.CurrentTool()), tool);
    QVERIFY(window.Viewport()->Picture() != picture);
    Release(window, button);
    QVERIFY(window.GetDisplaySettings() == hv::DisplayToggles{});
}

// The clipboard is cleared first, so the right button (paste) finds no image. The left button
// copies the 600 by 300 wrapper. The middle button then pastes a 300 by 100 gradient and records
// an image undo captioned "Paste image".
void FileCommandsTest::CopyAndPasteButton() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    QGuiApplication::clipboard()->clear();
    Release(window, 4, Qt::RightButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("No image data could be found on the clipboard"));

    Release(window, 4, Qt::LeftButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("Wrapper placed on clipboard"));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(600, 300));

    QGuiApplication::clipboard()->setImage(GradientPicture(300, 100));
    Release(window, 4, Qt::MiddleButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("Wrapper succesfully loaded from clipboard"));
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), QStringLiteral("Paste image"));
}

void FileCommandsTest::IntensityAnalysisShowsThePanel() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const QImage picture = window.Viewport()->Picture();
    Trigger(window, "mnuIntensityAnalysis");
    // The panel is white with a light grey grid: its top-left corner shows it.
    QVERIFY(window.Viewport()->Picture() != picture);
    // Masking with 0xFFFFFF drops the alpha byte, leaving only the RGB value to compare with
    // white.
    QCOMPARE(window.Viewport()->Picture().pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
    // The next redraw clears it.
    Trigger(window, "mnuToggleGrid");
    Trigger(window, "mnuToggleGrid");
    QCOMPARE(window.Viewport()->Picture(), picture);
}

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
