// The viewport tools: the mouse on the viewport adds, removes, locks, unlocks and brushes
// samples, circles the sample under the pointer and opens the Filters menu; the tool cursors.

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

#include "window/main/viewport_widget.h"
#include "window/viewport_tools/viewport_tools.h"
#include "window/widgets/window_geometry.h"
#include "window_test_support.h"

using hv::testing::QuietSettings;
using hv::testing::WindowFixture;

// Registers hv::Solution with Qt's meta-type system, so QTest::addColumn and QFETCH can carry
// whole solutions as cells of the data tables below.
Q_DECLARE_METATYPE(hv::Solution)

namespace {

/// A started main window (the placeholder as its wrapper image) with `solution`, the sample
/// display on and `tool` chosen, redrawn.
struct ToolsFixture {
    // Members initialise in declaration order: the fixture is built first, so the window and
    // viewport references bind to objects it already owns. Moving this member below them would
    // bind the references through a null pointer.
    std::unique_ptr<WindowFixture> fixture = std::make_unique<WindowFixture>();
    hv::MainWindow& window = *fixture->window;
    hv::ViewportWidget& viewport = *window.Viewport();
    /// The pop-ups the Filters menu would have shown (menu, screen position).
    std::vector<std::pair<QMenu*, QPoint>> popups;

    // The steps run in a fixed order. Settings are written before Startup so that start-up reads
    // them. The pop-up function is installed before any click, so the Filters menu is recorded in
    // `popups` and not shown. The lambda captures `this`, so a moved fixture would leave it
    // writing into the old object.
    explicit ToolsFixture(const hv::Solution& solution, const std::string& tool = "Nothing",
                          const hv::AppSettings& settings = QuietSettings()) {
        fixture->WriteSettings(settings);
        window.Startup();
        window.Tools().SetPopupMenuFunction(
            [this](QMenu& menu, QPoint at) { popups.emplace_back(&menu, at); });
        // The solution goes in before the display toggles and the tool. The full redraw then draws
        // the samples, so every test's baseline copy already shows them.
        window.SetSolution(solution);
        hv::DisplayToggles toggles;
        toggles.samples = true;
        window.SetDisplaySettings(toggles);
        window.SetCurrentTool(tool);
        window.RedrawViewport(hv::RedrawMode::Full());
    }

    // Builds a fresh DisplayToggles, so every toggle other than samples and heat returns to its
    // default. The full redraw makes the picture match the new settings before a test copies it.
    void SetToggles(bool samples, bool heat) {
        hv::DisplayToggles toggles;
        toggles.samples = samples;
        toggles.heat = heat;
        window.SetDisplaySettings(toggles);
        window.RedrawViewport(hv::RedrawMode::Full());
    }

    /// Undo levels stored since start-up (level 0).
    long Levels() const { return window.CurrentUndoLevel(); }
    // The reference follows the viewport's current image, so a test that needs a fixed baseline
    // takes .copy() before the mouse acts.
    const QImage& Picture() const { return viewport.Picture(); }
};

/// A drawing-area pixel as a position on the viewport widget (inside its border).
QPoint OnViewport(int x, int y) {
    // Adds the border to both axes: drawing pixel (100, 100) becomes widget position (100 +
    // kControlBorder, 100 + kControlBorder). All test positions are given in drawing pixels, the
    // same coordinates the samples use.
    return {x + hv::kControlBorder, y + hv::kControlBorder};
}

/// A mouse move over the viewport. QTest::mouseMove carries no modifier keys and, with no button
/// held, only moves the screen cursor; the viewport needs both, so the event is sent directly.
void MoveOver(hv::ViewportWidget& viewport, QPoint at, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event's own button is Qt::NoButton because a move changes no button. `buttons` says
    // which buttons are held, so a drag passes the pressed button there. The global position comes
    // from mapToGlobal of the same local point.
    const QPoint local = OnViewport(at.x(), at.y());
    QMouseEvent move(QEvent::MouseMove, local, viewport.mapToGlobal(local), Qt::NoButton, buttons,
                     modifiers);
    QApplication::sendEvent(&viewport, &move);
}

// Presses and releases `button` at one converted position, so the viewport sees a click with no
// move in between.
void Click(hv::ViewportWidget& viewport, Qt::MouseButton button, QPoint at,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(&viewport, button, modifiers, OnViewport(at.x(), at.y()));
}

// Straight-line distance in drawing pixels. The brush test uses it to tell whether a sample moved
// toward the stroke centre (pinch) or away from it (bulge).
double DistanceFrom(const hv::Sample& sample, QPoint centre) {
    return std::hypot(sample.x - centre.x(), sample.y - centre.y());
}

/// Writes a cursor folder for a fixture of its own with `content` as AddDelete.cur (none when
/// `content` is empty).
void WriteAddDeleteCursor(const hv::testing::TempFolder& assets, const QByteArray& content) {
    // The Cursors folder is created even for empty content, so the "missing" row has a folder with
    // no AddDelete.cur in it.
    std::filesystem::create_directories(assets.path() / "Cursors");
    if (!content.isEmpty()) {
        hv::testing::WriteWholeFile(assets / "Cursors/AddDelete.cur", content.toStdString());
    }
}

}  // namespace

// Each slot with a _data partner is run once per row that the partner adds to its table.
class ViewportToolsTest : public QObject {
    Q_OBJECT
  private slots:
    void AddDeleteClicks_data();
    void AddDeleteClicks();
    void ModifierClickLocksThePickedSample_data();
    void ModifierClickLocksThePickedSample();
    void ModifierDragUnlocksInsideTheWindow_data();
    void ModifierDragUnlocksInsideTheWindow();
    void BrushStrokeStoresOneLevelOnRelease_data();
    void BrushStrokeStoresOneLevelOnRelease();
    void BrushWithoutSolutionDoesNothing();
    void MovesDuringABrushStepAreIgnored();
    void HoverHighlightIsDrawnAndRemoved();
    void HoverHighlightOnlyInTheAddDeleteView_data();
    void HoverHighlightOnlyInTheAddDeleteView();
    void RedrawWhileHighlightedLeavesNoStaleCircle();
    void RightClickWithSamplesHiddenPopsUpTheFiltersMenu_data();
    void RightClickWithSamplesHiddenPopsUpTheFiltersMenu();
    void IllegalToolIsReported();
    void ToolCursorsComeFromTheCursorFiles();
    void BrokenCursorFileKeepsTheCursor_data();
    void BrokenCursorFileKeepsTheCursor();
    void UnknownToolNameIsAnInternalError_data();
    void UnknownToolNameIsAnInternalError();
    void ClickThatClosesTheHistogramPanelDoesNothingElse_data();
    void ClickThatClosesTheHistogramPanelDoesNothingElse();
    void SampleCountFollowsEditsWhileSamplesAreHidden_data();
    void SampleCountFollowsEditsWhileSamplesAreHidden();
};

// Each row gives the solution before, the button as an int (cast back to Qt::MouseButton), the
// click position, the expected solution and the expected undo level. Rows expecting level 0 expect
// the click to store nothing.
void ViewportToolsTest::AddDeleteClicks_data() {
    QTest::addColumn<hv::Solution>("before");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<hv::Solution>("after");
    QTest::addColumn<long>("levels");

    const hv::Solution none;
    // The third value of a sample is false for a locked sample, as the "locked" rows below use it.
    const hv::Solution one{{100, 100, true}};
    QTest::newRow("left click without a solution starts one")
        << none << int(Qt::LeftButton) << QPoint(120, 80) << hv::Solution{{120, 80, true}} << 1L;
    QTest::newRow("left click appends at the end")
        << one << int(Qt::LeftButton) << QPoint(300, 200)
        << hv::Solution{{100, 100, true}, {300, 200, true}} << 1L;
    // Click at (107, 100): the distances are 7 to (100, 100), 3 to (110, 100) and 1 to the locked
    // (106, 100). The locked sample is skipped, so (110, 100) goes, and the rest keep their order.
    QTest::newRow("right click removes the nearest unlocked sample")
        << hv::Solution{{100, 100, true}, {110, 100, true}, {106, 100, false}}
        << int(Qt::RightButton) << QPoint(107, 100)
        << hv::Solution{{100, 100, true}, {106, 100, false}} << 1L;
    QTest::newRow("right click removes the only sample")
        << one << int(Qt::RightButton) << QPoint(100, 100) << none << 1L;
    // A click 30 pixels away, outside the snap radius, changes nothing and stores no level.
    QTest::newRow("right click far from every sample")
        << one << int(Qt::RightButton) << QPoint(130, 100) << one << 0L;
    // The hover test shows a snap radius of 15. A click exactly 15 away removes nothing, so a
    // sample must lie strictly inside the radius to be picked.
    QTest::newRow("right click at exactly the snap radius")
        << one << int(Qt::RightButton) << QPoint(115, 100) << one << 0L;
    QTest::newRow("right click near only a locked sample")
        << hv::Solution{{100, 100, false}} << int(Qt::RightButton) << QPoint(101, 100)
        << hv::Solution{{100, 100, false}} << 0L;
    QTest::newRow("right click without a solution")
        << none << int(Qt::RightButton) << QPoint(100, 100) << none << 0L;
    // A middle click neither adds nor removes, and stores no level.
    QTest::newRow("middle click") << one << int(Qt::MiddleButton) << QPoint(200, 100) << one << 0L;
    // A solution already holding kMaxSolutionSamples copies of one sample refuses a further left
    // click without storing a level.
    const hv::Solution full(hv::kMaxSolutionSamples, hv::Sample{10, 10, true});
    QTest::newRow("left click on a full solution")
        << full << int(Qt::LeftButton) << QPoint(300, 200) << full << 0L;
}

void ViewportToolsTest::AddDeleteClicks() {
    QFETCH(hv::Solution, before);
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(hv::Solution, after);
    QFETCH(long, levels);
    ToolsFixture f(before, "AddDelete");

    Click(f.viewport, Qt::MouseButton(button), at);

    QCOMPARE(f.window.GetSolution(), after);
    QCOMPARE(f.Levels(), levels);
    // Undo level N holds the solution after the edit, so loading the newest level must give the
    // same solution the window now has.
    if (levels > 0) {
        QCOMPARE(f.window.SolutionUndo().LoadUndoLevel(f.Levels()), after);
    }
    // With samples shown, a right click removes a sample and never opens the Filters menu.
    QVERIFY(f.popups.empty());
    // Hovering sets the tag to a sample index; after a click it must be back to "Nothing".
    QCOMPARE(f.viewport.Tag(), QStringLiteral("Nothing"));
}

// The rows pair three modifiers with three different tools, showing that a modifier click locks
// whatever tool is chosen. The last row turns on selection undo, which makes the lock store a
// level.
void ViewportToolsTest::ModifierClickLocksThePickedSample_data() {
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("selectionUndo");
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << "AddDelete" << false;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << "Nothing" << false;
    QTest::newRow("Alt") << int(Qt::AltModifier) << "PinchBulge" << false;
    QTest::newRow("Ctrl with selection undo") << int(Qt::ControlModifier) << "AddDelete" << true;
}

void ViewportToolsTest::ModifierClickLocksThePickedSample() {
    QFETCH(int, modifier);
    QFETCH(QString, tool);
    QFETCH(bool, selectionUndo);
    hv::AppSettings settings = QuietSettings();
    settings.selectionUndo = selectionUndo;
    ToolsFixture f({{100, 100, true}, {200, 100, true}}, tool.toStdString(), settings);

    // (103, 101) lies about 3.2 pixels from (100, 100) and about 97 from (200, 100), so only the
    // first sample is picked and locked.
    Click(f.viewport, Qt::LeftButton, {103, 101}, Qt::KeyboardModifiers(modifier));

    // Locked, not added, removed or brushed, whatever the tool.
    QCOMPARE(f.window.GetSolution(), (hv::Solution{{100, 100, false}, {200, 100, true}}));
    QCOMPARE(f.Levels(), selectionUndo ? 1L : 0L);
    // Picking a sample does not start a selection window, so neither corner is set.
    QVERIFY(!f.window.GetSelCorner("A"));
    QVERIFY(!f.window.GetSelCorner("B"));
}

// The rows vary whether Shift is still held at release and whether selection undo stores a level.
void ViewportToolsTest::ModifierDragUnlocksInsideTheWindow_data() {
    QTest::addColumn<bool>("shiftOnRelease");
    QTest::addColumn<bool>("selectionUndo");
    QTest::newRow("released with Shift") << true << false;
    QTest::newRow("released with Shift, selection undo") << true << true;
    QTest::newRow("Shift let go first") << false << false;
}

void ViewportToolsTest::ModifierDragUnlocksInsideTheWindow() {
    QFETCH(bool, shiftOnRelease);
    QFETCH(bool, selectionUndo);
    hv::AppSettings settings = QuietSettings();
    settings.selectionUndo = selectionUndo;
    // Locked samples cannot be picked: the Shift-press near them starts a window.
    const hv::Solution locked{
        {60.4, 70, false}, {100, 60, false}, {150, 150, false}, {22, 22, false}};
    ToolsFixture f(locked, "AddDelete", settings);
    // The baseline is copied before any window is drawn, so inverted pixels can be compared
    // against it.
    const QImage plain = f.Picture().copy();

    // The press lands 2.8 pixels from the locked (22, 22), but locked samples cannot be picked, so
    // it starts a window. Corner A is set by the press; corner B waits for the first move.
    QTest::mousePress(&f.viewport, Qt::LeftButton, Qt::ShiftModifier, OnViewport(20, 20));
    QCOMPARE(f.window.GetSelCorner("A"), std::optional<QPoint>(QPoint(20, 20)));
    QVERIFY(!f.window.GetSelCorner("B"));
    // The first move draws the window (20, 20)–(60, 60). The second replaces it with (20,
    // 20)–(100, 100).
    MoveOver(f.viewport, {60, 60}, Qt::LeftButton, Qt::ShiftModifier);
    MoveOver(f.viewport, {100, 100}, Qt::LeftButton, Qt::ShiftModifier);

    // Only the latest window shows: the pixels of the first one are back.
    QCOMPARE(f.window.GetSelCorner("B"), std::optional<QPoint>(QPoint(100, 100)));
    // (60, 40) lay on the first window's right edge and now sits inside the second window, so its
    // pixel is restored. (20, 90) and (90, 100) lie on the second window's left and bottom edges.
    // XOR with 0x00FFFFFF flips the colour channels and keeps alpha.
    QCOMPARE(f.Picture().pixel(60, 40), plain.pixel(60, 40));
    QCOMPARE(f.Picture().pixel(20, 90), plain.pixel(20, 90) ^ 0x00FFFFFFu);
    QCOMPARE(f.Picture().pixel(90, 100), plain.pixel(90, 100) ^ 0x00FFFFFFu);

    // A release without Shift leaves the solution and the undo count as they were, though corner A
    // stays recorded.
    QTest::mouseRelease(&f.viewport, Qt::LeftButton,
                        shiftOnRelease ? Qt::ShiftModifier : Qt::NoModifier, OnViewport(100, 100));

    if (shiftOnRelease) {
        // Inside: (60.4, 70) rounds to (60, 70); (100, 60) lies on the border, the others outside.
        QCOMPARE(
            f.window.GetSolution(),
            (hv::Solution{{60.4, 70, true}, {100, 60, false}, {150, 150, false}, {22, 22, true}}));
        QVERIFY(!f.window.GetSelCorner("A"));
        QVERIFY(!f.window.GetSelCorner("B"));
        QCOMPARE(f.Levels(), selectionUndo ? 1L : 0L);
    } else {
        QCOMPARE(f.window.GetSolution(), locked);
        QVERIFY(f.window.GetSelCorner("A").has_value());
        QCOMPARE(f.Levels(), 0L);
    }
    // The window is gone either way: the release redraws.
    const QImage released = f.Picture().copy();
    // An overlay redraw that changes nothing shows that no inverted frame was left behind in the
    // picture.
    f.window.RedrawViewport(hv::RedrawMode::Overlay());
    QCOMPARE(f.Picture(), released);
}

// A right drag pinches samples toward the pointer; a left drag pushes them away.
void ViewportToolsTest::BrushStrokeStoresOneLevelOnRelease_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("pinch");
    QTest::newRow("right drag pinches") << int(Qt::RightButton) << true;
    QTest::newRow("left drag bulges") << int(Qt::LeftButton) << false;
}

void ViewportToolsTest::BrushStrokeStoresOneLevelOnRelease() {
    QFETCH(int, button);
    QFETCH(bool, pinch);
    // The three unlocked samples lie 20, 25 and 20 pixels from the centre. The locked one lies 10
    // away, and (500, 150) lies 200 away, out of the brush's reach.
    const QPoint centre(300, 150);
    const hv::Solution before{
        {320, 150, true}, {300, 175, true}, {280, 150, true}, {290, 150, false}, {500, 150, true}};
    ToolsFixture f(before, "PinchBulge");
    const auto mouseButton = Qt::MouseButton(button);

    // The press alone already moves samples, so a stroke's first step happens on press.
    QTest::mousePress(&f.viewport, mouseButton, Qt::NoModifier, OnViewport(centre.x(), centre.y()));
    const hv::Solution afterPress = f.window.GetSolution();
    QVERIFY(afterPress != before);
    // Three 1-pixel moves with the button held each change the solution, but no undo level is
    // stored before the release.
    for (int step = 1; step <= 3; ++step) {
        MoveOver(f.viewport, centre + QPoint(0, step), mouseButton);
    }
    QCOMPARE(f.Levels(), 0L);
    QVERIFY(f.window.GetSolution() != afterPress);
    QTest::mouseRelease(&f.viewport, mouseButton, Qt::NoModifier,
                        OnViewport(centre.x(), centre.y() + 3));

    // The release stores exactly one level for the whole stroke. Level 1 holds a solution the same
    // size as the current one.
    QCOMPARE(f.Levels(), 1L);
    const hv::Solution after = f.window.GetSolution();
    QCOMPARE(f.window.SolutionUndo().LoadUndoLevel(1).size(), after.size());
    // The test compares distances to the centre, not positions, so any step size passes as long as
    // the direction is right.
    for (std::size_t i : {0u, 1u, 2u}) {
        const double was = DistanceFrom(before[i], centre);
        const double now = DistanceFrom(after[i], centre);
        QVERIFY2(pinch ? now < was : now > was, qPrintable(QString("sample %1").arg(i)));
    }
    QCOMPARE(after[3], before[3]);  // locked
    QCOMPARE(after[4], before[4]);  // out of reach
    QCOMPARE(f.viewport.Tag(), QStringLiteral("Nothing"));
}

// Unlike an AddDelete left click, a brush stroke on an empty solution does not start one: press,
// drag and release leave it empty and store no level.
void ViewportToolsTest::BrushWithoutSolutionDoesNothing() {
    ToolsFixture f({}, "PinchBulge");
    QTest::mousePress(&f.viewport, Qt::LeftButton, Qt::NoModifier, OnViewport(300, 150));
    MoveOver(f.viewport, {310, 150}, Qt::LeftButton);
    QTest::mouseRelease(&f.viewport, Qt::LeftButton, Qt::NoModifier, OnViewport(310, 150));
    QVERIFY(f.window.GetSolution().empty());
    QCOMPARE(f.Levels(), 0L);
}

void ViewportToolsTest::MovesDuringABrushStepAreIgnored() {
    ToolsFixture f({{320, 150, true}}, "PinchBulge");
    // The tag is set to "NoGo" again after the press, so the move is the event that meets it.
    f.viewport.SetTag(QStringLiteral("NoGo"));
    QTest::mousePress(&f.viewport, Qt::LeftButton, Qt::NoModifier, OnViewport(300, 150));
    const hv::Solution afterPress = f.window.GetSolution();
    f.viewport.SetTag(QStringLiteral("NoGo"));
    MoveOver(f.viewport, {301, 150}, Qt::LeftButton);
    // While the tag reads "NoGo", a move leaves the solution as the press left it. The release
    // then resets the tag to "Nothing".
    QCOMPARE(f.window.GetSolution(), afterPress);
    QTest::mouseRelease(&f.viewport, Qt::LeftButton, Qt::NoModifier, OnViewport(301, 150));
    QCOMPARE(f.viewport.Tag(), QStringLiteral("Nothing"));
}

void ViewportToolsTest::HoverHighlightIsDrawnAndRemoved() {
    // The second sample is locked, so hovering near it never marks it.
    ToolsFixture f({{100, 100, true}, {400, 200, false}}, "AddDelete");
    const QImage plain = f.Picture().copy();

    // The move lands 4 pixels from sample 0, which sets the tag to that index. (115, 100) and
    // (100, 85) both lie on the 15-pixel circle and are inverted; the centre is not.
    MoveOver(f.viewport, {104, 100}, Qt::NoButton);
    QCOMPARE(f.viewport.Tag(), QStringLiteral("0"));
    // The circle of the snap radius round the sample, inverted.
    QCOMPARE(f.Picture().pixel(115, 100), plain.pixel(115, 100) ^ 0x00FFFFFFu);
    QCOMPARE(f.Picture().pixel(100, 85), plain.pixel(100, 85) ^ 0x00FFFFFFu);
    QCOMPARE(f.Picture().pixel(100, 100), plain.pixel(100, 100));

    // Moving within the circle redraws it once, in the same place.
    MoveOver(f.viewport, {98, 101}, Qt::NoButton);
    QCOMPARE(f.Picture().pixel(115, 100), plain.pixel(115, 100) ^ 0x00FFFFFFu);

    // Away from every unlocked sample (the locked one is never marked): the picture is restored.
    MoveOver(f.viewport, {401, 200}, Qt::NoButton);
    QCOMPARE(f.viewport.Tag(), QStringLiteral("Nothing"));
    QCOMPARE(f.Picture(), plain);
    // Hovering only draws; it never stores an undo level.
    QCOMPARE(f.Levels(), 0L);
}

// Each row breaks one condition of the hover mark: the heat diagram on, samples hidden, the tool
// name in lower case, or the brush tool. The hover check compares the name with exact case, while
// AssignToolCursor accepts "pinchbulge".
void ViewportToolsTest::HoverHighlightOnlyInTheAddDeleteView_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("samples");
    QTest::addColumn<bool>("heat");
    QTest::newRow("heat diagram on") << "AddDelete" << true << true;
    QTest::newRow("samples hidden") << "AddDelete" << false << false;
    QTest::newRow("tool name in another case") << "adddelete" << true << false;
    QTest::newRow("brush tool") << "PinchBulge" << true << false;
}

void ViewportToolsTest::HoverHighlightOnlyInTheAddDeleteView() {
    QFETCH(QString, tool);
    QFETCH(bool, samples);
    QFETCH(bool, heat);
    ToolsFixture f({{100, 100, true}}, tool.toStdString());
    f.SetToggles(samples, heat);
    const QImage plain = f.Picture().copy();

    MoveOver(f.viewport, {104, 100}, Qt::NoButton);

    QCOMPARE(f.Picture(), plain);
    QCOMPARE(f.viewport.Tag(), QStringLiteral("Nothing"));
}

void ViewportToolsTest::RedrawWhileHighlightedLeavesNoStaleCircle() {
    // Sample 0 is marked first. Removing it from outside the mouse path shifts (300, 100) into
    // index 0.
    ToolsFixture f({{100, 100, true}, {300, 100, true}}, "AddDelete");
    MoveOver(f.viewport, {101, 100}, Qt::NoButton);
    QCOMPARE(f.viewport.Tag(), QStringLiteral("0"));

    // A keyboard command deletes the marked sample and redraws: the index now names another one.
    f.window.SetSolution({{300, 100, true}});
    f.window.RedrawViewport(hv::RedrawMode::Overlay());
    const QImage redrawn = f.Picture().copy();

    // At (200, 250), which is near no sample, the picture must equal the redrawn copy, so no
    // circle is erased or inverted on the strength of the old index.
    MoveOver(f.viewport, {200, 250}, Qt::NoButton);
    QCOMPARE(f.Picture(), redrawn);
    // The new sample 0 is now circled at its own 15-pixel ring, and the old ring pixel at (115,
    // 100) is left untouched.
    MoveOver(f.viewport, {301, 100}, Qt::NoButton);
    QCOMPARE(f.viewport.Tag(), QStringLiteral("0"));
    QCOMPARE(f.Picture().pixel(315, 100), redrawn.pixel(315, 100) ^ 0x00FFFFFFu);
    QCOMPARE(f.Picture().pixel(115, 100), redrawn.pixel(115, 100));
}

// The three rows show the Filters menu is chosen before the tool whenever samples are hidden.
void ViewportToolsTest::RightClickWithSamplesHiddenPopsUpTheFiltersMenu_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("no tool") << "Nothing";
    QTest::newRow("add/delete") << "AddDelete";
    QTest::newRow("brush") << "PinchBulge";
}

void ViewportToolsTest::RightClickWithSamplesHiddenPopsUpTheFiltersMenu() {
    QFETCH(QString, tool);
    const hv::Solution solution{{100, 100, true}};
    ToolsFixture f(solution, tool.toStdString());
    // Hiding the samples sends the right click to the Filters menu instead of removing the sample
    // near (101, 100).
    f.SetToggles(false, false);

    Click(f.viewport, Qt::RightButton, {101, 100});

    QCOMPARE(f.popups.size(), std::size_t(1));
    QCOMPARE(f.popups[0].first, f.window.Action("mnuFilters")->menu());
    // The pop-up position is in screen coordinates: the widget position of the click mapped
    // through mapToGlobal.
    QCOMPARE(f.popups[0].second, f.viewport.mapToGlobal(OnViewport(101, 100)));
    QCOMPARE(f.window.GetSolution(), solution);
    QCOMPARE(f.Levels(), 0L);
}

void ViewportToolsTest::IllegalToolIsReported() {
    const hv::Solution solution{{100, 100, true}};
    // SetCurrentTool takes "Eraser" without a prompt; the errors appear only when the mouse goes
    // down.
    ToolsFixture f(solution, "Eraser");

    Click(f.viewport, Qt::LeftButton, {100, 100});

    const auto& shown = f.fixture->prompter.shown();
    // Two prompts appear in order: first the mouse-down error, then the tool-assignment error,
    // each quoting the name in brackets. The solution and the undo count stay unchanged.
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown[0].title, std::string("Error"));
    QCOMPARE(shown[0].text, std::string("Viewport_MouseDown::Illegal_tool [Eraser]"));
    QCOMPARE(shown[1].title, std::string("Error::Tool"));
    QCOMPARE(shown[1].text, std::string("Error in tool assignment [Eraser]"));
    QCOMPARE(f.window.GetSolution(), solution);
    QCOMPARE(f.Levels(), 0L);
}

void ViewportToolsTest::ToolCursorsComeFromTheCursorFiles() {
    WindowFixture f;
    hv::ViewportWidget& viewport = *f.window->Viewport();
    // Both spellings load a cursor, so tool names are matched without regard to case here. The
    // arrow is set before each call so that the check sees a newly assigned cursor, expected to be
    // 32×32 with its hot spot at (16, 16).
    for (const char* tool : {"AddDelete", "pinchbulge"}) {
        viewport.setCursor(Qt::ArrowCursor);
        QVERIFY(f.window->Tools().AssignToolCursor(tool));
        QCOMPARE(viewport.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(viewport.cursor().hotSpot(), QPoint(16, 16));
        QCOMPARE(viewport.cursor().pixmap().size(), QSize(32, 32));
    }
    // "NOTHING" returns to the arrow. Neither call prompts.
    QVERIFY(f.window->Tools().AssignToolCursor("NOTHING"));
    QCOMPARE(viewport.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(f.prompter.shown().empty());
}

void ViewportToolsTest::BrokenCursorFileKeepsTheCursor_data() {
    QTest::addColumn<QByteArray>("content");
    QByteArray icon = QByteArray::fromHex("000001000100");  // an icon's header, not a cursor's
    icon.append(32, '\0');
    // Bytes laid out as the start of a cursor file whose data does not fit in the bytes given.
    QByteArray cutShort = QByteArray::fromHex("000002000100202000000f000f00ff00000016000000");
    QByteArray undecodable = cutShort;
    // The same start padded with 255 filler bytes, which the row name says cannot be decoded as an
    // image.
    undecodable.append(255, '\x7f');
    // An empty content writes no file, so this row has no AddDelete.cur at all.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a cursor") << QByteArray("GIF89a, not a cursor at all");
    QTest::newRow("icon") << icon;
    QTest::newRow("image past the end") << cutShort;
    QTest::newRow("undecodable image") << undecodable;
}

void ViewportToolsTest::BrokenCursorFileKeepsTheCursor() {
    QFETCH(QByteArray, content);
    hv::testing::TempFolder assets;
    // The cursor folder is written before the fixture, so the window built on `assets` reads it.
    WriteAddDeleteCursor(assets, content);
    WindowFixture f(assets.path());
    hv::ViewportWidget& viewport = *f.window->Viewport();
    // The cross cursor marks the state before the call; a failed load must leave it in place.
    viewport.setCursor(Qt::CrossCursor);

    // AssignToolCursor still returns true, shows no prompt and keeps the cursor when the file is
    // missing or cannot be read.
    QVERIFY(f.window->Tools().AssignToolCursor("AddDelete"));

    QCOMPARE(viewport.cursor().shape(), Qt::CrossCursor);
    QVERIFY(f.prompter.shown().empty());
}

void ViewportToolsTest::UnknownToolNameIsAnInternalError_data() {
    QTest::addColumn<QString>("tool");
    // "CropSelect" has no cursor, so it is reported just like an unknown or empty name.
    QTest::newRow("crop selection has no cursor") << "CropSelect";
    QTest::newRow("unknown") << "Eraser";
    QTest::newRow("empty") << "";
}

void ViewportToolsTest::UnknownToolNameIsAnInternalError() {
    QFETCH(QString, tool);
    WindowFixture f;
    hv::ViewportWidget& viewport = *f.window->Viewport();
    viewport.setCursor(Qt::CrossCursor);

    // The call returns true even for these names. The error goes through the prompter, with "\r\n"
    // between its two lines and only an Ok button, and the cursor is kept.
    QVERIFY(f.window->Tools().AssignToolCursor(tool.toStdString()));

    QCOMPARE(viewport.cursor().shape(), Qt::CrossCursor);
    QCOMPARE(f.prompter.shown().size(), std::size_t(1));
    QCOMPARE(f.prompter.shown()[0].title, std::string("Internal variable error"));
    QCOMPARE(f.prompter.shown()[0].text,
             "Erroneous tool.cursor::assignment\r\ntool::code [" + tool.toStdString() + "]");
    QCOMPARE(f.prompter.shown()[0].buttons, hv::PromptButtons::Ok);
}

void ViewportToolsTest::ClickThatClosesTheHistogramPanelDoesNothingElse_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<bool>("samplesShown");
    // The rows cover adding, removing, bulging, pinching and locking, plus two clicks with samples
    // hidden, where a right click would otherwise open the Filters menu.
    QTest::newRow("add") << "AddDelete" << int(Qt::LeftButton) << 0 << true;
    QTest::newRow("remove") << "AddDelete" << int(Qt::RightButton) << 0 << true;
    QTest::newRow("bulge") << "PinchBulge" << int(Qt::LeftButton) << 0 << true;
    QTest::newRow("pinch") << "PinchBulge" << int(Qt::RightButton) << 0 << true;
    QTest::newRow("lock") << "Nothing" << int(Qt::LeftButton) << int(Qt::ControlModifier) << true;
    QTest::newRow("add, samples hidden") << "AddDelete" << int(Qt::LeftButton) << 0 << false;
    QTest::newRow("Filters menu, samples hidden")
        << "AddDelete" << int(Qt::RightButton) << 0 << false;
}

void ViewportToolsTest::ClickThatClosesTheHistogramPanelDoesNothingElse() {
    QFETCH(QString, tool);
    QFETCH(int, button);
    QFETCH(int, modifier);
    QFETCH(bool, samplesShown);
    const hv::Solution solution{{300, 150, true}, {310, 150, true}, {300, 162, true}};
    ToolsFixture f(solution, tool.toStdString());
    f.SetToggles(samplesShown, false);
    // F5 shows the histogram panel over the viewport; `panel` holds the picture with the panel
    // drawn.
    hv::testing::PressKey(f.window, Qt::Key_F5);
    const QImage panel = f.Picture();

    // The press at (305, 152) lies 5.4, 5.4 and 11.2 pixels from the three samples, and the drag
    // moves to (325, 157). Every tool would change something here if the events reached it.
    const QPoint at(305, 152);
    QTest::mousePress(&f.viewport, Qt::MouseButton(button), Qt::KeyboardModifiers(modifier),
                      OnViewport(at.x(), at.y()));
    MoveOver(f.viewport, at + QPoint(20, 5), Qt::MouseButtons(button),
             Qt::KeyboardModifiers(modifier));
    QTest::mouseRelease(&f.viewport, Qt::MouseButton(button), Qt::KeyboardModifiers(modifier),
                        OnViewport(at.x() + 20, at.y() + 5));

    // The picture differs from `panel`, so the panel closed, yet the solution, the undo count, the
    // pop-ups and the selection window all show no other effect.
    QVERIFY(f.Picture() != panel);  // closed
    QCOMPARE(f.window.GetSolution(), solution);
    QCOMPARE(f.Levels(), 0L);
    QVERIFY(f.popups.empty());
    QVERIFY(!f.window.GetSelCorner("A"));
    // The panel is gone, and the next click does what the tool does.
    Click(f.viewport, Qt::LeftButton, {100, 60});
    QCOMPARE(f.window.GetSolution().size(), solution.size() + (tool == "AddDelete" ? 1 : 0));
}

// `steps` is split on spaces, and each word is one action. `caption` is the expected count: 3 at
// the start, 4 or 5 after one or two adds, 3 after F11 undoes back to the stored level, 1 after
// Del removes the two unlocked samples, and 3 after a right click that only opens the Filters
// menu.
void ViewportToolsTest::SampleCountFollowsEditsWhileSamplesAreHidden_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("caption");
    QTest::newRow("add") << "add"
                         << "4";
    QTest::newRow("add, add") << "add add"
                              << "5";
    QTest::newRow("add, undo solution") << "add F11"
                                        << "3";
    QTest::newRow("delete unlocked") << "Del"
                                     << "1";
    QTest::newRow("right click opens the Filters menu") << "right"
                                                        << "3";
}

void ViewportToolsTest::SampleCountFollowsEditsWhileSamplesAreHidden() {
    QFETCH(QString, steps);
    QFETCH(QString, caption);
    ToolsFixture f({{100, 100, true}, {200, 100, false}, {300, 100, true}}, "AddDelete");
    // Stores the starting solution as a level, so F11 has a three-sample state to return to.
    f.window.StoreSolutionUndoLevel();
    QAction* info = f.window.Action("mnuSolutionInfo");
    QCOMPARE(info->text(), QStringLiteral("3"));
    // Hiding the samples puts the right click on the Filters menu path, while a left click still
    // adds.
    hv::testing::PressKey(f.window, Qt::Key_F4);
    QVERIFY(!f.window.GetDisplaySettings().samples);

    // Each add moves x by 50, clicking at (150, 200) and then (200, 200). Both lie 100 pixels
    // below the existing samples, well beyond the snap radius.
    int x = 100;
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == "add") {
            Click(f.viewport, Qt::LeftButton, {x += 50, 200});
        } else if (step == "right") {
            Click(f.viewport, Qt::RightButton, {100, 100});
        } else if (step == "F11") {
            hv::testing::PressKey(f.window, Qt::Key_F11);
        } else if (step == "Del") {
            hv::testing::PressKey(f.window, Qt::Key_Delete);
        }
    }
    // A click adds a sample also while the samples are hidden; the count says how many.
    QCOMPARE(info->text(), caption);
    // The caption is the solution's size as text, so it tracks edits made while the samples are
    // hidden.
    QCOMPARE(info->text(), QString::number(f.window.GetSolution().size()));
    QVERIFY(info->isVisible());
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ViewportToolsTest)
#include "viewport_tools_test.moc"
