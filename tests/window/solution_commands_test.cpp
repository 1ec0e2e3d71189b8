// The Solution toolbar's samplers and reductions, its tool buttons and the Solution menu:
// undo, the lock commands, Delete unlocked and the solution-info item.

#include <QtTest>
#include <algorithm>

#include "window/main/viewport_widget.h"
#include "window/toolbars/toolbar_widget.h"
#include "window/widgets/window_geometry.h"
#include "window_test_support.h"

using hv::testing::CompareNumberRequest;
using hv::testing::FilesIn;
using hv::testing::QuietSettings;
using hv::testing::ReleaseOn;
using hv::testing::StartedWindow;
using hv::testing::Trigger;
using hv::testing::WindowFixture;

namespace {

// Releases the given toolbar button of the Solution toolbar, with the left mouse button unless
// another is named.
void Release(hv::MainWindow& window, int button, Qt::MouseButton mouseButton = Qt::LeftButton) {
    ReleaseOn(window, hv::ToolbarKind::Solution, button, mouseButton);
}

// Lists the solution undo folder in sorted order, so comparisons do not depend on the order
// FilesIn returns. Before any step only "00000.2pm" is there, and each recorded step adds the next
// number.
std::vector<std::string> UndoFiles(const WindowFixture& fixture) {
    std::vector<std::string> files = FilesIn(fixture.data / "SolutionUndo");
    std::sort(files.begin(), files.end());
    return files;
}

/// A wrapper image of one grey.
void FillImage(hv::MainWindow& window, std::uint8_t grey) {
    // Builds a 600 x 300 image of one grey and puts its pixels into the window's buffer.
    const hv::ImageBuffer filled = hv::ImageBuffer::Filled(600, 300, grey, grey, grey);
    window.Buffer().Assign(600, 300, {filled.Pixels().begin(), filled.Pixels().end()}, "No Undo");
}

// Places one sample per flag on the line y 20, starting at x 10 and stepping 25. For example,
// {true, false, true} gives (10, 20), (35, 20) and (60, 20), the middle one locked.
hv::Solution Samples(std::initializer_list<bool> unlocked) {
    hv::Solution solution;
    double x = 10;
    for (bool flag : unlocked) {
        solution.push_back({x, 20, flag});
        x += 25;
    }
    return solution;
}

// Reduces a solution to its unlocked flags in order, so lock commands can be compared without the
// positions.
std::vector<bool> Flags(const hv::Solution& solution) {
    std::vector<bool> flags;
    for (const hv::Sample& sample : solution) {
        flags.push_back(sample.unlocked);
    }
    return flags;
}

/// The settings fields the dialogs write, by name.
double Field(const hv::AppSettings& s, const QString& name) {
    if (name == "gridBorder")
        return s.gridBorder;
    if (name == "gridSize")
        return s.gridSize;
    if (name == "paintTransparancy")
        return s.paintTransparancy;
    if (name == "paintThreshold")
        return s.paintThreshold;
    if (name == "meshWeighting")
        return s.meshWeighting;
    if (name == "meshThreshold")
        return s.meshThreshold;
    if (name == "reductionCount")
        return s.reductionCount;
    if (name == "lumThreshold")
        return s.lumThreshold;
    return -1;
}

using Triple = std::array<double, 3>;

}  // namespace

// Registers the types so they can be QTest data columns. A Triple column holds {start, minimum,
// maximum} of one requested value.
Q_DECLARE_METATYPE(Triple)
Q_DECLARE_METATYPE(hv::Sample)

class SolutionCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void GridFillFromTheToolbarButton();
    void SettingsDialogsAskAndKeepTheirValues_data();
    void SettingsDialogsAskAndKeepTheirValues();
    void CancelledDialogRunsNothing();
    void ReductionsNeedASolution();
    void FailedReductionsSayTheyFailed_data();
    void FailedReductionsSayTheyFailed();
    void SplatterEndsOnItsResult_data();
    void SplatterEndsOnItsResult();
    void ToolButtonsSwitchTheTool();
    void SimulationButtonsOnlyFitTheSamples();
    void LockCommands_data();
    void LockCommands();
    void LockCommandsWithoutSolutionDoNothing();
    void DeleteUnlocked_data();
    void DeleteUnlocked();
    void SolutionUndoAndRedo();
    void SolutionInfoItem();
};

void SolutionCommandsTest::GridFillFromTheToolbarButton() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // The viewport picture is taken before the click so the test can check that the samples were
    // drawn.
    const QImage before = window.Viewport()->Picture();
    hv::ToolbarWidget* toolbar = window.Toolbar(hv::ToolbarKind::Solution);
    // A left click on button 1 at (20, 30) of the drawing area, inside the control's border.
    QTest::mouseClick(toolbar, Qt::LeftButton, {},
                      QPoint(20, 30) + QPoint(hv::kControlBorder, hv::kControlBorder));

    // One left click runs grid-fill sampling with the current settings. It records undo level 1
    // and shows the sample count in the solution-info item.
    QCOMPARE(window.GetSolution().size(), std::size_t(105));
    QCOMPARE(UndoFiles(*fixture), std::vector<std::string>{"00001.2pm"});
    QCOMPARE(window.CurrentUndoLevel(), 1L);
    QCOMPARE(window.LastNotice(), QStringLiteral("Grid-fill sampling completed"));
    QVERIFY(window.GetDisplaySettings().samples);
    QVERIFY(window.Viewport()->Picture() != before);
    QVERIFY(window.Action("mnuSolutionInfo")->isVisible());
    QVERIFY(window.Action("mnuSolutionInfo")->text().contains(QStringLiteral("105")));
    QVERIFY(toolbar->isEnabled());
    QVERIFY(window.Action("mnuSolution")->isEnabled());
}

void SolutionCommandsTest::SettingsDialogsAskAndKeepTheirValues_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption1");
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<Triple>("value1");
    QTest::addColumn<Triple>("value2");
    QTest::addColumn<int>("decimals1");
    QTest::addColumn<double>("answer1");
    QTest::addColumn<double>("answer2");
    QTest::addColumn<QString>("field1");
    QTest::addColumn<double>("kept1");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<double>("kept2");
    QTest::addColumn<int>("samples");

    // Single-value dialogs send {1, 0, 2} as their unused second value. A samples entry of -1
    // means the count is not checked.
    const Triple none{1, 0, 2};
    QTest::newRow("grid fill") << 1 << "Grid sampling variables"
                               << "Grid border size"
                               << "Grid step size" << Triple{20, 0, 50} << Triple{40, 1, 50} << 0
                               << 0.0 << 50.0 << "gridBorder" << 0.0 << "gridSize" << 50.0 << 91;
    QTest::newRow("paint splatter")
        << 2 << "Paint splatter variables"
        << "Paint opacity..."
        << "Validation threshold..." << Triple{128, 0, 255} << Triple{128, 0, 255} << 0 << 200.0
        << 10.0 << "paintTransparancy" << 200.0 << "paintThreshold" << 10.0 << -1;
    QTest::newRow("mesh weight") << 3 << "Mesh fill variables"
                                 << "Mesh weighting..."
                                 << "brightness threshold..." << Triple{0.04, 0.01, 1}
                                 << Triple{50, 0, 255} << 4 << 0.5 << 60.0 << "meshWeighting"
                                 << 0.25 << "meshThreshold" << 60.0 << -1;
    // The maximum of 6 for the reduced size matches the six samples the test sets before the
    // release.
    QTest::newRow("random gap") << 4 << "Reduction settings"
                                << "Reduced solution size..."
                                << "" << Triple{80, 1, 6} << none << 0 << 4.0 << 0.0
                                << "reductionCount" << 4.0 << "" << 0.0 << 4;
    QTest::newRow("top-down") << 5 << "Reduction settings"
                              << "Luminosity threshold..."
                              << "" << Triple{130, 2, 254} << none << 0 << 100.0 << 0.0
                              << "lumThreshold" << 100.0 << "" << 0.0 << 6;
    QTest::newRow("duplicate grid")
        << 6 << "Reduction settings"
        << "Grid size..."
        << "Grid border size..." << Triple{40, 2, 200} << Triple{20, 0, 40} << 0 << 100.0 << 0.0
        << "gridSize" << 100.0 << "gridBorder" << 0.0 << -1;
}

void SolutionCommandsTest::SettingsDialogsAskAndKeepTheirValues() {
    QFETCH(int, button);
    QFETCH(QString, title);
    QFETCH(QString, caption1);
    QFETCH(QString, caption2);
    QFETCH(Triple, value1);
    QFETCH(Triple, value2);
    QFETCH(int, decimals1);
    QFETCH(double, answer1);
    QFETCH(double, answer2);
    QFETCH(QString, field1);
    QFETCH(double, kept1);
    QFETCH(QString, field2);
    QFETCH(double, kept2);
    QFETCH(int, samples);

    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Every row runs on a grey-200 image with six unlocked samples, so reductions have something
    // to work on.
    FillImage(window, 200);
    window.SetSolution(Samples({true, true, true, true, true, true}));
    // The queued answer goes to the next number dialog. The fixture's prompter also records each
    // request, which is checked below.
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{answer1, answer2});
    // A right-button release asks for the settings first, and then the step runs with the answered
    // values.
    Release(window, button, Qt::RightButton);

    QCOMPARE(fixture->prompter.numberDialogs().size(), std::size_t(1));
    const hv::NumberDialogRequest& request = fixture->prompter.numberDialogs().front();
    CompareNumberRequest(request, title, caption1, caption2, value1, value2, decimals1);
    // No dialog here uses decimals for its second value, and none gives caption help.
    QCOMPARE(request.decimals[1], 0);
    for (const std::string& help : request.captionHelp) {
        QVERIFY(help.empty());
    }

    // kept1 is compared to the stored setting, which need not equal the typed answer. The mesh row
    // answers 0.5 and expects 0.25.
    QCOMPARE(Field(window.Settings(), field1), kept1);
    if (!field2.isEmpty()) {
        QCOMPARE(Field(window.Settings(), field2), kept2);
    }
    if (samples >= 0) {
        QCOMPARE(int(window.GetSolution().size()), samples);
    }
    QVERIFY(window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());
}

void SolutionCommandsTest::CancelledDialogRunsNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const hv::AppSettings settings = window.Settings();
    const QString notice = window.LastNotice();
    fixture->prompter.QueueNumbers(std::nullopt);
    // A middle-button release also opens the settings dialog. The queued nullopt cancels it, so
    // nothing runs and no undo file is added.
    Release(window, 1, Qt::MiddleButton);

    QCOMPARE(fixture->prompter.numberDialogs().size(), std::size_t(1));
    QVERIFY(window.GetSolution().empty());
    QCOMPARE(UndoFiles(*fixture), std::vector<std::string>{"00000.2pm"});
    QCOMPARE(window.Settings().gridBorder, settings.gridBorder);
    QCOMPARE(window.Settings().gridSize, settings.gridSize);
    QCOMPARE(window.LastNotice(), notice);
    // The window is usable again, and the solution view set before the dialog stays on.
    QVERIFY(window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());
    QVERIFY(window.Action("mnuImage")->isEnabled());
    // The samples view, turned on before the dialog, stays on after it is cancelled.
    QVERIFY(window.GetDisplaySettings().samples);
}

void SolutionCommandsTest::ReductionsNeedASolution() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const QString notice = window.LastNotice();
    // Without a solution none of the three reduction buttons asks anything, records anything,
    // changes the notice or turns on the samples view.
    for (int button : {4, 5, 6}) {
        Release(window, button, Qt::RightButton);
    }
    QVERIFY(fixture->prompter.numberDialogs().empty());
    QCOMPARE(UndoFiles(*fixture), std::vector<std::string>{"00000.2pm"});
    QCOMPARE(window.LastNotice(), notice);
    QVERIFY(!window.GetDisplaySettings().samples);
}

void SolutionCommandsTest::FailedReductionsSayTheyFailed_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("notice");
    // Three samples cannot be reduced to the default target of 80.
    QTest::newRow("random gap: fewer samples than the target")
        << 4 << "An error occured during random-gap reduction";
    // A black image has no sample bright enough.
    QTest::newRow("top-down: nothing bright enough")
        << 5 << "An error occured during top-down reduction";
}

void SolutionCommandsTest::FailedReductionsSayTheyFailed() {
    QFETCH(int, button);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // A black image with three samples gives both reductions a case they cannot complete.
    FillImage(window, 0);
    const hv::Solution samples = Samples({true, false, true});
    window.SetSolution(samples);
    Release(window, button);

    QCOMPARE(window.LastNotice(), notice);
    // A failed reduction leaves the solution as it was, while the undo level is still written.
    QCOMPARE(window.GetSolution(), samples);
    // The step is still recorded, as after every run.
    QCOMPARE(UndoFiles(*fixture), std::vector<std::string>{"00001.2pm"});
}

void SolutionCommandsTest::SplatterEndsOnItsResult_data() {
    QTest::addColumn<int>("brightSide");  // of a white square at the horizon; 0: all black
    QTest::addColumn<bool>("samples");
    QTest::addColumn<QString>("notice");
    QTest::newRow("some accepted") << 40 << true << "Paint-splatter sampling completed";
    QTest::newRow("none accepted")
        << 0 << false << "An error occured during paint-splatter sampling";
}

void SolutionCommandsTest::SplatterEndsOnItsResult() {
    QFETCH(int, brightSide);
    QFETCH(bool, samples);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    hv::ImageBuffer image = hv::ImageBuffer::Filled(600, 300, 0, 0, 0);
    // With brightSide 40 a white 40 x 40 square covers x 280 to 319 and y 130 to 169. With 0 both
    // loops are empty and the image stays black.
    for (int y = 150 - brightSide / 2; y < 150 + brightSide / 2; ++y) {
        for (int x = 300 - brightSide / 2; x < 300 + brightSide / 2; ++x) {
            image.SetPixel(x, y, 255, 255, 255);
        }
    }
    window.Buffer().Assign(600, 300, {image.Pixels().begin(), image.Pixels().end()}, "No Undo");
    // Solid spots cover the square after a few samples; then 10000 draws in a row fail.
    window.Settings().paintTransparancy = 255;
    window.Settings().paintThreshold = 128;
    Release(window, 2);
    QCOMPARE(!window.GetSolution().empty(), samples);
    // The rejection notice came first; the line ends on the sampler's result.
    QCOMPARE(window.LastNotice(), notice);
}

void SolutionCommandsTest::ToolButtonsSwitchTheTool() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Button 12 does nothing without a solution: the tool stays "Nothing".
    Release(window, 12);  // no solution: nothing at all
    QCOMPARE(window.CurrentTool(), std::string("Nothing"));

    Release(window, 11);
    QCOMPARE(window.CurrentTool(), std::string("AddDelete"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Switched to Add/Delete mode"));
    QVERIFY(window.GetDisplaySettings().samples);
    // A middle-button release on button 11 leaves the tool as it is; a right-button release
    // switches back to normal mode.
    Release(window, 11, Qt::MiddleButton);  // no change
    QCOMPARE(window.CurrentTool(), std::string("AddDelete"));
    Release(window, 11, Qt::RightButton);
    QCOMPARE(window.CurrentTool(), std::string("Nothing"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Switched to normal mode"));

    window.SetSolution(Samples({true}));
    Release(window, 12);
    QCOMPARE(window.CurrentTool(), std::string("PinchBulge"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Switched to Bulge/Pinch mode"));
}

void SolutionCommandsTest::SimulationButtonsOnlyFitTheSamples() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // The one sample lies outside the 600 x 300 image, at x 700 and y -5.
    window.SetSolution({{700.0, -5.0, true}});
    const QString notice = window.LastNotice();
    for (int button : {0, 7, 8, 9, 10}) {
        Release(window, button);
    }
    // Buttons 0 and 7 to 10 only move the sample into the image, to (599, 0), without changing the
    // notice or recording an undo level.
    QCOMPARE(window.GetSolution(), (hv::Solution{{599.0, 0.0, true}}));
    QCOMPARE(window.LastNotice(), notice);
    QCOMPARE(UndoFiles(*fixture), std::vector<std::string>{"00000.2pm"});
}

void SolutionCommandsTest::LockCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("selectionUndo");
    QTest::addColumn<std::vector<bool>>("flags");
    QTest::addColumn<QStringList>("undoFiles");
    const QStringList start{"00000.2pm"};
    const QStringList recorded{"00001.2pm"};
    // From {unlocked, locked, unlocked}, the three commands unlock all, lock all or flip each
    // flag. Only with selectionUndo on is the change recorded as level 1.
    QTest::newRow("unlock all") << "mnuSelectAll" << false << std::vector<bool>{true, true, true}
                                << start;
    QTest::newRow("lock all") << "mnuDeselectAll" << false << std::vector<bool>{false, false, false}
                              << start;
    QTest::newRow("invert") << "mnuInvertSelection" << false
                            << std::vector<bool>{false, true, false} << start;
    QTest::newRow("invert, recorded")
        << "mnuInvertSelection" << true << std::vector<bool>{false, true, false} << recorded;
}

void SolutionCommandsTest::LockCommands() {
    QFETCH(QString, item);
    QFETCH(bool, selectionUndo);
    QFETCH(std::vector<bool>, flags);
    QFETCH(QStringList, undoFiles);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Settings().selectionUndo = selectionUndo;
    window.SetSolution(Samples({true, false, true}));
    // Trigger fires the menu action found by this object name.
    Trigger(window, item.toUtf8().constData());

    QCOMPARE(Flags(window.GetSolution()), flags);
    std::vector<std::string> expected;
    for (const QString& file : undoFiles) {
        expected.push_back(file.toStdString());
    }
    QCOMPARE(UndoFiles(*fixture), expected);
}

void SolutionCommandsTest::LockCommandsWithoutSolutionDoNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Even with selectionUndo on, lock commands on an empty solution record no level.
    window.Settings().selectionUndo = true;
    for (const char* item : {"mnuSelectAll", "mnuDeselectAll", "mnuInvertSelection"}) {
        Trigger(window, item);
    }
    QVERIFY(window.GetSolution().empty());
    QCOMPARE(UndoFiles(*fixture), std::vector<std::string>{"00000.2pm"});
}

void SolutionCommandsTest::DeleteUnlocked_data() {
    QTest::addColumn<hv::Solution>("before");
    QTest::addColumn<hv::Solution>("after");
    QTest::addColumn<int>("levels");
    const hv::Solution mixed{{1, 1, true}, {2, 2, false}, {3, 3, true}, {4, 4, false}};
    // Deleting from an empty solution records nothing. Otherwise one level is recorded even when
    // every sample is removed.
    QTest::newRow("no solution") << hv::Solution{} << hv::Solution{} << 0;
    QTest::newRow("all unlocked") << Samples({true, true}) << hv::Solution{} << 1;
    QTest::newRow("locked ones stay, in order")
        << mixed << hv::Solution{{2, 2, false}, {4, 4, false}} << 1;
}

void SolutionCommandsTest::DeleteUnlocked() {
    QFETCH(hv::Solution, before);
    QFETCH(hv::Solution, after);
    QFETCH(int, levels);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.SetSolution(before);
    Trigger(window, "mnuDeleteSelection");
    QCOMPARE(window.GetSolution(), after);
    QCOMPARE(window.CurrentUndoLevel(), long(levels));
    if (levels == 1) {
        // The level records what is left, also when nothing is.
        QCOMPARE(window.SolutionUndo().LoadUndoLevel(1), after);
    }
}

void SolutionCommandsTest::SolutionUndoAndRedo() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Undo at level 0 only gives the notice and leaves the level at 0.
    Trigger(window, "mnuSolutionUndo");
    QCOMPARE(window.LastNotice(), QStringLiteral("No more undo levels available..."));
    QCOMPARE(window.CurrentUndoLevel(), 0L);

    Release(window, 1);                     // level 1: the grid
    // Deleting right after the grid fill removes every sample, since grid samples come unlocked,
    // and records level 2.
    Trigger(window, "mnuDeleteSelection");  // level 2: nothing left
    QCOMPARE(window.CurrentUndoLevel(), 2L);

    // Undo loads level 1, the 105-sample grid, and redo returns to the empty level 2. A second
    // redo only gives the notice.
    Trigger(window, "mnuSolutionUndo");
    QCOMPARE(window.GetSolution().size(), std::size_t(105));
    QCOMPARE(window.CurrentUndoLevel(), 1L);
    Trigger(window, "mnuSolutionRedo");
    QVERIFY(window.GetSolution().empty());
    QCOMPARE(window.CurrentUndoLevel(), 2L);
    Trigger(window, "mnuSolutionRedo");
    QCOMPARE(window.LastNotice(), QStringLiteral("No more redo levels available..."));
    QCOMPARE(window.CurrentUndoLevel(), 2L);
}

void SolutionCommandsTest::SolutionInfoItem() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Without a solution the item shows an information prompt with one OK button. The text uses
    // "\r\n" as its line break.
    Trigger(window, "mnuSolutionInfo");
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
    const auto& shown = fixture->prompter.shown().front();
    QCOMPARE(shown.title, std::string("Solution info"));
    QCOMPARE(shown.text, std::string("There is no solution at this time.\r\nYou have to import or "
                                     "generate one first."));
    QCOMPARE(shown.icon, hv::PromptIcon::Information);
    QCOMPARE(shown.buttons, hv::PromptButtons::Ok);

    window.SetSolution(Samples({true}));
    Trigger(window, "mnuSolutionInfo");
    // With a solution no further prompt is shown: the count stays at the one from before.
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
}

// Supplies main for this test class. The .moc include builds the meta-object code of the Q_OBJECT
// class declared in this file.
QTEST_MAIN(SolutionCommandsTest)
#include "solution_commands_test.moc"
