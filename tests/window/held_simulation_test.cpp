// The Solution toolbar's simulations that run while their button is held down.

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "window/main/status_line.h"
#include "window/toolbars/held_simulation.h"
#include "window/toolbars/toolbar_widget.h"
#include "window_test_support.h"

using hv::HeldSimulation;
using hv::MainWindow;
using hv::Solution;
using hv::ToolbarKind;
using hv::ToolbarWidget;
using hv::testing::QuietSettings;
using hv::testing::WindowFixture;

namespace {

constexpr int kBorder = 2;
/// A press far beyond this many passes means the release never got through.
constexpr int kRunaway = 500;

QPoint At(int x, int y) {
    return QPoint(x + kBorder, y + kBorder);
}

/// The drawing-area column in the middle of Solution button `button`'s press range.
int MiddleOf(int button) {
    const hv::PixelRange range =
        hv::ToolbarButtons::For(ToolbarKind::Solution).Button(button).pressRange;
    return (range.first + range.last) / 2;
}

/// Samples crowded around the middle of the image, one of them locked.
Solution CrowdedSolution() {
    Solution solution;
    for (int i = 0; i < 12; ++i) {
        solution.push_back({295.0 + (i % 4) * 3, 145.0 + (i / 4) * 3, i != 5});
    }
    return solution;
}

double SmallestDistance(const Solution& solution) {
    double smallest = 1e9;
    for (std::size_t j = 0; j < solution.size(); ++j) {
        for (std::size_t k = j + 1; k < solution.size(); ++k) {
            smallest = std::min(
                smallest, std::hypot(solution[j].x - solution[k].x, solution[j].y - solution[k].y));
        }
    }
    return smallest;
}

/// The message zone of the status line as it looks after the notice `text`.
QImage NoticePicture(const QString& text) {
    hv::StatusLine line;
    line.SetBackgroundColour(hv::kStatusPanelColour);
    line.ShowStatus(text, QString(), 1);
    return line.Picture().copy(0, 0, 385, line.Picture().height());
}

QImage MessageZone(const MainWindow& window) {
    const QImage& picture = window.StatusLinePicture().Picture();
    return picture.copy(0, 0, 385, picture.height());
}

/// A started main window with a heat diagram on and the samples hidden.
struct HeldFixture {
    WindowFixture fixture;
    MainWindow& window;
    ToolbarWidget& toolbar;
    HeldSimulation& held;

    HeldFixture()
        : window(Started(fixture)),
          toolbar(*window.Toolbar(ToolbarKind::Solution)),
          held(*window.findChild<HeldSimulation*>()) {
        hv::DisplayToggles toggles;
        toggles.heat = true;
        window.SetDisplaySettings(toggles);
    }

    static MainWindow& Started(WindowFixture& fixture) {
        hv::AppSettings settings = QuietSettings();
        settings.scToolbarHeight = 52;
        fixture.WriteSettings(settings);
        fixture.window->Startup();
        return *fixture.window;
    }

    /// Holds `button` down with `mouseButton` and lets go during the pass after `passes`; returns
    /// the passes the press ran.
    int Hold(int button, Qt::MouseButton mouseButton, int passes) {
        const QPoint at = At(MiddleOf(button), 25);
        int ran = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&held, &HeldSimulation::PassFinished, &held, [&](int n) {
                ran = n;
                if (n == passes) {
                    // Posted, so that it arrives as the next pass's redraw lets events run.
                    QTimer::singleShot(0, &toolbar, [this, mouseButton, at] {
                        QTest::mouseRelease(&toolbar, mouseButton, {}, at);
                    });
                } else if (n > kRunaway) {
                    window.SetStopSimulation(true);
                }
            });
        QTest::mousePress(&toolbar, mouseButton, {}, at);
        QObject::disconnect(counting);
        QCoreApplication::processEvents();
        return ran;
    }
};

}  // namespace

class HeldSimulationTest : public QObject {
    Q_OBJECT
  private slots:
    void RepulsionRunsUntilTheRelease();
    void EachButtonRunsItsSimulation_data();
    void EachButtonRunsItsSimulation();
    void PressWithoutSolutionShowsOnlyTheFrame();
    void SolutionTakenAwayMeanwhileEndsTheRun();
    void SecondMouseButtonStartsNoSecondRun();
    void QuitWhileHeldEndsTheRun();
    void ReleaseOverAKeyboardDialogEndsTheRun_data();
    void ReleaseOverAKeyboardDialogEndsTheRun();
};

void HeldSimulationTest::RepulsionRunsUntilTheRelease() {
    HeldFixture f;
    const Solution start = CrowdedSolution();
    f.window.SetSolution(start);
    f.window.StoreSolutionUndoLevel();  // as the sampler that made it would
    const long level = f.window.CurrentUndoLevel();
    const std::size_t files = hv::testing::FilesIn(f.fixture.data / "SolutionUndo").size();
    QSignalSpy released(&f.toolbar, &ToolbarWidget::ButtonReleased);

    QCOMPARE(f.Hold(7, Qt::LeftButton, 3), 4);  // the pass in progress at the release finishes

    const Solution end = f.window.GetSolution();
    QCOMPARE(end.size(), start.size());
    QVERIFY(SmallestDistance(end) > SmallestDistance(start) + 1);
    QCOMPARE(end[5], start[5]);  // locked
    QVERIFY(!f.held.IsRunning());
    QVERIFY(f.window.StopSimulation());
    QCOMPARE(f.window.CurrentUndoLevel(), level + 1);
    QCOMPARE(hv::testing::FilesIn(f.fixture.data / "SolutionUndo").size(), files + 1);
    QVERIFY(f.window.GetDisplaySettings().samples);
    QVERIFY(!f.window.GetDisplaySettings().heat);
    QCOMPARE(MessageZone(f.window), NoticePicture("Samples dispersed"));
    // The release still reports its button; the frame is gone.
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.at(0).at(1).toInt(), 7);
    QVERIFY(!f.toolbar.HasDrawings());
}

void HeldSimulationTest::EachButtonRunsItsSimulation_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QString>("closing");
    QTest::newRow("convergion") << 8 << int(Qt::LeftButton) << "Samples converged";
    QTest::newRow("noise, right button") << 9 << int(Qt::RightButton) << "Noise added to samples";
    QTest::newRow("brightness, middle button")
        << 10 << int(Qt::MiddleButton) << "Samples converged at hotspots";
}

void HeldSimulationTest::EachButtonRunsItsSimulation() {
    QFETCH(int, button);
    QFETCH(int, mouseButton);
    QFETCH(QString, closing);
    HeldFixture f;
    // Spread out so that convergion pulls the samples together; one sample off the image's
    // grid, which every simulation leaves fitted into the image.
    Solution start;
    for (int i = 0; i < 9; ++i) {
        start.push_back({200.0 + (i % 3) * 40, 100.0 + (i / 3) * 40, true});
    }
    f.window.SetSolution(start);
    const long level = f.window.CurrentUndoLevel();

    QCOMPARE(f.Hold(button, Qt::MouseButton(mouseButton), 2), 3);

    const Solution end = f.window.GetSolution();
    QCOMPARE(end.size(), start.size());
    if (button == 8) {
        QVERIFY(SmallestDistance(end) < SmallestDistance(start));
    }
    for (const hv::Sample& sample : end) {
        QVERIFY(sample.x >= 0 && sample.x <= 599 && sample.y >= 0 && sample.y <= 299);
    }
    QCOMPARE(f.window.CurrentUndoLevel(), level + 1);
    QVERIFY(f.window.GetDisplaySettings().samples);
    QCOMPARE(MessageZone(f.window), NoticePicture(closing));
}

void HeldSimulationTest::PressWithoutSolutionShowsOnlyTheFrame() {
    HeldFixture f;
    QVERIFY(f.window.GetSolution().empty());
    f.window.ShowStatus("Before", "", 1);
    const QImage status = MessageZone(f.window);
    const hv::DisplayToggles toggles = f.window.GetDisplaySettings();
    const long level = f.window.CurrentUndoLevel();
    QSignalSpy passes(&f.held, &HeldSimulation::PassFinished);

    QTest::mousePress(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(9), 25));
    QVERIFY(f.toolbar.HasDrawings());
    QCOMPARE(passes.count(), 0);
    QVERIFY(f.window.GetSolution().empty());
    QCOMPARE(f.window.CurrentUndoLevel(), level);
    QCOMPARE(f.window.GetDisplaySettings(), toggles);
    QCOMPARE(MessageZone(f.window), status);
    QTest::mouseRelease(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(9), 25));
    QVERIFY(!f.toolbar.HasDrawings());
}

void HeldSimulationTest::SolutionTakenAwayMeanwhileEndsTheRun() {
    // A command run while the button is held (a key, say) clears the solution: the run ends
    // without waiting for the release and adds no level of its own.
    HeldFixture f;
    f.window.SetSolution(CrowdedSolution());
    const long level = f.window.CurrentUndoLevel();
    QObject::connect(&f.held, &HeldSimulation::PassFinished, &f.held, [&](int n) {
        if (n == 2) {
            f.window.SetSolution({});
        } else if (n > kRunaway) {
            f.window.SetStopSimulation(true);
        }
    });
    QSignalSpy passes(&f.held, &HeldSimulation::PassFinished);
    QTest::mousePress(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(9), 25));
    QCOMPARE(passes.count(), 2);
    QVERIFY(!f.held.IsRunning());
    QCOMPARE(f.window.CurrentUndoLevel(), level);
    QTest::mouseRelease(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(9), 25));
}

void HeldSimulationTest::SecondMouseButtonStartsNoSecondRun() {
    HeldFixture f;
    f.window.SetSolution(CrowdedSolution());
    const long level = f.window.CurrentUndoLevel();
    QSignalSpy released(&f.toolbar, &ToolbarWidget::ButtonReleased);
    int nestedPasses = -1;
    QObject::connect(&f.held, &HeldSimulation::PassFinished, &f.held, [&](int n) {
        if (n == 1) {
            // The right button goes down over convergion while the left one holds repulsion.
            QTimer::singleShot(0, &f.toolbar, [&] {
                QSignalSpy nested(&f.held, &HeldSimulation::PassFinished);
                QTest::mousePress(&f.toolbar, Qt::RightButton, {}, At(MiddleOf(8), 25));
                nestedPasses = int(nested.count());
                QTest::mouseRelease(&f.toolbar, Qt::RightButton, {}, At(MiddleOf(8), 25));
            });
        } else if (n > kRunaway) {
            f.window.SetStopSimulation(true);
        }
    });
    QTest::mousePress(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(7), 25));
    QCOMPARE(nestedPasses, 0);
    QCOMPARE(f.window.CurrentUndoLevel(), level + 1);
    QTest::mouseRelease(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(7), 25));
    QCOMPARE(f.window.CurrentUndoLevel(), level + 1);
    QCOMPARE(released.count(), 2);
}

void HeldSimulationTest::QuitWhileHeldEndsTheRun() {
    // Ctrl+Q while the button is held: the window goes away, so the release never reaches the
    // toolbar. The run must end by itself and leave nothing behind the shutdown.
    HeldFixture f;
    f.window.SetSolution(CrowdedSolution());
    int passes = 0;
    QObject::connect(&f.held, &HeldSimulation::PassFinished, &f.held, [&](int n) {
        passes = n;
        if (n == 2) {
            QTimer::singleShot(0, &f.window, [&] {
                hv::testing::PressKey(f.window, Qt::Key_Q, Qt::ControlModifier);
            });
        } else if (n > kRunaway) {
            f.window.SetStopSimulation(true);
        }
    });
    QTest::mousePress(&f.toolbar, Qt::LeftButton, {}, At(MiddleOf(7), 25));
    QVERIFY(!f.window.isVisible());
    QCOMPARE(passes, 3);
    QVERIFY(!f.held.IsRunning());
    // The shutdown emptied the undo store; the run stored no level after it.
    QCOMPARE(hv::testing::FilesIn(f.fixture.data / "SolutionUndo"), std::vector<std::string>());
}

void HeldSimulationTest::ReleaseOverAKeyboardDialogEndsTheRun_data() {
    QTest::addColumn<bool>("overTheDialog");
    // The release reaches the dialog, or the main window under it, which the dialog blocks:
    // then no widget gets it at all.
    QTest::newRow("over the dialog") << true;
    QTest::newRow("over the blocked main window") << false;
}

void HeldSimulationTest::ReleaseOverAKeyboardDialogEndsTheRun() {
    // Ctrl+O opens the preferences while the button is held, pressed as the window system
    // delivers it; the release does not come to the toolbar.
    QFETCH(bool, overTheDialog);
    HeldFixture f;
    f.window.SetSolution(CrowdedSolution());
    const long level = f.window.CurrentUndoLevel();
    QWindow* screenWindow = f.window.windowHandle();
    const QPoint at = f.toolbar.mapTo(&f.window, At(MiddleOf(7), 25));
    int passes = 0;
    bool dialogShown = false;
    QObject::connect(&f.held, &HeldSimulation::PassFinished, &f.held, [&](int n) {
        passes = n;
        if (n == 2) {
            QTimer::singleShot(0, &f.window, [&] {
                hv::testing::OnModalWindow([&](QWidget* modal) {
                    dialogShown = true;
                    if (overTheDialog) {
                        QTest::mouseRelease(modal, Qt::LeftButton, {}, QPoint(20, 20));
                    } else {
                        QTest::mouseRelease(screenWindow, Qt::LeftButton, {}, at);
                    }
                    modal->close();
                });
                hv::testing::PressKey(f.window, Qt::Key_O, Qt::ControlModifier);
            });
        } else if (n > kRunaway) {
            f.window.SetStopSimulation(true);
        }
    });
    QTest::mousePress(screenWindow, Qt::LeftButton, {}, at);
    QVERIFY(dialogShown);
    QCOMPARE(passes, 3);
    QVERIFY(!f.held.IsRunning());
    QCOMPARE(f.window.CurrentUndoLevel(), level + 1);
    QCOMPARE(MessageZone(f.window), NoticePicture("Samples dispersed"));
    // The frame of the held button went with the release.
    QVERIFY(!f.toolbar.HasDrawings());
}

QTEST_MAIN(HeldSimulationTest)
#include "held_simulation_test.moc"
