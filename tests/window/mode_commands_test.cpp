// The main window's modes and keys: the environment switch, crop selection, inspect mode and
// the character keys.

#include <QtTest>

#include "window/main/image_buffer_view.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/widgets/window_geometry.h"
#include "window_test_support.h"

using hv::testing::ClickToolbarButton;
using hv::testing::GradientPicture;
using hv::testing::PressKey;
using hv::testing::QuietSettings;
using hv::testing::ReleaseOn;
using hv::testing::StartedWindow;
using hv::testing::Trigger;
using hv::testing::WindowFixture;

namespace {

/// A wrapper image whose colours change across it, so that a crop shows.
void GradientImage(hv::MainWindow& window) {
    // Converting to RGBA8888 gives four bytes per pixel; a 600-pixel row is 2400 bytes, so the 600
    // * 300 * 4 = 720000 bytes copied are the whole picture, row after row.
    const QImage picture = GradientPicture(600, 300).convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> rgba(picture.constBits(), picture.constBits() + 600 * 300 * 4);
    window.Buffer().Assign(600, 300, std::move(rgba), "No Undo");
}

// Copies the pixels out, so a snapshot taken before an action can be compared with the buffer
// afterwards.
std::vector<std::uint8_t> PixelsOf(const hv::ImageBuffer& image) {
    return {image.Pixels().begin(), image.Pixels().end()};
}

/// Drags with the left button from `from` to `to`, in drawing-area pixels of `view`.
void Drag(QWidget* view, QPoint from, QPoint to) {
    // Points are given in drawing-area pixels; adding kControlBorder to both coordinates turns
    // them into widget coordinates.
    const QPoint border(hv::kControlBorder, hv::kControlBorder);
    QTest::mousePress(view, Qt::LeftButton, {}, from + border);
    // The move event is built by hand so that it reports the left button as held, which is what
    // makes the view treat the move as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to + border),
                     view->mapToGlobal(QPointF(to + border)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to + border);
}

// A delta of 120 is one standard wheel notch; the event is sent at (100, 100), inside the view.
void Wheel(QWidget* view, int delta) {
    const QPointF at(100, 100);
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

// Menus are looked up by the same Action call as items, so "mnuFile" reads the File menu's own
// action.
bool Enabled(const hv::MainWindow& window, const char* name) {
    return window.Action(name)->isEnabled();
}

/// A started window on `fullDome` with every toolbar unfolded, so that clicks reach them.
std::unique_ptr<WindowFixture> UnfoldedWindow(bool fullDome = true) {
    // Settings are written before Startup so that Startup reads the unfolded toolbars and the
    // chosen dome.
    auto fixture = std::make_unique<WindowFixture>();
    fixture->WriteSettings(hv::testing::UnfoldedSettings(fullDome));
    fixture->window->Startup();
    return fixture;
}

/// Runs the user's steps, separated by spaces: "F7", "F8" and "+" are keys, "^Z" and "^Y" Ctrl+Z
/// and Ctrl+Y; "half" and "full" the File/Display toolbar's dome buttons, "undo" and "redo" the
/// left and right button on the Filters/Effects toolbar's Undo|Redo.
void RunSteps(hv::MainWindow& window, const QString& steps) {
    // SkipEmptyParts lets steps be separated by more than one space; an unknown step fails the
    // test, but QFAIL returns only from RunSteps, so the caller runs on with the failure already
    // recorded.
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == "F7") {
            PressKey(window, Qt::Key_F7);
        } else if (step == "F8") {
            PressKey(window, Qt::Key_F8);
        } else if (step == "+") {
            QTest::keyClick(&window, '+');
        } else if (step == "^Z") {
            PressKey(window, Qt::Key_Z, Qt::ControlModifier);
        } else if (step == "^Y") {
            PressKey(window, Qt::Key_Y, Qt::ControlModifier);
        } else if (step == "half" || step == "full") {
            // On the File/Display toolbar, button 10 is the half dome and button 11 the full dome.
            ClickToolbarButton(window, hv::ToolbarKind::FileDisplay, step == "half" ? 10 : 11);
        } else if (step == "undo" || step == "redo") {
            // Button 12 on the Filters/Effects toolbar does both: the left button undoes and the
            // right button redoes.
            ClickToolbarButton(window, hv::ToolbarKind::FiltersEffects, 12,
                               step == "undo" ? Qt::LeftButton : Qt::RightButton);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

}  // namespace

// Each window test builds its own fixture and window, so no state carries from one slot to the
// next; the last two slots test an ImageBufferView on its own, without a window.
class ModeCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void EnvironmentSwitch_data();
    void EnvironmentSwitch();
    void ImageUndoBringsItsDomeBack_data();
    void ImageUndoBringsItsDomeBack();
    void CropSelection();
    void CropWithoutSelectionChangesNothing();
    void EnterOutsideCropSelectionDoesNothing();
    void ToolChangeEndsCropSelection_data();
    void ToolChangeEndsCropSelection();
    void InspectMode();
    void CharacterKeys_data();
    void CharacterKeys();
    void HelpKey();
    void KeyDuringInspectModeLeavesTheModeOn();
    void MagnifierEnlargesAroundThePointer();
    void DragInsideTheSelectionMovesIt();
};

// height is the expected buffer height (300 for the full dome, 150 for the half); undoText is the
// undo text expected afterwards, which only the toolbar switch sets; sampleY is where a sample
// placed at y 100 ends up.
void ModeCommandsTest::EnvironmentSwitch_data() {
    QTest::addColumn<bool>("fullDome");
    QTest::addColumn<QString>("item");  // empty: the File/Display toolbar button
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<double>("sampleY");
    QTest::newRow("menu 90° to the half dome")
        << true << "mnu180Environment" << 0 << 150 << "" << 50.0;
    QTest::newRow("menu 180° to the full dome")
        << false << "mnu360Environment" << 0 << 300 << "" << 200.0;
    QTest::newRow("toolbar 10 to the half dome") << true << "" << 10 << 150 << "Half dome" << 50.0;
    QTest::newRow("toolbar 11 to the full dome")
        << false << "" << 11 << 300 << "Full dome" << 200.0;
    // Rows that ask for the dome already shown must leave everything as it was: no undo text, the
    // sample still at 100 and the earlier notice kept.
    QTest::newRow("menu, already full") << true << "mnu360Environment" << 0 << 300 << "" << 100.0;
    QTest::newRow("toolbar, already half") << false << "" << 10 << 150 << "" << 100.0;
}

// Worked case for the first row: the full dome (300) is switched to the half dome, so the height
// becomes 150, the sample's y goes from 100 to 50, and the viewport is 154 high.
void ModeCommandsTest::EnvironmentSwitch() {
    QFETCH(bool, fullDome);
    QFETCH(QString, item);
    QFETCH(int, button);
    QFETCH(int, height);
    QFETCH(QString, undoText);
    QFETCH(double, sampleY);
    auto fixture = StartedWindow(fullDome);
    hv::MainWindow& window = *fixture->window;
    window.SetSolution({{100, 100, true}});
    const QString notice = window.LastNotice();
    // True when the starting dome differs from the target; for example fullDome true with height
    // 150 gives true != false, which is true.
    const bool switches = fullDome != (height == 300);
    if (item.isEmpty()) {
        ReleaseOn(window, hv::ToolbarKind::FileDisplay, button);
    } else {
        Trigger(window, item);
    }
    QCOMPARE(window.Buffer().Height(), height);
    QCOMPARE(window.Settings().completeSphere, height == 300);
    // The viewport is four pixels taller than the buffer, as with the 604 x 304 view used for a
    // 600 x 300 picture below.
    QCOMPARE(window.Viewport()->height(), height + 4);
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), undoText);
    QCOMPARE(window.GetSolution().front().y, sampleY);
    // Without a switch, the notice must stay whatever SetSolution left.
    QCOMPARE(window.LastNotice(),
             switches ? QStringLiteral("Environment properties altered...") : notice);
    // After the switch, the buffer's progress reports must be on again.
    QVERIFY(window.Buffer().FireProgressEvent());
}

// Worked trace of the first row: the full dome goes to 150 and y 50 with F8, "+" stores a level,
// F7 goes back to 300 and y 100, and ^Z returns to the half dome at 150 with y 50.
void ModeCommandsTest::ImageUndoBringsItsDomeBack_data() {
    QTest::addColumn<bool>("fullDome");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("sampleY");
    // A sample at row 100 of the starting dome moves with every change of the dome.
    QTest::newRow("undo of a key across F7") << true << "F8 + F7 ^Z" << 150 << 50.0;
    QTest::newRow("undo of a key across F8") << false << "F7 + F8 ^Z" << 300 << 200.0;
    QTest::newRow("redo across the switch") << true << "F8 + F7 ^Z ^Y" << 300 << 100.0;
    // The toolbar's switch stores its own undo level, so undoing it restores the starting dome and
    // the sample together.
    QTest::newRow("toolbar undo of its half dome") << true << "half undo" << 300 << 100.0;
    QTest::newRow("toolbar redo of its half dome") << true << "half undo redo" << 150 << 50.0;
    // Starting on the half dome: "full" takes y from 100 to 200, and undo brings back 150 and y
    // 100.
    QTest::newRow("toolbar undo of its full dome") << false << "full undo" << 150 << 100.0;
    QTest::newRow("menu undo of the toolbar's level") << true << "half ^Z" << 300 << 100.0;
    QTest::newRow("undo within one dome") << true << "+ ^Z" << 300 << 100.0;
}

// Uses an unfolded window so that the toolbar steps in RunSteps reach their buttons.
void ModeCommandsTest::ImageUndoBringsItsDomeBack() {
    QFETCH(bool, fullDome);
    QFETCH(QString, steps);
    QFETCH(int, height);
    QFETCH(double, sampleY);
    auto fixture = UnfoldedWindow(fullDome);
    hv::MainWindow& window = *fixture->window;
    window.SetSolution({{100, 100, true}});
    RunSteps(window, steps);
    QCOMPARE(window.Buffer().Height(), height);
    QCOMPARE(window.Settings().completeSphere, height == 300);
    QCOMPARE(window.Viewport()->height(), height + 4);
    QCOMPARE(window.GetSolution().front().y, sampleY);
}

// Button 3 on the Filters/Effects toolbar starts the crop selection, which lays the buffer view
// exactly over the viewport and blocks everything but File > Quit.
void ModeCommandsTest::CropSelection() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    GradientImage(window);
    const std::vector<std::uint8_t> before = PixelsOf(window.Buffer());
    ReleaseOn(window, hv::ToolbarKind::FiltersEffects, 3);

    hv::ImageBufferView* view = window.BufferView();
    QCOMPARE(window.CurrentTool(), std::string("CropSelect"));
    QCOMPARE(window.LastNotice(),
             QStringLiteral("Select an area to crop. Hit 'Enter' to complete"));
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), window.Viewport()->geometry());
    // Only File > Quit stays usable.
    QVERIFY(Enabled(window, "mnuFile") && Enabled(window, "mnuQuit"));
    QVERIFY(!Enabled(window, "mnuImport") && !Enabled(window, "mnuImage"));
    QVERIFY(!window.Toolbar(hv::ToolbarKind::FiltersEffects)->isEnabled());

    // Dragged up and to the left: the rectangle is 300 x 150 from (100, 50).
    Drag(view, {400, 200}, {100, 50});
    // The selection keeps the point where the drag began (400) and signed sizes (-300, -150); the
    // crop itself covers 300 x 150 from (100, 50).
    QCOMPARE(view->Selection().left, 400);
    QCOMPARE(view->Selection().width, -300);
    QCOMPARE(view->Selection().height, -150);
    QTest::keyClick(view, Qt::Key_Return);

    QVERIFY(!view->isVisible());
    QCOMPARE(window.LastNotice(), QStringLiteral("Image cropped and resized to fit dome"));
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), QStringLiteral("crop"));
    // The cropped area is stretched back to the dome's 600 x 300, so the size is unchanged while
    // the gradient pixels differ.
    QCOMPARE(window.Buffer().Width(), 600);
    QCOMPARE(window.Buffer().Height(), 300);
    QVERIFY(PixelsOf(window.Buffer()) != before);
    // The crop left the buffer's progress reports off; the window switches them on again.
    QVERIFY(window.Buffer().FireProgressEvent());
    QVERIFY(window.Toolbar(hv::ToolbarKind::FiltersEffects)->isEnabled());
    QVERIFY(Enabled(window, "mnuImage"));
    // The crop tool stays selected after the crop, while the controls are usable again.
    QCOMPARE(window.CurrentTool(), std::string("CropSelect"));
}

// Enter is pressed twice to show that a second press, too, stores no undo level, leaves the pixels
// as they were, repeats the same notice and keeps the Image menu usable.
void ModeCommandsTest::CropWithoutSelectionChangesNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const std::vector<std::uint8_t> before = PixelsOf(window.Buffer());
    ReleaseOn(window, hv::ToolbarKind::FiltersEffects, 3);
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(PixelsOf(window.Buffer()), before);
        QCOMPARE(window.Buffer().Undos(), 0);
        QCOMPARE(window.LastNotice(),
                 QStringLiteral("No area was selected, the image was not cropped"));
        QVERIFY(Enabled(window, "mnuImage"));
    }
}

// Outside crop selection, Enter must change neither the notice, the undo levels nor the viewport's
// picture.
void ModeCommandsTest::EnterOutsideCropSelectionDoesNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const QString notice = window.LastNotice();
    const QImage picture = window.Viewport()->Picture();
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(window.LastNotice(), notice);
    QCOMPARE(window.Buffer().Undos(), 0);
    QCOMPARE(window.Viewport()->Picture(), picture);
}

// The toolbar column holds the ToolbarKind as an int, cast back with hv::ToolbarKind(toolbar) in
// the test; the heat diagram button 9 leaves the tool "Nothing".
void ModeCommandsTest::ToolChangeEndsCropSelection_data() {
    QTest::addColumn<int>("toolbar");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("tool");
    QTest::newRow("Add | Remove samples") << int(hv::ToolbarKind::Solution) << 11 << "AddDelete";
    QTest::newRow("Bulge | Pinch samples") << int(hv::ToolbarKind::Solution) << 12 << "PinchBulge";
    QTest::newRow("heat diagram") << int(hv::ToolbarKind::FileDisplay) << 9 << "Nothing";
}

// The selection is begun, then a "+" and a drag are done inside it, before another tool is chosen.
void ModeCommandsTest::ToolChangeEndsCropSelection() {
    QFETCH(int, toolbar);
    QFETCH(int, button);
    QFETCH(QString, tool);
    auto fixture = UnfoldedWindow();
    hv::MainWindow& window = *fixture->window;
    GradientImage(window);
    window.SetSolution({{100, 100, true}});
    hv::ImageBufferView* view = window.BufferView();
    ClickToolbarButton(window, hv::ToolbarKind::FiltersEffects, 3);
    QVERIFY(view->isVisible());
    // A key adjusts the image and makes every control usable while the selection goes on.
    QTest::keyClick(view, '+');
    QVERIFY(view->isVisible());
    Drag(view, {100, 50}, {300, 200});

    // Picking another tool must close the buffer view, show the viewport again and drop the
    // pending selection.
    ClickToolbarButton(window, hv::ToolbarKind(toolbar), button);
    QCOMPARE(QString::fromStdString(window.CurrentTool()), tool);
    QVERIFY(!view->isVisible());
    QVERIFY(window.Viewport()->isVisible());
    // The selection is over: Enter crops nothing, and the next one starts afresh.
    const std::vector<std::uint8_t> pixels = PixelsOf(window.Buffer());
    const int undos = window.Buffer().Undos();
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(PixelsOf(window.Buffer()), pixels);
    QCOMPARE(window.Buffer().Undos(), undos);
    ClickToolbarButton(window, hv::ToolbarKind::FiltersEffects, 3);
    QVERIFY(view->isVisible());
    // A width of 0 shows that the new selection starts empty instead of keeping the earlier drag.
    QCOMPARE(view->Selection().width, 0);
}

// Inspect mode swaps the viewport for the buffer view with a 200 x 200 magnifier at rate 2, and
// keeps only the menus and items listed below usable.
void ModeCommandsTest::InspectMode() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    hv::ImageBufferView* view = window.BufferView();
    Trigger(window, "mnuInspect");

    QVERIFY(window.Action("mnuInspect")->isChecked());
    QVERIFY(view->isVisible());
    QVERIFY(!window.Viewport()->isVisible());
    QCOMPARE(view->Tool(), hv::ImageBufferView::MouseTool::Magnifier);
    QCOMPARE(view->MagnifierWidth(), 200);
    QCOMPARE(view->MagnifierHeight(), 200);
    QCOMPARE(view->MagnifierZoomRate(), 2);
    QCOMPARE(window.LastNotice(), QStringLiteral("Inspection mode activated"));
    for (const char* kept : {"mnuImage", "mnuInspect", "mnuFile", "mnuHelp", "mnuInfo",
                             "mnuCredits", "mnuContextHelp", "mnuQuit"}) {
        QVERIFY2(Enabled(window, kept), kept);
    }
    for (const char* disabled : {"mnuUndo", "mnuToggleGrid", "mnuFilters", "mnuSolution",
                                 "mnuImport", "mnuSolutionUndo"}) {
        QVERIFY2(!Enabled(window, disabled), disabled);
    }
    QVERIFY(!window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());

    // The wheel: one step at a time, within 2 ... 10.
    const struct {
        int delta;
        int rate;
    } steps[] = {{120, 3}, {-120, 2}, {0, 2}, {120, 3}};
    for (const auto& step : steps) {
        Wheel(view, step.delta);
        QCOMPARE(view->MagnifierZoomRate(), step.rate);
        QCOMPARE(window.LastNotice(),
                 QStringLiteral("Magnification set to %1%").arg(step.rate * 100));
    }
    // Ten more notches from 3 would reach 13, but the rate stops at 10, so the notice reads 1000%.
    for (int turn = 0; turn < 10; ++turn) {
        Wheel(view, 120);
    }
    QCOMPARE(window.LastNotice(), QStringLiteral("Magnification set to 1000%"));

    // Turning the mode off clears the notice to a single space and makes the disabled menus and
    // the Solution toolbar usable again.
    Trigger(window, "mnuInspect");
    QVERIFY(!window.Action("mnuInspect")->isChecked());
    QVERIFY(!view->isVisible());
    QVERIFY(window.Viewport()->isVisible());
    QCOMPARE(view->Tool(), hv::ImageBufferView::MouseTool::None);
    QCOMPARE(window.LastNotice(), QStringLiteral(" "));
    QVERIFY(Enabled(window, "mnuUndo") && Enabled(window, "mnuSolution"));
    QVERIFY(window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());
}

// Keys are looked up without regard to case: "B", "c" and "b" all give Contrast, and "3" and ";"
// both give Blur; "x" adjusts nothing, so there is no undo text and no level.
void ModeCommandsTest::CharacterKeys_data() {
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("+") << '+' << "Intensify";
    QTest::newRow("-") << '-' << "Detensify";
    QTest::newRow("3") << '3' << "Blur";
    QTest::newRow(";") << ';' << "Blur";
    QTest::newRow("B") << 'B' << "Contrast";
    QTest::newRow("c") << 'c' << "Contrast";
    QTest::newRow("r") << 'r' << "Red";
    QTest::newRow("G") << 'G' << "Green";
    QTest::newRow("h") << 'h' << "Hue";
    QTest::newRow("S") << 'S' << "Saturation";
    QTest::newRow("no key for blue") << 'b' << "Contrast";
    QTest::newRow("no adjustment") << 'x' << "";
}

// The key is sent to the viewport rather than the window, and still reaches the window because key
// preview is on.
void ModeCommandsTest::CharacterKeys() {
    QFETCH(char, key);
    QFETCH(QString, undoText);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Key preview: the key counts wherever the focus is in the window.
    QTest::keyClick(window.Viewport(), key);
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), undoText);
    // Each adjusting key stores exactly one undo level; "x" stores none.
    QCOMPARE(window.Buffer().Undos(), undoText.isEmpty() ? 0 : 1);
    QVERIFY(window.KeyPreview());
    QVERIFY(window.Buffer().FireProgressEvent());
    QVERIFY(Enabled(window, "mnuImage"));
    QVERIFY(window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());
}

// "?" shows one prompt, "Show helpfile" with only an Ok button, recorded by the fixture's
// prompter, and touches the image not at all.
void ModeCommandsTest::HelpKey() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    QTest::keyClick(&window, '?');
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
    QCOMPARE(fixture->prompter.shown().front().text, std::string("Show helpfile"));
    QCOMPARE(fixture->prompter.shown().front().buttons, hv::PromptButtons::Ok);
    QCOMPARE(window.Buffer().Undos(), 0);
}

// "+" is sent to the buffer view while inspecting: it stores one level and leaves the mode
// checked.
void ModeCommandsTest::KeyDuringInspectModeLeavesTheModeOn() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    Trigger(window, "mnuInspect");
    const QImage shown = window.BufferView()->Picture();
    QTest::keyClick(window.BufferView(), '+');
    QCOMPARE(window.Buffer().Undos(), 1);
    QVERIFY(window.BufferView()->isVisible());
    QVERIFY(window.Action("mnuInspect")->isChecked());
    // The view shows the adjusted image, and every control is usable.
    QVERIFY(window.BufferView()->Picture() != shown);
    QVERIFY(Enabled(window, "mnuSolution"));
}

// Worked numbers: the stripe covers columns 300-309 with the pointer at column 305, so at rate 2
// it shows over 295-315 (312 white, 320 black) and at rate 4 over 285-325 (320 white, 330 black).
void ModeCommandsTest::MagnifierEnlargesAroundThePointer() {
    // A black picture with a white stripe over columns 300-309.
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < 300; ++y) {
        for (int x = 300; x < 310; ++x) {
            picture.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    hv::ImageBufferView view;
    // The extra four pixels leave room for the border around the 600 x 300 drawing area.
    view.resize(604, 304);
    view.SetPicture(picture);
    view.SetTool(hv::ImageBufferView::MouseTool::Magnifier);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint border(hv::kControlBorder, hv::kControlBorder);
    QTest::mouseMove(&view, QPoint(305, 150) + border);

    const struct {
        int rate;
        int x;  // drawing-area column looked at
        QRgb colour;
    } cases[] = {
        {2, 312, 0xFFFFFF},  // the stripe is 20 pixels wide at 200 %
        {2, 320, 0x000000},
        {4, 320, 0xFFFFFF},  // and 40 pixels at 400 %
        {4, 330, 0x000000},
    };
    for (const auto& c : cases) {
        view.SetMagnifierZoomRate(c.rate);
        const QImage shown = view.grab().toImage();
        // Masking with 0xFFFFFF drops the alpha byte, so only the colour is compared.
        QCOMPARE(shown.pixel(QPoint(c.x, 150) + border) & 0xFFFFFFu, c.colour);
    }
    // Outside the magnifier the picture is as it is.
    QCOMPARE(view.grab().toImage().pixel(QPoint(450, 150) + border) & 0xFFFFFFu, 0u);
}

// The first drag makes a 100 x 100 selection from (100, 50); the second starts inside it at (150,
// 100) and moves by (+20, -10), so the selection moves to (120, 40) and keeps its size.
void ModeCommandsTest::DragInsideTheSelectionMovesIt() {
    hv::ImageBufferView view;
    view.resize(604, 304);
    view.SetPicture(GradientPicture(600, 300));
    view.SetTool(hv::ImageBufferView::MouseTool::Selection);
    view.show();
    Drag(&view, {100, 50}, {200, 150});
    Drag(&view, {150, 100}, {170, 90});
    QCOMPARE(view.Selection().left, 120);
    QCOMPARE(view.Selection().top, 40);
    QCOMPARE(view.Selection().width, 100);
    QCOMPARE(view.Selection().height, 100);
    // Outside it a new one begins.
    Drag(&view, {500, 250}, {450, 200});
    QCOMPARE(view.Selection().left, 500);
    QCOMPARE(view.Selection().width, -50);
}

QTEST_MAIN(ModeCommandsTest)
#include "mode_commands_test.moc"
