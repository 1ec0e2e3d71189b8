// Solution "Relax lights": the samples move on the radiance map as the model's relaxation moves
// them, in one undo level, with progress in the status line; locked samples stay.

#include <QKeyEvent>
#include <QMenu>
#include <QtTest>

#include "base/rounding.h"
#include "radiance/energy_samplers.h"
#include "radiance/light_relaxation.h"
#include "window/toolbars/toolbar_widget.h"
#include "window_test_support.h"

using hv::testing::StartedWindow;

namespace {

QAction* Item(hv::MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

// A sky with a bright band along the horizon, which rectangles cut badly, and a sun.
hv::RadianceMap BandedSky() {
    hv::RadianceMap map(600, 300);
    for (int y = 0; y < 300; ++y) {
        const float band = y > 130 && y < 150 ? 40.0f : 1.0f;
        for (int x = 0; x < 600; ++x)
            map.Set(x, y, {0.2f * band, 0.25f * band, 0.3f * band});
    }
    map.Set(450, 60, {5000.0f, 4800.0f, 4000.0f});
    return map;
}

}  // namespace

class RelaxLightsTest : public QObject {
    Q_OBJECT
  private slots:
    void MovesTheSamplesAsTheModelDoesInOneUndoLevel();
    void LockedSamplesStayAndNothingToMoveLeavesNoLevel();
    void NeedsASolution();
    void KeysWaitAndToolbarsShowTheWork();
};

void RelaxLightsTest::MovesTheSamplesAsTheModelDoesInOneUndoLevel() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(BandedSky());
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{32.0, 0.0});
    Item(window, "mnuVarianceMinimisation")->trigger();
    const hv::Solution sampled = window.GetSolution();
    QCOMPARE(int(sampled.size()), 32);
    const long level = window.CurrentUndoLevel();

    QList<int> percents;
    QObject::connect(&window, &hv::MainWindow::StatusShown,
                     [&](const QString&, const QString& detail, int progress) {
                         if (detail == QLatin1String("Relaxing lights"))
                             percents.append(progress);
                     });
    Item(window, "mnuRelaxLights")->trigger();

    const hv::SolutionRelaxation expected = hv::RelaxSolution(BandedSky(), sampled);
    QVERIFY(expected.samples != sampled);
    QCOMPARE(window.GetSolution(), expected.samples);
    // The notice gives the diffuse error before and after, which relaxing does not promise
    // to lower.
    QVERIFY2(window.LastNotice().startsWith(
                 QStringLiteral("Lights relaxed in %1 passes").arg(expected.passes)),
             qPrintable(window.LastNotice()));
    QVERIFY(window.LastNotice().contains(QStringLiteral(" \u2192 ")));
    QCOMPARE(window.CurrentUndoLevel(), level + 1);
    QVERIFY(!percents.isEmpty());
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QCOMPARE(percents.back(), 100);
    QVERIFY(window.Action("mnuSolution")->isEnabled());

    // The level files keep whole pixels, the window the exact positions beside them: undo
    // and redo give back the very samples.
    hv::testing::Trigger(window, QStringLiteral("mnuSolutionUndo"));
    QCOMPARE(window.GetSolution(), sampled);
    hv::testing::Trigger(window, QStringLiteral("mnuSolutionRedo"));
    QCOMPARE(window.GetSolution(), expected.samples);
}

void RelaxLightsTest::LockedSamplesStayAndNothingToMoveLeavesNoLevel() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(BandedSky());
    const hv::Solution locked{{100.0, 100.0, false}, {400.0, 200.0, false}};
    window.SetSolution(locked);
    const long level = window.CurrentUndoLevel();
    Item(window, "mnuRelaxLights")->trigger();
    QCOMPARE(window.GetSolution(), locked);
    QCOMPARE(window.LastNotice(), QStringLiteral("Every sample is locked: no light was moved"));
    QCOMPARE(window.CurrentUndoLevel(), level);

    // One free sample among locked ones moves; the locked ones stay to the bit.
    window.SetSolution({{100.0, 100.0, false}, {300.0, 140.0, true}, {400.0, 200.0, false}});
    Item(window, "mnuRelaxLights")->trigger();
    const hv::Solution after = window.GetSolution();
    QCOMPARE(after[0], locked[0]);
    QCOMPARE(after[2], locked[1]);
    QVERIFY(after[1] != (hv::Sample{300.0, 140.0, true}));
}

void RelaxLightsTest::NeedsASolution() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const long level = window.CurrentUndoLevel();
    Item(window, "mnuRelaxLights")->trigger();
    QCOMPARE(window.LastNotice(), QStringLiteral("There is no solution at this time"));
    QVERIFY(window.GetSolution().empty());
    QCOMPARE(window.CurrentUndoLevel(), level);
}

// While the relaxation works on its copies, the window must not change what it works on: a
// character key ("+" brightens the image) is ignored, the toolbars are veiled and say why.
void RelaxLightsTest::KeysWaitAndToolbarsShowTheWork() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(BandedSky());
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{256.0, 0.0});
    Item(window, "mnuVarianceMinimisation")->trigger();
    const std::vector<std::uint8_t> image(window.Buffer().Pixels().begin(),
                                          window.Buffer().Pixels().end());
    bool pressed = false;
    bool veiled = false;
    QObject::connect(
        &window, &hv::MainWindow::StatusShown, [&](const QString&, const QString& detail, int) {
            if (pressed || detail != QLatin1String("Relaxing lights") ||
                !window.BackgroundWorkRunning())
                return;
            pressed = true;
            veiled = window.Toolbar(hv::ToolbarKind::FileDisplay)->Busy() &&
                     window.Toolbar(hv::ToolbarKind::Solution)->Busy();
            QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
            QApplication::sendEvent(&window, &plus);
        });
    Item(window, "mnuRelaxLights")->trigger();
    QVERIFY(pressed);
    QVERIFY(veiled);
    QVERIFY(std::equal(image.begin(), image.end(), window.Buffer().Pixels().begin(),
                       window.Buffer().Pixels().end()));
    QVERIFY(window.LastNotice().startsWith(QStringLiteral("Lights relaxed in ")));
    QVERIFY(!window.Toolbar(hv::ToolbarKind::Solution)->Busy());
    // Afterwards the key works again.
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(&window, &plus);
    QVERIFY(!std::equal(image.begin(), image.end(), window.Buffer().Pixels().begin(),
                        window.Buffer().Pixels().end()));
}

QTEST_MAIN(RelaxLightsTest)
#include "relax_lights_test.moc"
