// What the status line shows while work runs and after it: the progress box rises with a long
// image load and clears when it is done, a held simulation counts its passes, and character
// keys and viewport edits leave a notice of what they did.

#include <QMouseEvent>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "imaging/image_buffer.h"
#include "window/main/status_line.h"
#include "window/main/viewport_widget.h"
#include "window/toolbars/held_simulation.h"
#include "window/widgets/window_geometry.h"
#include "window_test_support.h"

using hv::testing::StartedWindow;
using hv::testing::Trigger;

namespace {

using Action = std::function<void(hv::MainWindow&)>;

/// One drawing of the status line as an observer of the window saw it.
struct Drawing {
    // Main text of the drawing as sent with StatusShown; HeldSimulationCountsItsPasses compares
    // the last one with the closing notice.
    QString message;
    // Text of the detail zone; WithDetail picks drawings by an exact match on it, such as "Loading
    // image" or "Pass 2".
    QString detail;
    // Percent sent with the drawing; the import test expects it never to fall and to end at 100.
    int progress = 0;
    int barWidth = 0;  // ink pixels on a row of the progress box, frame excluded
};

/// Ink pixels on row 15 inside the progress box (x 499-597), below the percentage's digits:
/// the bar's width.
int BarWidth(const QImage& picture) {
    // Columns 499 to 597 are 99 pixels, so a full bar counts 99; this is why the import test
    // compares with std::min(progress, 99).
    int width = 0;
    for (int x = 499; x <= 597; ++x) {
        // Only the low 24 bits are compared, which drops the alpha byte of the QRgb so the colour
        // alone decides; the bool adds 0 or 1.
        width += (picture.pixel(x, 15) & 0xFFFFFFu) == (hv::kStatusInkColour & 0xFFFFFFu);
    }
    return width;
}

/// Records every drawing of the window's status line while alive.
struct StatusRecorder {
    std::vector<Drawing> drawings;
    // Kept so the destructor can cut the link; the lambda captures this, and without the
    // disconnect a later signal would reach a recorder that no longer exists.
    QMetaObject::Connection connection;

    // The slot runs inside the emission, so the bar is measured on the status picture as it is at
    // that moment, once per signal.
    explicit StatusRecorder(hv::MainWindow& window) {
        connection = QObject::connect(
            &window, &hv::MainWindow::StatusShown,
            [this, &window](const QString& message, const QString& detail, int progress) {
                drawings.push_back(
                    {message, detail, progress, BarWidth(window.StatusLinePicture().Picture())});
            });
    }
    ~StatusRecorder() { QObject::disconnect(connection); }

    // Copies every drawing whose detail equals the text exactly, in recorded order; the vector is
    // empty when none matches.
    std::vector<Drawing> WithDetail(const QString& detail) const {
        std::vector<Drawing> found;
        for (const Drawing& drawing : drawings) {
            if (drawing.detail == detail) {
                found.push_back(drawing);
            }
        }
        return found;
    }
};

/// A picture with colours changing across it, written as a PNG large enough to load in steps.
void WriteLargePicture(const std::filesystem::path& file) {
    // 2400 by 1200 pixels. Red is the column divided by 10 and green is the row divided by 5, so
    // the largest values, 2399/10 and 1199/5, are both 239 and never wrap in a byte.
    const int width = 2400;
    const int height = 1200;
    // Four bytes per pixel, 11,520,000 in all, and the product is taken in std::size_t.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::size_t pixel = i / 4;
        rgba[i] = static_cast<std::uint8_t>(pixel % static_cast<std::size_t>(width) / 10);
        rgba[i + 1] = static_cast<std::uint8_t>(pixel / static_cast<std::size_t>(width) / 5);
        rgba[i + 2] = 90;
        rgba[i + 3] = 255;
    }
    hv::ImageBuffer picture;
    picture.Assign(width, height, std::move(rgba), hv::kNoUndo);
    // On failure QVERIFY records the failure and returns from this helper only; the calling test
    // then goes on to its own checks.
    QVERIFY(picture.SaveToFile(file, hv::ImageFileType::Png).ok());
}

// Turns drawing-area coordinates into widget coordinates by shifting both axes by the control
// border.
QPoint OnViewport(int x, int y) {
    return {x + hv::kControlBorder, y + hv::kControlBorder};
}

void ShiftMove(hv::ViewportWidget& viewport, QPoint at) {
    const QPoint local = OnViewport(at.x(), at.y());
    // QTest::mouseMove takes no modifiers or held buttons, so this move is built by hand: no
    // button changes, the left button is held and Shift is down, as in the middle of a shift-drag.
    QMouseEvent move(QEvent::MouseMove, local, viewport.mapToGlobal(local), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(&viewport, &move);
}

/// Starts the window with samples shown, `solution` and `tool`.
void PrepareSamples(hv::MainWindow& window, const hv::Solution& solution, const char* tool) {
    window.SetSolution(solution);
    // Only the samples toggle is set; every other toggle keeps the default of DisplayToggles.
    hv::DisplayToggles toggles;
    toggles.samples = true;
    window.SetDisplaySettings(toggles);
    window.SetCurrentTool(tool);
    // A full redraw, so the viewport reflects the new solution, toggles and tool before any mouse
    // input is sent.
    window.RedrawViewport(hv::RedrawMode::Full());
    // An old notice that every edit must replace.
    window.ShowStatus(QStringLiteral("An older notice"), QString(), 1);
}

}  // namespace

// Lets std::function values sit in QTest data columns and come back through QFETCH.
Q_DECLARE_METATYPE(Action)

class StatusProgressTest : public QObject {
    Q_OBJECT
  private slots:
    // Each *_data slot fills the rows for the slot of the same name, which then runs once per row.
    void ImportShowsRisingProgressAndClears_data();
    void ImportShowsRisingProgressAndClears();
    void HeldSimulationCountsItsPasses();
    void CharacterKeysLeaveANotice_data();
    void CharacterKeysLeaveANotice();
    void ViewportEditsLeaveANotice_data();
    void ViewportEditsLeaveANotice();
};

void StatusProgressTest::ImportShowsRisingProgressAndClears_data() {
    QTest::addColumn<bool>("fullDome");
    QTest::addColumn<QString>("file");
    // An empty file name means a PNG written by WriteLargePicture; any other name is looked up
    // under the test data's envs folder.
    QTest::newRow("large PNG, full dome") << true << QString();
    QTest::newRow("large PNG, half dome") << false << QString();
    QTest::newRow("EXR, full dome") << true << QStringLiteral("studio.exr");
}

void StatusProgressTest::ImportShowsRisingProgressAndClears() {
    QFETCH(bool, fullDome);
    QFETCH(QString, file);
    auto fixture = StartedWindow(fullDome);
    hv::MainWindow& window = *fixture->window;
    std::filesystem::path path = fixture->data / "large.png";
    if (file.isEmpty()) {
        WriteLargePicture(path);
    } else {
        path = hv::testing::TestDataDir() / "envs" / file.toStdString();
    }
    // Queued before the import is triggered, so the path is waiting when the command asks for its
    // file.
    fixture->prompter.QueueFile(path);
    // Made after the picture is written and before the trigger, so only the import's own drawings
    // are recorded.
    StatusRecorder recorder(window);

    Trigger(window, QStringLiteral("mnuImport"));

    const std::vector<Drawing> steps = recorder.WithDetail(QStringLiteral("Loading image"));
    // At least 20 loading drawings are required, and below at least 15 of them must lie strictly
    // between 0 and 100, so progress comes in many steps rather than only at the start and the
    // end.
    QVERIFY(steps.size() >= 20);
    // Starts below 0 so that a first step at 0 passes the never-back check.
    int last = -1;
    int between = 0;
    // For example, a step at 42 must show 42 ink pixels on the row, while a step at 100 fills the
    // whole 99-pixel row.
    for (const Drawing& step : steps) {
        QVERIFY2(step.progress >= last, "the bar never goes back");
        last = step.progress;
        between += step.progress > 0 && step.progress < 100 ? 1 : 0;
        // The bar on the screen is as wide as the percent (the frame's column excluded).
        QCOMPARE(step.barWidth, std::min(step.progress, 99));
    }
    QVERIFY(between >= 15);
    QCOMPARE(last, 100);
    // A file with compression noise below 0 adds a note after the import's own words.
    QVERIFY2(window.LastNotice().startsWith(QStringLiteral("Image succesfully imported")),
             qPrintable(window.LastNotice()));
    // The full dome loads the picture at 300 rows and the half dome at 150.
    QCOMPARE(window.Buffer().Height(), fullDome ? 300 : 150);
    // Done: the box holds the frame alone, and the notice's 1-px bar.
    QCOMPARE(BarWidth(window.StatusLinePicture().Picture()), 1);
}

void StatusProgressTest::HeldSimulationCountsItsPasses() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.SetSolution({{100, 100, true}, {104, 100, true}, {300, 150, false}});
    auto& held = *window.findChild<hv::HeldSimulation*>();
    // The lambda runs inside the emission of PassFinished, so the stop is set while the third pass
    // is reported and Run stops at 3.
    QObject::connect(&held, &hv::HeldSimulation::PassFinished, &held, [&](int passes) {
        if (passes == 3) {
            window.SetStopSimulation(true);
        }
    });
    StatusRecorder recorder(window);

    // Run returns the number of passes made, which is 3 here because of the stop set above.
    QCOMPARE(held.Run(hv::SimulationKind::Disperse), 3);

    for (int pass = 1; pass <= 3; ++pass) {
        // Each pass count is drawn exactly once, none repeated or skipped.
        QCOMPARE(recorder.WithDetail(QStringLiteral("Pass %1").arg(pass)).size(), std::size_t(1));
    }
    QCOMPARE(window.LastNotice(), QStringLiteral("Samples dispersed"));
    QCOMPARE(recorder.drawings.back().message, QStringLiteral("Samples dispersed"));
    // The count has left the detail zone with the closing notice: a later drawing repainted it.
    const auto lastPass = std::find_if(
        recorder.drawings.rbegin(), recorder.drawings.rend(),
        [](const Drawing& drawing) { return drawing.detail.startsWith(QStringLiteral("Pass")); });
    // The reverse range runs from the newest drawing back to that last pass drawing, without
    // including it, so it holds only what was drawn after the count.
    QVERIFY(std::any_of(recorder.drawings.rbegin(), lastPass,
                        [](const Drawing& drawing) { return !drawing.detail.isEmpty(); }));
}

void StatusProgressTest::CharacterKeysLeaveANotice_data() {
    // A char column; QTest::keyClick with a char sends that character as the key's text.
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("notice");
    QTest::newRow("+") << '+' << "Intensity raised by 5%";
    QTest::newRow("-") << '-' << "Intensity lowered by 5%";
    QTest::newRow("3") << '3' << "Gaussian blur 27 applied";
    QTest::newRow(";") << ';' << "Gaussian blur 1331 applied";
    QTest::newRow("B") << 'B' << "Brightness raised by 10%";
    QTest::newRow("c") << 'c' << "Contrast lowered by 10%";
    QTest::newRow("R") << 'R' << "Red raised by 10%";
    QTest::newRow("g") << 'g' << "Green lowered by 10%";
    QTest::newRow("H") << 'H' << "Hue raised by 10";
    QTest::newRow("s") << 's' << "Saturation lowered by 10";
    // A key without an adjustment does nothing, and says nothing.
    QTest::newRow("x") << 'x' << "An older notice";
}

void StatusProgressTest::CharacterKeysLeaveANotice() {
    QFETCH(char, key);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Set first so that a key which shows nothing leaves exactly this text as the last notice, as
    // the "x" row expects.
    window.ShowStatus(QStringLiteral("An older notice"), QString(), 1);
    const int undos = window.Buffer().Undos();

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, key);

    QCOMPARE(window.LastNotice(), notice);
    // Each adjusting key adds exactly one undo level, and "x" adds none.
    QCOMPARE(window.Buffer().Undos(), undos + (key == 'x' ? 0 : 1));
}

void StatusProgressTest::ViewportEditsLeaveANotice_data() {
    QTest::addColumn<Action>("edit");
    QTest::addColumn<QString>("notice");
    // Returns a lambda that copies the button, the point and the modifiers, so the row is built
    // now and runs later on the window of its own run.
    const auto click = [](Qt::MouseButton button, QPoint at,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [=](hv::MainWindow& window) {
            QTest::mouseClick(window.Viewport(), button, modifiers, OnViewport(at.x(), at.y()));
        };
    };
    // Press and release happen at one point, (300, 150), near both samples, so the mouse button
    // alone decides between pinch and bulge.
    const auto stroke = [](Qt::MouseButton button) {
        return [=](hv::MainWindow& window) {
            PrepareSamples(window, {{320, 150, true}, {300, 175, true}}, "PinchBulge");
            QTest::mousePress(window.Viewport(), button, {}, OnViewport(300, 150));
            QTest::mouseRelease(window.Viewport(), button, {}, OnViewport(300, 150));
        };
    };
    QTest::newRow("add") << Action([=](hv::MainWindow& window) {
        PrepareSamples(window, {{100, 100, true}}, "AddDelete");
        click(Qt::LeftButton, {300, 200})(window);
    }) << "Sample added";
    QTest::newRow("remove") << Action([=](hv::MainWindow& window) {
        PrepareSamples(window, {{100, 100, true}}, "AddDelete");
        // The click is one pixel right of the sample at (100, 100) and still removes it.
        click(Qt::RightButton, {101, 100})(window);
    }) << "Sample removed";
    QTest::newRow("lock") << Action([=](hv::MainWindow& window) {
        PrepareSamples(window, {{100, 100, true}}, "Nothing");
        // A Control click with the tool "Nothing" locks the sample instead of adding one.
        click(Qt::LeftButton, {101, 100}, Qt::ControlModifier)(window);
    }) << "Sample locked";
    QTest::newRow("unlock rectangle") << Action([](hv::MainWindow& window) {
        // The unlocked sample at (60, 70) lies inside the rectangle dragged from (20, 20) to (100,
        // 100).
        PrepareSamples(window, {{60, 70, false}}, "AddDelete");
        QTest::mousePress(window.Viewport(), Qt::LeftButton, Qt::ShiftModifier, OnViewport(20, 20));
        // Between press and release the pointer moves with Shift and the left button held, so the
        // drag spans the rectangle.
        ShiftMove(*window.Viewport(), {100, 100});
        QTest::mouseRelease(window.Viewport(), Qt::LeftButton, Qt::ShiftModifier,
                            OnViewport(100, 100));
    }) << "Samples in the rectangle unlocked";
    QTest::newRow("pinch") << Action(stroke(Qt::RightButton)) << "Samples pinched";
    QTest::newRow("bulge") << Action(stroke(Qt::LeftButton)) << "Samples bulged";
}

// Every row gets a fresh window, so rows share no samples, tools or notices.
void StatusProgressTest::ViewportEditsLeaveANotice() {
    QFETCH(Action, edit);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;

    edit(window);

    QCOMPARE(window.LastNotice(), notice);
}

// QTEST_MAIN builds the application object these widgets need, and the .moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StatusProgressTest)
#include "status_progress_test.moc"
