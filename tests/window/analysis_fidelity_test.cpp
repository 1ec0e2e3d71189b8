// The fidelity meter where the artist works: the Fidelity section under the analysis window, the
// error-against-lights plot with the solution's point, the sphere preview, the figure in the
// status line's detail zone, and the work off the interface thread (through an executor the
// tests hold, so that no test depends on timing).

#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <deque>
#include <functional>

#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "window/analysis/analysis_window.h"
#include "window/analysis/error_curve_plot.h"
#include "window/analysis/fidelity_panel.h"
#include "window/analysis/fidelity_tracker.h"
#include "window/analysis/figure_lines.h"
#include "window/analysis/sphere_preview_view.h"
#include "window/preferences/preferences_dialog.h"
#include "window_test_support.h"

using hv::testing::StartedWindow;
using hv::testing::Trigger;

namespace {

/// Tasks handed to the tracker's executor, run only when the test says so.
struct HeldTasks {
    std::deque<std::function<void()>> tasks;
    int handedOut = 0;

    hv::BackgroundExecutor Executor() {
        return [this](std::function<void()> task) {
            ++handedOut;
            tasks.push_back(std::move(task));
        };
    }
    /// Runs the oldest task; false when none waits.
    bool RunOne() {
        if (tasks.empty())
            return false;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        task();
        return true;
    }
};

QAction* Item(hv::MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

/// Runs every task at once, where it is handed out.
hv::BackgroundExecutor AtOnce() {
    return [](std::function<void()> task) { task(); };
}

/// A radiance map of the wrapper's size: uniform `sky`, and a bright sun at one pixel.
hv::RadianceMap SkyWithSun(float sky, float sun) {
    hv::RadianceMap map(600, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x)
            map.Set(x, y, {sky, sky, sky});
    }
    if (sun > 0.0f)
        map.Set(450, 60, {sun, sun * 0.96f, sun * 0.8f});
    return map;
}

/// A solution of `count` samples spread along a row.
hv::Solution Row(int count, double y = 100.0) {
    hv::Solution solution;
    for (int i = 0; i < count; ++i)
        solution.push_back({30.0 + 60.0 * i, y, true});
    return solution;
}

/// The figures the meter gives for `solution` on `map` with Voronoi energies, computed here
/// directly.
hv::FidelityFigures MeterFigures(const hv::RadianceMap& map, const hv::Solution& solution) {
    const hv::MapResponse response = hv::ComputeMapResponse(map);
    return hv::MeasureFidelity(
        response, hv::MeterLightsOf(solution, hv::VoronoiLightEnergies(map, solution)));
}

/// A started window whose tracker hands its work to `executor`, with small pictures.
struct MeterFixture {
    std::unique_ptr<hv::testing::WindowFixture> fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    hv::FidelityTracker& tracker = hv::FidelityTrackerOf(window.Document(), window);

    explicit MeterFixture(hv::BackgroundExecutor executor) {
        tracker.SetExecutor(std::move(executor));
        tracker.SetPictureWork({1, 4, 16, 64}, 16);
    }

    void Change(hv::Solution solution) {
        QVERIFY(window.SetSolution(std::move(solution)));
        QVERIFY(window.RedrawViewport(hv::RedrawMode::Full()));
    }

    hv::FidelityPanel* OpenPanel() {
        window.Settings().updateAnalysis = true;
        hv::ShowAnalysisWindow(window.Document(), window);
        return window.findChild<hv::FidelityPanel*>();
    }
};

/// Ink in the status line's detail text (left of the progress box).
int DetailTextInk(const hv::MainWindow& window) {
    const QImage& picture = window.StatusLinePicture().Picture();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 386; x <= 496; ++x)
            count += (picture.pixel(x, y) & 0xFFFFFFu) == (hv::kStatusInkColour & 0xFFFFFFu);
    }
    return count;
}

}  // namespace

class AnalysisFidelityTest : public QObject {
    Q_OBJECT
  private slots:
    void SectionShowsTheMetersFigures();
    void NewerSolutionSupersedesTheWaitingOne();
    void InterfaceThreadOnlyHandsWorkOut();
    void PlotPointSitsAtTheSolutionsLightCount();
    void PreviewFollowsTheSolution();
    void DockedPlacementFitsTheScreen_data();
    void DockedPlacementFitsTheScreen();
    void PanelFitsUnderTheAnalysisWindow_data();
    void PanelFitsUnderTheAnalysisWindow();
    void StatusDetailShowsTheErrorAfterSamplerAndUndo();
    void StatusFigureText_data();
    void StatusFigureText();
    void ResetPreferencesShowsTheRealAutoUpdate();
    void PreviewOfAnotherStateSaysSoWithoutAutoUpdate();
    void FiguresKeepOneFormat_data();
    void FiguresKeepOneFormat();
    void PlotAxisHoldsALargerSolution_data();
    void PlotAxisHoldsALargerSolution();
    void FiguresNeverWrap_data();
    void FiguresNeverWrap();
};

// One light on a uniform white sphere: 4 pi of energy, E = pi everywhere from the map, and the
// closed forms of the meter (error sqrt(5/3) as it is, sqrt(5/8) at scale 3/8).
void AnalysisFidelityTest::SectionShowsTheMetersFigures() {
    MeterFixture meter(AtOnce());
    const hv::RadianceMap white = SkyWithSun(1.0f, 0.0f);
    meter.window.Buffer().SetRadiance(white);
    const hv::Solution one{{300.0, 150.0, true}};
    hv::FidelityPanel* panel = meter.OpenPanel();
    QVERIFY(panel != nullptr);
    meter.Change(one);
    QTRY_VERIFY(!panel->Busy() && meter.tracker.Latest() && meter.tracker.Latest()->hasSolution);

    const hv::FidelityFigures figures = MeterFigures(white, one);
    QStringList expected;
    for (const std::string& line : hv::FidelityLines(figures, 1, hv::EnergySource::VoronoiCells))
        expected << QString::fromStdString(line);
    expected << QStringLiteral("Total energy 12.57 (map 12.57)");
    QCOMPARE(panel->Text(), expected.join('\n'));
    QVERIFY2(panel->Text().startsWith(QStringLiteral("Diffuse error 129.1")),
             qPrintable(panel->Text()));
    QVERIFY(panel->Text().contains(QStringLiteral("(79.06 % at scale 0.375)")));
    QVERIFY(panel->Text().contains(QStringLiteral("Mean direction: none")));
    QVERIFY(panel->Text().contains(QStringLiteral("1 light, energies by Voronoi cells")));
    QCOMPARE(std::abs(figures.diffuseError - std::sqrt(5.0 / 3.0)) < 1e-3, true);

    // The section belongs to the docked window right under the analysis window.
    auto* analysis = meter.window.findChild<hv::AnalysisWindow*>();
    // Docked under it: its left edge and its width.
    QCOMPARE(panel->frameGeometry().left(), analysis->frameGeometry().left());
    QCOMPARE(panel->width(), analysis->width());
    QVERIFY(panel->findChild<QGroupBox*>(QStringLiteral("frmFidelity")) != nullptr);
    QCOMPARE(panel->findChild<QGroupBox*>(QStringLiteral("frmFidelity"))->title(),
             QStringLiteral("Fidelity"));
    analysis->close();
}

// A drag makes many solutions while one is measured: only the newest waits, and it is what
// ends up on show.
void AnalysisFidelityTest::NewerSolutionSupersedesTheWaitingOne() {
    HeldTasks held;
    MeterFixture meter(held.Executor());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    meter.Change(Row(3));
    QCOMPARE(held.handedOut, 1);  // the map's side first
    QVERIFY(held.RunOne());
    QTRY_COMPARE(held.handedOut, 2);  // then the three lights
    meter.Change(Row(5));
    meter.Change(Row(7));
    QCOMPARE(held.handedOut, 2);  // both wait behind the running one; five is replaced by seven
    QVERIFY(held.RunOne());
    QTRY_VERIFY(meter.tracker.Latest() && meter.tracker.Latest()->lights == 3);
    QTRY_COMPARE(held.handedOut, 3);
    QVERIFY(held.RunOne());
    QTRY_VERIFY(!meter.tracker.Working());
    QCOMPARE(held.handedOut, 3);  // five lights were never measured
    QCOMPARE(meter.tracker.Latest()->lights, std::size_t(7));
    QCOMPARE(meter.tracker.Latest()->generation, meter.tracker.Generation());
    const hv::FidelityFigures seven = MeterFigures(SkyWithSun(0.2f, 4000.0f), Row(7));
    QCOMPARE(meter.window.StandingDetail(), hv::StatusFigureText(seven.diffuseError));
}

// Whatever the user does, the interface thread copies the state and hands work out; the meter,
// the curve and the preview run only as tasks, and the tasks do not pile up with the edits.
void AnalysisFidelityTest::InterfaceThreadOnlyHandsWorkOut() {
    HeldTasks held;
    MeterFixture meter(held.Executor());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    hv::FidelityPanel* panel = meter.OpenPanel();
    meter.fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{64.0, 0.0});
    Item(meter.window, "mnuVarianceMinimisation")->trigger();
    for (int step = 0; step < 50; ++step) {
        hv::Solution moved = meter.window.GetSolution();
        moved.front().x = 100.0 + step;
        meter.Change(moved);
    }
    Trigger(meter.window, QStringLiteral("mnuSolutionUndo"));
    QTest::qWait(30);             // let any delivery arrive: there must be none
    QCOMPARE(held.handedOut, 1);  // one map task; the solutions wait for its response
    QVERIFY(!meter.tracker.Latest() || !meter.tracker.Latest()->hasSolution);
    QVERIFY(!meter.tracker.Curve());
    QVERIFY(meter.tracker.PreviewPicture().isNull());
    QVERIFY(panel->Busy());
    QCOMPARE(panel->Plot()->Placeholder(), QStringLiteral("Computing..."));

    while (held.RunOne() || meter.tracker.Working())
        QCoreApplication::processEvents();
    QVERIFY(held.handedOut <= 4);  // the map, then the newest solution (and its preview)
    QVERIFY(!panel->Busy());
    QCOMPARE(meter.tracker.Latest()->lights, meter.window.GetSolution().size());
    QVERIFY(meter.tracker.Curve().has_value());
    meter.window.findChild<hv::AnalysisWindow*>()->close();
}

void AnalysisFidelityTest::PlotPointSitsAtTheSolutionsLightCount() {
    MeterFixture meter(AtOnce());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    hv::FidelityPanel* panel = meter.OpenPanel();
    for (const int lights : {16, 40}) {
        meter.fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{double(lights), 0.0});
        Item(meter.window, "mnuVarianceMinimisation")->trigger();
        QTRY_VERIFY(!panel->Busy() && !meter.tracker.Working());
        hv::ErrorCurvePlot* plot = panel->Plot();
        QVERIFY(plot->Curve().has_value());
        QCOMPARE(plot->Curve()->size(), std::size_t(4));
        QVERIFY(plot->SolutionPoint().has_value());
        QCOMPARE(plot->SolutionPoint()->x(), double(lights));
        QCOMPARE(plot->SolutionPoint()->y(), meter.tracker.Latest()->figures.diffuseError);
        // Drawn where the axes put that many lights: between 16 and 64 on the log scale.
        const QPointF at = *plot->Place(lights, plot->SolutionPoint()->y());
        const double share = (at.x() - plot->PlotArea().left()) / plot->PlotArea().width();
        QVERIFY(std::abs(share - std::log2(lights) / 10.0) < 1e-9);
        const QImage picture = plot->grab().toImage();
        QCOMPARE(picture.pixel(at.toPoint()) & 0xFFFFFFu,
                 hv::ErrorCurvePlot::kSolutionColour & 0xFFFFFFu);
    }
    meter.window.findChild<hv::AnalysisWindow*>()->close();
}

// The preview is the map's side once and the lights' side for every solution; it changes with
// the solution, and without a solution it says so.
void AnalysisFidelityTest::PreviewFollowsTheSolution() {
    MeterFixture meter(AtOnce());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    hv::FidelityPanel* panel = meter.OpenPanel();
    meter.Change(Row(2));
    QTRY_VERIFY(!panel->Busy() && !meter.tracker.Working());
    const QImage two = panel->Preview()->Picture();
    QCOMPARE(two.size(), QSize(4 * 16 + 40, 2 * 16 + 24));
    meter.Change(Row(9, 40.0));
    QTRY_VERIFY(!panel->Busy() && !meter.tracker.Working());
    QVERIFY(!panel->Preview()->Picture().isNull());
    QVERIFY(panel->Preview()->Picture() != two);
    QCOMPARE(meter.tracker.PreviewGeneration(), meter.tracker.Generation());
    meter.Change({});
    QTRY_VERIFY(!panel->Busy());
    QVERIFY(panel->Preview()->Picture().isNull());
    QCOMPARE(panel->Preview()->Placeholder(), QStringLiteral("No solution to preview."));
    meter.window.findChild<hv::AnalysisWindow*>()->close();
}

void AnalysisFidelityTest::DockedPlacementFitsTheScreen_data() {
    QTest::addColumn<QRect>("analysis");  // the analysis window's frame
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("frame");   // what the window system's frame adds to the height
    QTest::addColumn<QRect>("room");  // the screen's free area
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("height");
    const QRect screen(0, 0, 1440, 900);
    // A 1440 x 900 screen without a window manager: the main window in the middle, the analysis
    // window at its right, 291 pixels left under it.
    QTest::newRow("900 high, no frames")
        << QRect(1022, 231, 306, 378) << 470 << 0 << screen << QPoint(1022, 609) << 291;
    QTest::newRow("ample room") << QRect(1022, 0, 306, 378) << 470 << 0 << screen
                                << QPoint(1022, 378) << 470;
    QTest::newRow("just enough") << QRect(1022, 52, 306, 378) << 470 << 0 << screen
                                 << QPoint(1022, 430) << 470;
    QTest::newRow("with frames") << QRect(1018, 200, 314, 408) << 470 << 30 << screen
                                 << QPoint(1018, 608) << 262;
    QTest::newRow("a task bar") << QRect(1022, 231, 306, 378) << 470 << 0 << QRect(0, 0, 1440, 860)
                                << QPoint(1022, 609) << 251;
    QTest::newRow("a height the user chose")
        << QRect(1022, 0, 306, 378) << 300 << 0 << screen << QPoint(1022, 378) << 300;
    // Less room than the least height: up over the analysis window's foot, on the screen.
    QTest::newRow("too little room")
        << QRect(1022, 460, 306, 378) << 470 << 0 << screen << QPoint(1022, 680) << 220;
    QTest::newRow("screen lower than the window")
        << QRect(0, 0, 306, 378) << 470 << 0 << QRect(0, 0, 800, 120) << QPoint(0, 0) << 220;
}

void AnalysisFidelityTest::DockedPlacementFitsTheScreen() {
    QFETCH(QRect, analysis);
    QFETCH(int, wanted);
    QFETCH(int, frame);
    QFETCH(QRect, room);
    QFETCH(QPoint, position);
    QFETCH(int, height);
    const hv::PanelPlacement placement =
        hv::DockedPanelPlacement(analysis, wanted, 220, frame, room);
    QCOMPARE(placement.position, position);
    QCOMPARE(placement.height, height);
}

void AnalysisFidelityTest::PanelFitsUnderTheAnalysisWindow_data() {
    // Room on the screen under the analysis window, and whether the panel fits in it (at its
    // least height of 220 it goes up over the analysis window's foot instead).
    QTest::addColumn<int>("below");
    QTest::addColumn<bool>("under");
    QTest::newRow("short screen") << 250 << true;
    QTest::newRow("too short") << 60 << false;
}

// On a screen too short for its default height the panel stays on the screen, under the
// analysis window (whose buttons stay in sight), and its sections scroll: the spheres can be
// brought into view. Figures that arrive later do not make it grow.
void AnalysisFidelityTest::PanelFitsUnderTheAnalysisWindow() {
    QFETCH(int, below);
    QFETCH(bool, under);
    MeterFixture meter(AtOnce());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    hv::FidelityPanel* panel = meter.OpenPanel();
    QVERIFY(panel != nullptr && panel->isVisible());
    // The analysis window moved to leave `below` pixels under it: the panel follows.
    auto* analysis = meter.window.findChild<hv::AnalysisWindow*>();
    const QRect room = analysis->screen()->availableGeometry();
    analysis->move(room.left(), room.bottom() + 1 - analysis->frameGeometry().height() - below);
    QTRY_COMPARE(analysis->frameGeometry().bottom(), room.bottom() - below);
    meter.Change(Row(9, 40.0));
    QTRY_VERIFY(!panel->Busy() && !meter.tracker.Working());
    QVERIFY(panel->Text().startsWith(QStringLiteral("Diffuse error")));

    QTRY_COMPARE(panel->frameGeometry().bottom(), room.bottom());
    QCOMPARE(panel->frameGeometry().left(), analysis->frameGeometry().left());
    if (under)
        QCOMPARE(panel->frameGeometry().top(), analysis->frameGeometry().bottom() + 1);
    else
        QCOMPARE(panel->height(), 220);
    auto* scroller = panel->findChild<QScrollArea*>();
    QVERIFY(scroller != nullptr);
    QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
    scroller->ensureWidgetVisible(panel->Preview(), 0, 0);
    const QRect shown(panel->Preview()->mapTo(scroller->viewport(), QPoint(0, 0)),
                      panel->Preview()->size());
    QVERIFY2(scroller->viewport()->rect().contains(shown),
             qPrintable(QStringLiteral("%1 %2").arg(shown.top()).arg(shown.bottom())));

    // Given room, the sections take the window's height and nothing scrolls.
    panel->resize(panel->width(), 600);
    QTRY_COMPARE(scroller->verticalScrollBar()->maximum(), 0);
    analysis->close();
}

void AnalysisFidelityTest::StatusDetailShowsTheErrorAfterSamplerAndUndo() {
    MeterFixture meter(AtOnce());
    hv::MainWindow& window = meter.window;
    window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    QCOMPARE(DetailTextInk(window), 0);
    meter.fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{64.0, 0.0});
    Item(window, "mnuVarianceMinimisation")->trigger();
    QTRY_VERIFY(!meter.tracker.Working() && meter.tracker.Latest()->lights == 64);
    const double sampledError = meter.tracker.Latest()->figures.diffuseError;
    const QString sampled = hv::StatusFigureText(sampledError);
    QCOMPARE(window.StandingDetail(), sampled);
    QVERIFY(DetailTextInk(window) > 0);

    meter.fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{4.0, 0.0});
    Item(window, "mnuMedianCut")->trigger();
    QTRY_VERIFY(!meter.tracker.Working() && meter.tracker.Latest()->lights == 4);
    QVERIFY(window.StandingDetail() != sampled);

    Trigger(window, QStringLiteral("mnuSolutionUndo"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Changes to solution undone"));
    // The 64 lights again, as the undo level kept them: the figure is theirs.
    QTRY_VERIFY(!meter.tracker.Working() && meter.tracker.Latest()->lights == 64);
    QCOMPARE(window.StandingDetail(),
             hv::StatusFigureText(meter.tracker.Latest()->figures.diffuseError));
    QCOMPARE(meter.tracker.Latest()->generation, meter.tracker.Generation());
    QVERIFY(std::abs(meter.tracker.Latest()->figures.diffuseError - sampledError) < 1e-3);
    QVERIFY(DetailTextInk(window) > 0);

    // A step's progress takes the zone while it runs; the figure comes back after it.
    QStringList details;
    QObject::connect(&window, &hv::MainWindow::StatusShown,
                     [&details](const QString&, const QString& detail, int) { details << detail; });
    window.ShowStatus(QString(), QStringLiteral("Resizing image"), 40);
    meter.tracker.Follow();  // a figure arriving meanwhile waits
    QTRY_VERIFY(!meter.tracker.Working());
    QCOMPARE(details.last(), QStringLiteral("Resizing image"));
    window.ShowStatus(QStringLiteral("Done"), QString(), 1);
    QCOMPARE(details.mid(details.size() - 3),
             (QStringList{" ", window.StandingDetail(), QString()}));

    // No solution, no figure.
    meter.Change({});
    QCOMPARE(window.StandingDetail(), QString());
    QCOMPARE(DetailTextInk(window), 0);
}

void AnalysisFidelityTest::StatusFigureText_data() {
    QTest::addColumn<double>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("small") << 0.0052 << "Diffuse 0.52 %";
    QTest::newRow("zero") << 0.0 << "Diffuse 0.00 %";
    QTest::newRow("rounds up to ten") << 0.099996 << "Diffuse 10.0 %";
    QTest::newRow("tens") << 0.4567 << "Diffuse 45.7 %";
    QTest::newRow("over a hundred") << 1.2910 << "Diffuse 129 %";
}

// Every figure fits the detail zone's 94 pixels uncut.
void AnalysisFidelityTest::StatusFigureText() {
    QFETCH(double, error);
    QFETCH(QString, text);
    QCOMPARE(hv::StatusFigureText(error), text);
    const hv::StatusLine line;
    QVERIFY(
        !line.FitText(text, hv::StatusLine::kDetailLimit, true).endsWith(QStringLiteral("...")));
}

// "Reset preferences ..." turns automatic updates off (the default): the analysis window must show
// it, or the user waits for figures that never come. Turned on again, it catches up at once.
void AnalysisFidelityTest::ResetPreferencesShowsTheRealAutoUpdate() {
    MeterFixture meter(AtOnce());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    hv::FidelityPanel* panel = meter.OpenPanel();
    auto* analysis = meter.window.findChild<hv::AnalysisWindow*>();
    QVERIFY(analysis->AutoUpdateButton()->isChecked());
    QVERIFY(!analysis->UpdateButton()->isEnabled());
    {
        hv::PreferencesDialog dialog(meter.window.Document(), meter.window);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdRemovePreferencesFile"))->click();
    }
    QVERIFY(!meter.window.Settings().updateAnalysis);
    QVERIFY(!analysis->AutoUpdateButton()->isChecked());
    QVERIFY(analysis->UpdateButton()->isEnabled());

    // Off, as shown: a change leaves the figures as they were.
    meter.Change(Row(3));
    QTRY_VERIFY(!meter.tracker.Working());
    QVERIFY(!panel->Text().contains(QStringLiteral("3 lights")));
    // On again: the figures of the solution as it is now, and of every change after.
    analysis->AutoUpdateButton()->click();
    QVERIFY(meter.window.Settings().updateAnalysis);
    QTRY_VERIFY(panel->Text().contains(QStringLiteral("3 lights")));
    meter.Change(Row(5));
    QTRY_VERIFY(panel->Text().contains(QStringLiteral("5 lights")));
    analysis->close();
}

// Without "Auto-update" the tracker previews only the newest state; the panel asked for an older
// one must not promise "Computing..." for a picture that never comes.
void AnalysisFidelityTest::PreviewOfAnotherStateSaysSoWithoutAutoUpdate() {
    MeterFixture meter(AtOnce());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    meter.Change(Row(4));
    hv::FidelityPanel* panel = meter.OpenPanel();
    auto* analysis = meter.window.findChild<hv::AnalysisWindow*>();
    QTRY_VERIFY(!panel->Preview()->Picture().isNull());
    analysis->AutoUpdateButton()->click();  // off
    QVERIFY(!meter.window.Settings().updateAnalysis);

    // Another map (its preview must be made anew) and another solution.
    meter.window.Buffer().SetRadiance(SkyWithSun(0.3f, 2000.0f));
    meter.Change(Row(6));
    QTRY_VERIFY(!meter.tracker.Working() && !meter.tracker.PreviewPicture().isNull());
    QVERIFY(meter.tracker.PreviewGeneration() > 0);
    QVERIFY(panel->Preview()->Picture().isNull());
    QCOMPARE(panel->Preview()->Placeholder(),
             QStringLiteral("Changed since the last update: press Update."));
    analysis->UpdateButton()->click();
    QTRY_VERIFY(!panel->Preview()->Picture().isNull());
    analysis->close();
}

void AnalysisFidelityTest::PlotAxisHoldsALargerSolution_data() {
    QTest::addColumn<double>("lights");
    QTest::addColumn<double>("most");  // the end of the lights' axis
    QTest::newRow("within the curve") << 700.0 << 1024.0;
    QTest::newRow("the curve's end") << 1024.0 << 1024.0;
    QTest::newRow("3,000 lights") << 3000.0 << 4096.0;
    QTest::newRow("the most a solution holds") << 32767.0 << 32768.0;
}

// A solution of more lights than the curve's 1,024 is drawn where it belongs on a longer axis,
// not at 1,024.
void AnalysisFidelityTest::PlotAxisHoldsALargerSolution() {
    QFETCH(double, lights);
    QFETCH(double, most);
    hv::ErrorCurvePlot plot;
    plot.resize(300, 190);
    std::vector<hv::ErrorCurvePoint> curve;
    for (const int count : hv::ErrorCurveCounts())
        curve.push_back({count, 0.1 / count, 0.08 / count, 0.2 / count, 0.15 / count});
    plot.SetCurve(curve);
    plot.SetSolutionPoint(QPointF(lights, 0.01));
    QCOMPARE(plot.MostLights(), most);
    const QRectF area = plot.PlotArea();
    const double share = (plot.Place(lights, 0.01)->x() - area.left()) / area.width();
    QVERIFY(std::abs(share - std::log2(lights) / std::log2(most)) < 1e-9);
    const double curveEnd = (plot.Place(1024, 0.01)->x() - area.left()) / area.width();
    QVERIFY(std::abs(curveEnd - 10.0 / std::log2(most)) < 1e-9);
    const QImage picture = plot.grab().toImage();
    QVERIFY(!picture.isNull());
}

void AnalysisFidelityTest::FiguresKeepOneFormat_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("energy");
    QTest::addColumn<QString>("scaleText");
    QTest::addColumn<QString>("energyText");
    QTest::newRow("scale one, small map") << 1.0 << 12.5678 << "at scale 1.000"
                                          << "12.57";
    QTest::newRow("bright map") << 0.375 << 14380.254 << "at scale 0.375"
                                << "14380.25";
    QTest::newRow("very bright map") << 1.02 << 3.5e7 << "at scale 1.020"
                                     << "35000000.00";
    QTest::newRow("dim map") << 2.5 << 0.001234 << "at scale 2.500"
                             << "0.00123";
}

// The figures read alike whatever their size: three decimals for every scale, two for every
// energy, never an exponent.
void AnalysisFidelityTest::FiguresKeepOneFormat() {
    QFETCH(double, scale);
    QFETCH(double, energy);
    QFETCH(QString, scaleText);
    QFETCH(QString, energyText);
    hv::FidelityReading reading;
    reading.hasMap = reading.hasSolution = true;
    reading.lights = 64;
    reading.figures.diffuseScale = scale;
    reading.figures.glossyScale = scale;
    reading.lightsEnergy = energy;
    reading.mapEnergy = energy;
    QStringList lines;
    for (const std::string& line : hv::ReadingLines(reading))
        lines << QString::fromStdString(line);
    const QString text = lines.join('\n');
    QCOMPARE(text.count(scaleText), 2);
    QVERIFY2(lines.last() == QStringLiteral("Total energy %1 (map %1)").arg(energyText),
             qPrintable(lines.last()));
    QVERIFY(!text.contains(QStringLiteral("e+")) && !text.contains(QStringLiteral("e-")));
}

void AnalysisFidelityTest::FiguresNeverWrap_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    QTest::newRow("wide") << 2000 << false;
    QTest::newRow("narrow") << 80 << true;
}

// A line of figures stands whole on one line where it fits; where it does not it is cut with an
// ellipsis at its end, never wrapped between a figure and its unit, and the tooltip holds the
// whole text. At the Lighting fidelity window's default width nothing is cut.
void AnalysisFidelityTest::FiguresNeverWrap() {
    QFETCH(int, width);
    QFETCH(bool, cut);
    const QString whole = QStringLiteral(
        "Diffuse error 0.31 % (0.30 % at scale 0.998)\nGlossy error 4.42 % (4.40 % at scale "
        "0.991)\nTotal energy 14380.25 (map 14380.25)");
    hv::FigureLines figures(QStringLiteral("What the figures mean"));
    figures.SetLines(whole);
    figures.show();
    figures.resize(width, figures.heightForWidth(width));
    QApplication::processEvents();
    const QStringList shown = figures.text().split('\n');
    const QFontMetrics metrics(figures.font());
    for (const QString& line : shown) {
        QVERIFY2(metrics.horizontalAdvance(line) <= figures.contentsRect().width(),
                 qPrintable(line));
        // Whole, or cut at its end: never a figure apart from its unit.
        QVERIFY2(whole.contains(line.trimmed()) || line.endsWith(QChar(0x2026)), qPrintable(line));
        QVERIFY(!line.trimmed().startsWith(QLatin1Char('%')));
    }
    QCOMPARE(shown.size() > 3, width < figures.sizeHint().width());
    QCOMPARE(figures.Cut(), cut);
    QCOMPARE(figures.Lines(), whole);
    QCOMPARE(figures.toolTip().startsWith(whole), cut);
    QVERIFY(figures.toolTip().endsWith(QStringLiteral("What the figures mean")));
    QVERIFY(figures.minimumSizeHint().width() < figures.sizeHint().width());

    // The window at its default width shows every line of its figures whole.
    MeterFixture meter(AtOnce());
    meter.window.Buffer().SetRadiance(SkyWithSun(0.2f, 4000.0f));
    hv::FidelityPanel* panel = meter.OpenPanel();
    QVERIFY(panel != nullptr);
    meter.Change(Row(9, 40.0));
    QTRY_VERIFY(!panel->Busy() && !meter.tracker.Working());
    QVERIFY2(!panel->Figures()->Cut(), qPrintable(panel->Figures()->text()));
    QVERIFY(panel->Figures()->height() >=
            panel->Figures()->heightForWidth(panel->Figures()->width()));
    meter.window.findChild<hv::AnalysisWindow*>()->close();
}

QTEST_MAIN(AnalysisFidelityTest)
#include "analysis_fidelity_test.moc"
