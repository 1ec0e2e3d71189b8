// The image commands of the main window: import, export, the clipboard, image undo, the
// display toggles and the manual.

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include "window/main/image_transfer.h"
#include "window/main/viewport_widget.h"
#include "window_test_support.h"

using hv::testing::GradientPicture;
using hv::testing::QuietSettings;
using hv::testing::ReleaseOn;
using hv::testing::StartedWindow;
using hv::testing::Trigger;
using hv::testing::WindowFixture;

namespace {

/// A started main window with the placeholder as its wrapper image.
/// Writes a picture file for the import dialog to return.
std::filesystem::path WritePicture(const hv::testing::TempFolder& folder, const char* name,
                                   const QImage& picture) {
    // QImage::save takes the format from the name's ending, so the caller chooses PNG or another
    // format just by the name it passes. The full path is returned so it can be queued as a dialog
    // answer and compared with the remembered import folder.
    const std::filesystem::path file = folder / name;
    picture.save(QString::fromStdString(file.string()));
    return file;
}

// Copies the buffer's bytes into a vector so a state can be kept before a command and compared
// after it. Equal vectors mean the command left every pixel as it was.
std::vector<std::uint8_t> PixelsOf(const hv::ImageBuffer& image) {
    return {image.Pixels().begin(), image.Pixels().end()};
}

}  // namespace

// Each private slot is one Qt Test case. A slot whose name ends in _data fills a table, and the
// slot of the same name without that ending runs once per row. init runs before every case.
class ImageCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void ImportLoadsAndFitsTheImage_data();
    void ImportLoadsAndFitsTheImage();
    void CancelledImportChangesNothing();
    void FailedImportSaysSo();
    void FailedImportSaysWhy_data();
    void FailedImportSaysWhy();
    void ExportWritesTheFileAndRemembersTheFolder();
    void CopyPutsTheImageOnTheClipboard();
    void PasteRecordsAnUndoLevelAndIsUndoable();
    void PasteWithoutAPictureChangesNothing();
    void PasteInAHalfDome();
    void RedoBringsThePasteBack();
    void TogglesFlipAndRedraw_data();
    void TogglesFlipAndRedraw();
    void ContextHelpOpensTheManual();
    void ContextHelpTellsWhereTheManualIs();
    void DisabledCommandsDoNotRun();
};

// Qt Test calls this before every case. Clearing the clipboard keeps a picture put there by one
// paste case from being pasted by the next; PasteWithoutAPictureChangesNothing and
// DisabledCommandsDoNotRun count on it.
void ImageCommandsTest::init() {
    QGuiApplication::clipboard()->clear();
}

// Each row gives the dome kind handed to StartedWindow and the height an import must produce. The
// width is 600 in both rows, so a full dome is 600 by 300 and a half dome 600 by 150.
void ImageCommandsTest::ImportLoadsAndFitsTheImage_data() {
    QTest::addColumn<bool>("fullDome");
    QTest::addColumn<int>("height");
    QTest::newRow("full dome") << true << 300;
    QTest::newRow("half dome") << false << 150;
}

// A 1200 by 400 gradient is imported. The buffer keeps the window's size, not the picture's, so
// the picture must be scaled: by one half across, and by three quarters (full dome, 300 rows) or
// three eighths (half dome, 150 rows) down.
void ImageCommandsTest::ImportLoadsAndFitsTheImage() {
    QFETCH(bool, fullDome);
    QFETCH(int, height);
    auto fixture = StartedWindow(fullDome);
    hv::testing::TempFolder pictures;
    const auto file = WritePicture(pictures, "panorama.png", GradientPicture(1200, 400));
    // QueueFile makes the next file dialog answer with this path, so triggering the menu item runs
    // without anyone at the keyboard.
    fixture->prompter.QueueFile(file);

    fixture->window->Action("mnuImport")->trigger();

    // The reference is taken after the trigger, so it sees the buffer the import filled.
    const hv::ImageBuffer& image = fixture->window->Buffer();
    QCOMPARE(image.Width(), 600);
    QCOMPARE(image.Height(), height);
    // Stretched, not cut: the gradient's far corner is still bright red and green.
    QVERIFY(image.GetPixel(599, height - 1).red > 240);
    QVERIFY(image.GetPixel(599, height - 1).green > 240);
    // The remembered folder is the one holding the chosen file, not the file's own path.
    QCOMPARE(fixture->window->Settings().importFolder, pictures.path().string());
    // A load cannot be undone.
    QCOMPARE(image.Undos(), 0);
    // The test expects Temp_Buffer.bmp in the fixture's data folder once an import has finished.
    QVERIFY(std::filesystem::exists(fixture->data / "Temp_Buffer.bmp"));
    // Every control is usable again, and the viewport shows the new image.
    QVERIFY(fixture->window->Action("mnuImport")->isEnabled());
    // The viewport's picture is compared with the buffer at the same far corner. The mask 0xFFFFFF
    // drops the alpha byte of the QRgb, so only red, green and blue must agree.
    QCOMPARE(fixture->window->Viewport()->Picture().pixel(599, height - 1) & 0xFFFFFFu,
             qRgb(image.GetPixel(599, height - 1).red, image.GetPixel(599, height - 1).green,
                  image.GetPixel(599, height - 1).blue) &
                 0xFFFFFFu);
    // The prompter records every file dialog it answers; the first one is the import's.
    QCOMPARE(fixture->prompter.dialogs().at(0).title, std::string("Open new environmental image"));
}

// A cancelled dialog (a queued nullopt) must leave the pixels, the remembered folder and the
// prompts as they were. The folder is first set to a made-up path, so any overwrite by the cancel
// would show up in the comparison.
void ImageCommandsTest::CancelledImportChangesNothing() {
    auto fixture = StartedWindow();
    const auto before = PixelsOf(fixture->window->Buffer());
    fixture->window->Settings().importFolder = "/nowhere/in/particular";
    fixture->prompter.QueueFile(std::nullopt);
    fixture->window->Action("mnuImport")->trigger();
    QCOMPARE(PixelsOf(fixture->window->Buffer()), before);
    QCOMPARE(fixture->window->Settings().importFolder, std::string("/nowhere/in/particular"));
    // No message box appears, since a cancel is not treated as an error.
    QVERIFY(fixture->prompter.shown().empty());
}

// A file with a PNG ending but text inside must fail to load. The buffer must stay as it was, the
// drawn status line must change to report the failure, and import must be enabled again
// afterwards.
void ImageCommandsTest::FailedImportSaysSo() {
    auto fixture = StartedWindow();
    const auto before = PixelsOf(fixture->window->Buffer());
    hv::testing::TempFolder pictures;
    hv::testing::WriteWholeFile(pictures / "broken.png", "not a picture at all");
    fixture->prompter.QueueFile(pictures / "broken.png");
    // The status line is compared as a drawn picture, so a copy is kept before the trigger.
    const QImage statusBefore = fixture->window->StatusLinePicture().Picture();
    fixture->window->Action("mnuImport")->trigger();
    QCOMPARE(PixelsOf(fixture->window->Buffer()), before);
    QVERIFY(fixture->window->StatusLinePicture().Picture() != statusBefore);
    QVERIFY(fixture->window->Action("mnuImport")->isEnabled());
}

// Four rows: each of two broken contents, reached once through the menu and once through the
// toolbar button.
void ImageCommandsTest::FailedImportSaysWhy_data() {
    QTest::addColumn<bool>("fromToolbar");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // A real 64 by 64 PNG is encoded into this array. Its first half keeps a valid start but lacks
    // the rest, which gives the damaged case; plain text gives the unknown-format case.
    QByteArray png;
    {
        // The QBuffer writes into png and sits in its own block, so it is closed and gone before
        // png is cut in half.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        GradientPicture(64, 64).save(&buffer, "PNG");
    }
    // left keeps the first half of the bytes; a 400-byte PNG, for example, would leave 200.
    const QByteArray truncated = png.left(png.size() / 2);
    for (bool toolbar : {false, true}) {
        const char* source = toolbar ? "toolbar" : "menu";
        // The row name is built from the source, for example "toolbar: damaged".
        QTest::addRow("%s: unknown format", source)
            << toolbar << QByteArray("not a picture at all") << "unknown format";
        QTest::addRow("%s: damaged", source) << toolbar << truncated << "damaged";
    }
}

void ImageCommandsTest::FailedImportSaysWhy() {
    QFETCH(bool, fromToolbar);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    auto fixture = StartedWindow();
    const auto before = PixelsOf(fixture->window->Buffer());
    hv::testing::TempFolder pictures;
    const char* name = "broken.png";
    hv::testing::WriteWholeFile(pictures / name, content.toStdString());
    fixture->prompter.QueueFile(pictures / name);
    if (fromToolbar) {
        // Releasing button 1 of the file/display toolbar must lead to the same import path as the
        // menu item, with the same notice and prompt.
        ReleaseOn(*fixture->window, hv::ToolbarKind::FileDisplay, 1);
    } else {
        Trigger(*fixture->window, "mnuImport");
    }
    QCOMPARE(PixelsOf(fixture->window->Buffer()), before);
    QCOMPARE(fixture->window->LastNotice(), QStringLiteral("No image was loaded"));
    // The reader's reason reaches the user, not only the bare failure.
    const auto& shown = fixture->prompter.shown();
    // Exactly one prompt must appear, a warning, whose text holds both the reader's reason and the
    // file's name.
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown.front().icon, hv::PromptIcon::Warning);
    const QString text = QString::fromStdString(shown.front().text);
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8(name)));
    QVERIFY(fixture->window->Action("mnuImport")->isEnabled());
}

// The export dialog answers with an upper-case ".PNG" ending. The test expects the file to be
// written at 600 by 300, the export folder to be remembered, HV_Environment to be offered as the
// file name, and export to be enabled again.
void ImageCommandsTest::ExportWritesTheFileAndRemembersTheFolder() {
    auto fixture = StartedWindow();
    hv::testing::TempFolder out;
    fixture->prompter.QueueFile(out / "sky.PNG");
    fixture->window->Action("mnuExport")->trigger();
    QVERIFY(std::filesystem::exists(out / "sky.PNG"));
    // The file is read back with QImage, so the size check also shows the file is a readable
    // picture.
    QCOMPARE(QImage(QString::fromStdString((out / "sky.PNG").string())).size(), QSize(600, 300));
    QCOMPARE(fixture->window->Settings().exportFolder, out.path().string());
    QCOMPARE(fixture->prompter.dialogs().at(0).fileName, std::string("HV_Environment"));
    QVERIFY(fixture->window->Action("mnuExport")->isEnabled());
}

// Copy must put a picture of the buffer's size on the clipboard, and pixel (10, 290) must match
// the buffer's colour once alpha is ignored.
void ImageCommandsTest::CopyPutsTheImageOnTheClipboard() {
    auto fixture = StartedWindow();
    fixture->window->Action("mnuCopy")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(600, 300));
    const hv::PixelColour corner = fixture->window->Buffer().GetPixel(10, 290);
    QCOMPARE(copied.pixel(10, 290) & 0xFFFFFFu,
             qRgb(corner.red, corner.green, corner.blue) & 0xFFFFFFu);
}

// A 300 by 100 picture is pasted. The buffer stays 600 by 300, so a paste is scaled to the buffer.
// Unlike an import, a paste records one undo level, named "Paste image".
void ImageCommandsTest::PasteRecordsAnUndoLevelAndIsUndoable() {
    auto fixture = StartedWindow();
    hv::ImageBuffer& image = fixture->window->Buffer();
    const auto before = PixelsOf(image);
    QGuiApplication::clipboard()->setImage(GradientPicture(300, 100));

    fixture->window->Action("mnuPaste")->trigger();

    QCOMPARE(image.Width(), 600);
    QCOMPARE(image.Height(), 300);
    QVERIFY(PixelsOf(image) != before);
    QCOMPARE(image.Undos(), 1);
    QCOMPARE(image.UndoText(), std::string("Paste image"));
    QVERIFY(std::filesystem::exists(fixture->data / "Temp_Buffer.bmp"));

    // Undo must bring back exactly the bytes kept before the paste, and the viewport must be
    // redrawn from them.
    fixture->window->Action("mnuUndo")->trigger();
    QCOMPARE(PixelsOf(image), before);
    // The viewport was redrawn from the image brought back.
    const hv::PixelColour pixel = image.GetPixel(5, 5);
    QCOMPARE(fixture->window->Viewport()->Picture().pixel(5, 5) & 0xFFFFFFu,
             qRgb(pixel.red, pixel.green, pixel.blue) & 0xFFFFFFu);
}

// With only text on the clipboard, PasteImage returns false, and the menu item also leaves the
// pixels alone and records no undo level.
void ImageCommandsTest::PasteWithoutAPictureChangesNothing() {
    auto fixture = StartedWindow();
    const auto before = PixelsOf(fixture->window->Buffer());
    QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
    QVERIFY(!fixture->window->PasteImage());
    fixture->window->Action("mnuPaste")->trigger();
    QCOMPARE(PixelsOf(fixture->window->Buffer()), before);
    QCOMPARE(fixture->window->Buffer().Undos(), 0);
}

// In a half dome a 1000 by 700 picture becomes 600 by 150, the same size an import gives there.
void ImageCommandsTest::PasteInAHalfDome() {
    auto fixture = StartedWindow(false);
    QGuiApplication::clipboard()->setImage(GradientPicture(1000, 700));
    QVERIFY(fixture->window->PasteImage());
    QCOMPARE(fixture->window->Buffer().Width(), 600);
    QCOMPARE(fixture->window->Buffer().Height(), 150);
}

// Undo then redo must restore the pasted bytes exactly. The two undos after that go one past the
// last level, and the buffer must still be 600 wide afterwards.
void ImageCommandsTest::RedoBringsThePasteBack() {
    auto fixture = StartedWindow();
    QGuiApplication::clipboard()->setImage(GradientPicture(200, 100));
    fixture->window->Action("mnuPaste")->trigger();
    const auto pasted = PixelsOf(fixture->window->Buffer());
    fixture->window->Action("mnuUndo")->trigger();
    fixture->window->Action("mnuRedo")->trigger();
    QCOMPARE(PixelsOf(fixture->window->Buffer()), pasted);
    // Undo with nothing left to undo changes nothing and does not fail.
    fixture->window->Action("mnuUndo")->trigger();
    fixture->window->Action("mnuUndo")->trigger();
    QCOMPARE(fixture->window->Buffer().Width(), 600);
}

// The toggle column picks which field of DisplayToggles the test's lambda reads.
void ImageCommandsTest::TogglesFlipAndRedraw_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("toggle");  // 0 grid, 1 intensity, 2 samples
    QTest::newRow("grid") << "mnuToggleGrid" << 0;
    QTest::newRow("intensity") << "mnuToggleIntensity" << 1;
    QTest::newRow("solution") << "mnuToggleSolution" << 2;
}

// Each toggle starts off: the first trigger turns it on, changes the status line and changes the
// viewport. The second trigger turns it off and must give back the viewport pixel for pixel.
void ImageCommandsTest::TogglesFlipAndRedraw() {
    QFETCH(QString, item);
    QFETCH(int, toggle);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // The lambda reads the display settings again on each call, so it sees the state after each
    // trigger rather than a copy taken once.
    const auto flag = [&window, toggle] {
        const hv::DisplayToggles toggles = window.GetDisplaySettings();
        return toggle == 0 ? toggles.grid : toggle == 1 ? toggles.intensity : toggles.samples;
    };
    const QImage picture = window.Viewport()->Picture();
    const QImage status = window.StatusLinePicture().Picture();
    window.Action(item.toStdString())->trigger();
    QVERIFY(flag());
    QVERIFY(window.StatusLinePicture().Picture() != status);
    // Grid lines, brightness bands or the paler picture under the (missing) samples.
    QVERIFY(window.Viewport()->Picture() != picture);
    window.Action(item.toStdString())->trigger();
    QVERIFY(!flag());
    // Comparing the images demands exact equality, so turning a toggle off must redraw without
    // leaving anything of the overlay behind.
    QCOMPARE(window.Viewport()->Picture(), picture);
}

// The assets folder becomes the fixture's program folder, and a file holding only a PDF header is
// written there as HVHelp.pdf. The fixture records the URLs it is asked to open. Context help must
// ask once, for the file's local URL, and show no prompt.
void ImageCommandsTest::ContextHelpOpensTheManual() {
    hv::testing::TempFolder assets;
    hv::testing::WriteWholeFile(assets / "HVHelp.pdf", "%PDF-1.4\n");
    WindowFixture fixture(assets.path());
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    fixture.window->Action("mnuContextHelp")->trigger();
    QCOMPARE(fixture.opened.size(), std::size_t{1});
    QCOMPARE(fixture.opened[0],
             QUrl::fromLocalFile(QString::fromStdString((assets / "HVHelp.pdf").string())));
    QVERIFY(fixture.prompter.shown().empty());
}

// With opens set to false the fixture does not open the manual, so context help must tell the user
// its path in a prompt. The first trigger still records one open request, as the second half
// shows.
void ImageCommandsTest::ContextHelpTellsWhereTheManualIs() {
    hv::testing::TempFolder assets;
    hv::testing::WriteWholeFile(assets / "HVHelp.pdf", "%PDF-1.4\n");
    WindowFixture fixture(assets.path());
    fixture.opens = false;
    fixture.WriteSettings(QuietSettings());
    fixture.window->Startup();
    fixture.window->Action("mnuContextHelp")->trigger();
    QCOMPARE(fixture.prompter.shown().size(), std::size_t{1});
    QVERIFY(fixture.prompter.shown()[0].text.find((assets / "HVHelp.pdf").string()) !=
            std::string::npos);

    // A missing manual is named as well, and nothing is asked to open it.
    std::filesystem::remove(assets / "HVHelp.pdf");
    fixture.window->Action("mnuContextHelp")->trigger();
    // The count of open requests stays at one: a missing manual is not sent to be opened, yet a
    // second prompt still names its path.
    QCOMPARE(fixture.opened.size(), std::size_t{1});
    QCOMPARE(fixture.prompter.shown().size(), std::size_t{2});
    QVERIFY(fixture.prompter.shown()[1].text.find((assets / "HVHelp.pdf").string()) !=
            std::string::npos);
}

// With the form disabled through EnableForm, the paste item must do nothing, even though a picture
// waits on the clipboard; no undo level appears.
void ImageCommandsTest::DisabledCommandsDoNotRun() {
    auto fixture = StartedWindow();
    fixture->window->EnableForm({}, false);
    QGuiApplication::clipboard()->setImage(GradientPicture(200, 100));
    fixture->window->Action("mnuPaste")->trigger();
    QCOMPARE(fixture->window->Buffer().Undos(), 0);
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ImageCommandsTest)
#include "image_commands_test.moc"
