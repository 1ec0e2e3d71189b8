// What the status line says after a command: every command leaves a notice that holds, the
// progress of finished work leaves the detail zone, and a failed solution undo write is said once.

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>
#include <functional>

#include "window_test_support.h"

using hv::testing::GradientPicture;
using hv::testing::ReleaseOn;
using hv::testing::StartedWindow;
using hv::testing::Trigger;

namespace {

using Setup = std::function<void(hv::MainWindow&)>;

/// Pixels of the status line in ink colour inside the rectangle (both corners included).
int InkPixels(const QImage& picture, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            count += (picture.pixel(x, y) & 0xFFFFFFu) == (hv::kStatusInkColour & 0xFFFFFFu);
        }
    }
    return count;
}

/// Ink in the detail zone's text and inside the progress box beyond the 1-px bar of a notice.
int DetailInk(const hv::MainWindow& window) {
    const QImage& picture = window.StatusLinePicture().Picture();
    return InkPixels(picture, 386, 0, 496, 17) + InkPixels(picture, 500, 5, 597, 15);
}

void AFilterNotice(hv::MainWindow& window) {
    const int undos = window.Buffer().Undos();
    Trigger(window, "mnuNegative");
    QCOMPARE(window.Buffer().Undos(), undos + 1);
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class StatusTruthTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void CommandsLeaveATrueNotice_data();
    void CommandsLeaveATrueNotice();
    void StartupProgressDoesNotStay();
    void FinishedProgressLeavesTheDetailZone();
    void FailedUndoWriteIsSaidOnce();
};

void StatusTruthTest::init() {
    QGuiApplication::clipboard()->clear();
}

void StatusTruthTest::CommandsLeaveATrueNotice_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("notice");
    const Setup nothing = [](hv::MainWindow&) {};
    const Setup filtered = [](hv::MainWindow& window) { AFilterNotice(window); };
    const Setup undone = [](hv::MainWindow& window) {
        AFilterNotice(window);
        Trigger(window, "mnuUndo");
    };
    const Setup samples = [](hv::MainWindow& window) {
        AFilterNotice(window);
        window.SetSolution({{10, 10, true}, {20, 20, false}});
    };
    const Setup twoLevels = [](hv::MainWindow& window) {
        ReleaseOn(window, hv::ToolbarKind::Solution, 1);  // level 1: the grid
        Trigger(window, "mnuDeleteSelection");            // level 2: nothing left
        AFilterNotice(window);
    };
    const Setup undoneLevel = [twoLevels](hv::MainWindow& window) {
        twoLevels(window);
        Trigger(window, "mnuSolutionUndo");
        AFilterNotice(window);
    };
    QTest::newRow("image undo") << filtered << "mnuUndo"
                                << "Changes to wrapper undone";
    QTest::newRow("image undo, nothing left") << nothing << "mnuUndo"
                                              << "No more undo levels available";
    QTest::newRow("image redo") << undone << "mnuRedo"
                                << "Changes to wrapper redone";
    QTest::newRow("image redo, nothing left") << filtered << "mnuRedo"
                                              << "No more redo levels available";
    QTest::newRow("unlock all") << samples << "mnuSelectAll"
                                << "All samples unlocked";
    QTest::newRow("lock all") << samples << "mnuDeselectAll"
                              << "All samples locked";
    QTest::newRow("invert locks") << samples << "mnuInvertSelection"
                                  << "Locked status inverted";
    QTest::newRow("lock without solution") << filtered << "mnuDeselectAll"
                                           << "There is no solution at this time";
    QTest::newRow("delete unlocked") << samples << "mnuDeleteSelection"
                                     << "Unlocked samples deleted";
    QTest::newRow("solution undo") << twoLevels << "mnuSolutionUndo"
                                   << "Changes to solution undone";
    QTest::newRow("solution redo") << undoneLevel << "mnuSolutionRedo"
                                   << "Changes to solution redone";
    QTest::newRow("paste without picture") << filtered << "mnuPaste"
                                           << "No image data could be found on the clipboard";
}

void StatusTruthTest::CommandsLeaveATrueNotice() {
    QFETCH(Setup, setup);
    QFETCH(QString, item);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    setup(window);
    Trigger(window, item);
    QCOMPARE(window.LastNotice(), notice);
}

void StatusTruthTest::StartupProgressDoesNotStay() {
    auto fixture = StartedWindow();
    // The start-up notice stays; "startup" and its full bar do not.
    QVERIFY(fixture->window->LastNotice().startsWith("Halvane started on "));
    QCOMPARE(DetailInk(*fixture->window), 0);
}

void StatusTruthTest::FinishedProgressLeavesTheDetailZone() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // A picture to fit to the dome: the resize reports its progress while it runs.
    QGuiApplication::clipboard()->setImage(GradientPicture(1200, 700));
    Trigger(window, "mnuPaste");
    QCOMPARE(window.LastNotice(), QStringLiteral("Wrapper succesfully loaded from clipboard"));
    QCOMPARE(DetailInk(window), 0);

    // A step's progress shows while it runs; the notice after it clears it.
    window.ShowStatus({}, QStringLiteral("Resizing image"), 100);
    QVERIFY(DetailInk(window) > 0);
    Trigger(window, "mnuToggleGrid");
    QCOMPARE(DetailInk(window), 0);
}

void StatusTruthTest::FailedUndoWriteIsSaidOnce() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // A folder where the next level file belongs: the level cannot be written.
    std::filesystem::create_directory(fixture->data / "SolutionUndo" / "00001.2pm");
    ReleaseOn(window, hv::ToolbarKind::Solution, 1);
    QCOMPARE(window.GetSolution().size(), std::size_t(105));
    QVERIFY2(window.LastNotice().startsWith("Solution undo level not stored: "),
             qPrintable(window.LastNotice()));
    QVERIFY(window.Action("mnuFile")->isEnabled());

    // Work goes on, and the warning is not repeated over every later notice.
    ReleaseOn(window, hv::ToolbarKind::Solution, 1);
    QCOMPARE(window.LastNotice(), QStringLiteral("Grid-fill sampling completed"));
    QCOMPARE(window.GetSolution().size(), std::size_t(105));
}

QTEST_MAIN(StatusTruthTest)
#include "status_truth_test.moc"
