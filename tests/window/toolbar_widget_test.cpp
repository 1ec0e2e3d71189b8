// The toolbars under the mouse: tooltips, the pressed frame, folding and the released button.

#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "window/toolbars/folded_strip.h"
#include "window/toolbars/toolbar_widget.h"
#include "window_test_support.h"

using hv::ToolbarKind;
using hv::ToolbarWidget;
using hv::testing::QuietSettings;
using hv::testing::WindowFixture;

Q_DECLARE_METATYPE(hv::ToolbarKind)

namespace {

// Width of the widget's border; drawing-area point (x, y) is widget point (x + 2, y + 2).
constexpr int kBorder = 2;

/// A widget position for a point of the drawing area.
QPoint At(int x, int y) {
    return QPoint(x + kBorder, y + kBorder);
}

QImage Artwork(ToolbarKind kind) {
    // Any kind other than the first two gets the Solution artwork.
    const char* name = kind == ToolbarKind::FileDisplay      ? "ToolbarFileDisplay.png"
                       : kind == ToolbarKind::FiltersEffects ? "ToolbarFiltersEffects.png"
                                                             : "ToolbarSolution.png";
    const std::filesystem::path file = hv::testing::ProgramDir() / "Artwork" / name;
    // A missing file gives a null QImage, not an error.
    return QImage(QString::fromStdString(file.string()));
}

/// A toolbar of its own, outside the main window, so that no button command runs.
std::unique_ptr<ToolbarWidget> LoneToolbar(ToolbarKind kind) {
    // Owned by the returned unique_ptr and given no parent widget.
    auto toolbar = std::make_unique<ToolbarWidget>(kind);
    // This is the unfolded size; FoldedStripShowsThatItUnfolds folds the toolbar by setting the
    // height to 10.
    toolbar->resize(604, 52);
    toolbar->SetPicture(Artwork(kind));
    return toolbar;
}

QColor PixelAt(const ToolbarWidget& toolbar, int x, int y) {
    // Reads the widget's own picture in drawing-area coordinates, so no border offset is added
    // here.
    return QColor(toolbar.Picture().pixel(x, y));
}

/// Whether the frame of drawing-area columns first-last is drawn: dark top and left edges,
/// light right edge (the bottom edge lies below the picture).
bool FrameShown(const ToolbarWidget& toolbar, int first, int last) {
    // Seven pixels are checked: the top edge at row 9 in the first and middle columns, the left
    // edge at rows 9, 30 and 47, and the right edge at rows 9, 10 and 47. For columns 1 to 47 the
    // middle column is 24. Row 9 of the last column must be light, so the right edge lies over the
    // top edge at that corner.
    const QColor dark = ToolbarWidget::HighlightDark();
    const QColor light = ToolbarWidget::HighlightLight();
    const int middle = (first + last) / 2;
    return PixelAt(toolbar, first, 9) == dark && PixelAt(toolbar, middle, 9) == dark &&
           PixelAt(toolbar, first, 30) == dark && PixelAt(toolbar, first, 47) == dark &&
           PixelAt(toolbar, last, 10) == light && PixelAt(toolbar, last, 47) == light &&
           PixelAt(toolbar, last, 9) == light;
}

/// The picture without any frame: the artwork, pixel for pixel.
bool BareArtwork(const ToolbarWidget& toolbar, const QImage& artwork) {
    // Both sides are converted to RGB32 so a difference of format or alpha cannot fail the match,
    // while a single leftover frame pixel does.
    return toolbar.Picture().convertToFormat(QImage::Format_RGB32) ==
           artwork.convertToFormat(QImage::Format_RGB32);
}

void HoverAt(QWidget* widget, QPoint position) {
    // Sent straight to the widget with no button held, as a plain hover that must set a tooltip
    // and draw nothing.
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

}  // namespace

class ToolbarWidgetTest : public QObject {
    Q_OBJECT
  private slots:
    void HoverSetsTheTooltip_data();
    void HoverSetsTheTooltip();
    void PressDrawsTheFrameOfThePressRange();
    void PressesThatDrawNothing_data();
    void PressesThatDrawNothing();
    void LeftDragMovesTheFrame();
    void RightDragLeavesTheFrame();
    void ReleaseReportsTheButton_data();
    void ReleaseReportsTheButton();
    void SolutionReleaseRequestsTheStopFirst();
    void FoldStripFoldsAndUnfolds();
    void FoldedStripShowsThatItUnfolds_data();
    void FoldedStripShowsThatItUnfolds();
};

void ToolbarWidgetTest::HoverSetsTheTooltip_data() {
    QTest::addColumn<ToolbarKind>("kind");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("tooltip");
    const auto fd = ToolbarKind::FileDisplay;
    const auto fe = ToolbarKind::FiltersEffects;
    const auto sc = ToolbarKind::Solution;
    QTest::newRow("repulsion") << sc << QPoint(320, 30) << "Repulsion simulation";
    // Column 342 gives convergion's tooltip even though a press there finds no button.
    QTest::newRow("convergion reaches further left")
        << sc << QPoint(342, 30) << "Convergion simulation";
    // Row 3 lies in the fold strip above the buttons.
    QTest::newRow("fold strip") << sc << QPoint(320, 3) << "Fold | Unfold toolbar";
    QTest::newRow("gap") << fd << QPoint(48, 30) << "";
    QTest::newRow("spaced filter text") << fe << QPoint(20, 30) << " Gaussian blur [auto|custom] ";
    QTest::newRow("degree sign") << fd << QPoint(470, 30) << "180° environment";
}

void ToolbarWidgetTest::HoverSetsTheTooltip() {
    QFETCH(ToolbarKind, kind);
    QFETCH(QPoint, at);
    QFETCH(QString, tooltip);
    auto toolbar = LoneToolbar(kind);
    // A stale tooltip is set first, so an expected empty tooltip proves the hover replaced it.
    toolbar->setToolTip(QStringLiteral("stale"));
    HoverAt(toolbar.get(), At(at.x(), at.y()));
    QCOMPARE(toolbar->toolTip(), tooltip);
    // A hover alone draws no frame.
    QVERIFY(!toolbar->HasDrawings());
}

void ToolbarWidgetTest::PressDrawsTheFrameOfThePressRange() {
    // On Filters/Effects x = 50 lies in the blur button's press range, outside every release
    // range: the frame shows, the release runs nothing.
    auto toolbar = LoneToolbar(ToolbarKind::FiltersEffects);
    const QImage artwork = toolbar->Picture();
    QSignalSpy released(toolbar.get(), &ToolbarWidget::ButtonReleased);
    QSignalSpy pressed(toolbar.get(), &ToolbarWidget::ButtonPressed);

    QTest::mousePress(toolbar.get(), Qt::LeftButton, {}, At(50, 20));
    QVERIFY(FrameShown(*toolbar, 1, 47));
    QCOMPARE(pressed.count(), 1);
    // The second argument of ButtonPressed is the button number, which is 1 for blur here.
    QCOMPARE(pressed.at(0).at(1).toInt(), 1);

    QTest::mouseRelease(toolbar.get(), Qt::LeftButton, {}, At(50, 20));
    QVERIFY(BareArtwork(*toolbar, artwork));
    QCOMPARE(released.count(), 1);
    // The release is still reported, with 0 standing for no button.
    QCOMPARE(released.at(0).at(1).toInt(), 0);
}

void ToolbarWidgetTest::PressesThatDrawNothing_data() {
    QTest::addColumn<ToolbarKind>("kind");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("middle button on File/Display")
        << ToolbarKind::FileDisplay << int(Qt::MiddleButton) << QPoint(20, 20);
    QTest::newRow("middle button on Filters/Effects")
        << ToolbarKind::FiltersEffects << int(Qt::MiddleButton) << QPoint(20, 20);
    QTest::newRow("fold strip") << ToolbarKind::Solution << int(Qt::LeftButton) << QPoint(20, 8);
    // On Solution, column 342 answers tooltips only, so a press there draws no frame.
    QTest::newRow("gap") << ToolbarKind::Solution << int(Qt::LeftButton) << QPoint(342, 20);
}

void ToolbarWidgetTest::PressesThatDrawNothing() {
    QFETCH(ToolbarKind, kind);
    QFETCH(int, mouseButton);
    QFETCH(QPoint, at);
    auto toolbar = LoneToolbar(kind);
    QSignalSpy pressed(toolbar.get(), &ToolbarWidget::ButtonPressed);
    QTest::mousePress(toolbar.get(), Qt::MouseButton(mouseButton), {}, At(at.x(), at.y()));
    QVERIFY(!toolbar->HasDrawings());
    QCOMPARE(pressed.count(), 0);
    // The release only ends the press; nothing is checked after it.
    QTest::mouseRelease(toolbar.get(), Qt::MouseButton(mouseButton), {}, At(at.x(), at.y()));
}

void ToolbarWidgetTest::LeftDragMovesTheFrame() {
    auto toolbar = LoneToolbar(ToolbarKind::FiltersEffects);
    const QImage artwork = toolbar->Picture();
    // Column 20 lies in the blur button, whose frame spans columns 1 to 47.
    QTest::mousePress(toolbar.get(), Qt::LeftButton, {}, At(20, 20));
    QVERIFY(FrameShown(*toolbar, 1, 47));

    // Over wind's drag range (wider than its release range): the blur frame goes, wind's comes.
    QTest::mouseMove(toolbar.get(), At(93, 20));
    QVERIFY(FrameShown(*toolbar, 51, 90));
    // Once the frame moves, the old frame's pixels are back to the artwork.
    QVERIFY(PixelAt(*toolbar, 1, 30) == QColor(artwork.pixel(1, 30)));
    QVERIFY(BareArtwork(*toolbar, artwork) == false);

    // Row 40 at column 320 lies in the button whose frame spans columns 299 to 337.
    QTest::mouseMove(toolbar.get(), At(320, 40));
    QVERIFY(FrameShown(*toolbar, 299, 337));
    QVERIFY(PixelAt(*toolbar, 51, 30) == QColor(artwork.pixel(51, 30)));

    // A gap and the fold strip show no frame at all.
    QTest::mouseMove(toolbar.get(), At(98, 20));
    QVERIFY(BareArtwork(*toolbar, artwork));
    // Row 5 lies in the fold strip.
    QTest::mouseMove(toolbar.get(), At(320, 5));
    QVERIFY(BareArtwork(*toolbar, artwork));

    QTest::mouseMove(toolbar.get(), At(560, 20));
    QVERIFY(FrameShown(*toolbar, 557, 595));
    // Releasing removes the last frame and leaves the artwork untouched.
    QTest::mouseRelease(toolbar.get(), Qt::LeftButton, {}, At(560, 20));
    QVERIFY(BareArtwork(*toolbar, artwork));
}

void ToolbarWidgetTest::RightDragLeavesTheFrame() {
    auto toolbar = LoneToolbar(ToolbarKind::FileDisplay);
    QTest::mousePress(toolbar.get(), Qt::RightButton, {}, At(20, 20));
    // During a right-button drag the frame stays on the pressed button and does not follow the
    // pointer.
    QTest::mouseMove(toolbar.get(), At(120, 20));
    QVERIFY(FrameShown(*toolbar, 2, 44));
    QVERIFY(!FrameShown(*toolbar, 101, 142));
    QTest::mouseRelease(toolbar.get(), Qt::RightButton, {}, At(120, 20));
    // After the release nothing is drawn.
    QVERIFY(!toolbar->HasDrawings());
}

void ToolbarWidgetTest::ReleaseReportsTheButton_data() {
    QTest::addColumn<ToolbarKind>("kind");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("button");  // -1: no report at all

    const auto fd = ToolbarKind::FileDisplay;
    const auto fe = ToolbarKind::FiltersEffects;
    const auto sc = ToolbarKind::Solution;
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    const int middle = Qt::MiddleButton;
    // Each row presses and releases at its own points, and only left-button rows move the pointer
    // in between.
    QTest::newRow("file: import") << fd << left << QPoint(20, 20) << QPoint(20, 20) << 1;
    QTest::newRow("file: right on copy/paste")
        << fd << right << QPoint(160, 20) << QPoint(160, 20) << 4;
    QTest::newRow("file: middle is reported")
        << fd << middle << QPoint(580, 20) << QPoint(580, 20) << 12;
    QTest::newRow("file: dragged to another button")
        << fd << left << QPoint(20, 20) << QPoint(120, 30) << 3;
    QTest::newRow("file: gap") << fd << left << QPoint(20, 20) << QPoint(47, 20) << 0;
    QTest::newRow("filters: 50 is outside every release range")
        << fe << left << QPoint(50, 20) << QPoint(50, 20) << 0;
    QTest::newRow("filters: right at 52 is wind")
        << fe << right << QPoint(52, 20) << QPoint(52, 20) << 2;
    QTest::newRow("filters: middle is ignored")
        << fe << middle << QPoint(20, 20) << QPoint(20, 20) << -1;
    QTest::newRow("filters: bottom row") << fe << left << QPoint(560, 47) << QPoint(560, 47) << 12;
    QTest::newRow("solution: below the toolbar picks by x")
        << sc << left << QPoint(20, 20) << QPoint(320, 200) << 7;
    QTest::newRow("solution: right edge")
        << sc << right << QPoint(600, 20) << QPoint(600, 20) << 12;
    QTest::newRow("solution: convergion's tooltip-only column")
        << sc << left << QPoint(360, 20) << QPoint(342, 20) << 0;
    QTest::newRow("solution: middle button")
        << sc << middle << QPoint(410, 20) << QPoint(410, 20) << 9;
    QTest::newRow("solution: left of the toolbar, below it")
        << sc << left << QPoint(20, 20) << QPoint(-40, 90) << 0;
    // A release above the drawing area is not reported at all.
    QTest::newRow("above the toolbar") << fd << left << QPoint(20, 20) << QPoint(20, -1) << -1;
    QTest::newRow("far above the toolbar")
        << sc << left << QPoint(20, 20) << QPoint(20, -300) << -1;
    QTest::newRow("fold strip") << fd << left << QPoint(20, 20) << QPoint(20, 8) << -1;
}

void ToolbarWidgetTest::ReleaseReportsTheButton() {
    QFETCH(ToolbarKind, kind);
    QFETCH(int, mouseButton);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, button);
    auto toolbar = LoneToolbar(kind);
    const QImage artwork = toolbar->Picture();
    QSignalSpy released(toolbar.get(), &ToolbarWidget::ButtonReleased);
    // The frame is off before the report goes out.
    bool frameOffWhenReported = false;
    QObject::connect(toolbar.get(), &ToolbarWidget::ButtonReleased, toolbar.get(),
                     [&] { frameOffWhenReported = !toolbar->HasDrawings(); });

    const auto mb = Qt::MouseButton(mouseButton);
    QTest::mousePress(toolbar.get(), mb, {}, At(pressAt.x(), pressAt.y()));
    // Only a left drag moves the frame, so only left-button rows move before the release; other
    // buttons release without a move.
    if (mb == Qt::LeftButton) {
        QTest::mouseMove(toolbar.get(), At(releaseAt.x(), releaseAt.y()));
    }
    QTest::mouseRelease(toolbar.get(), mb, {}, At(releaseAt.x(), releaseAt.y()));

    if (button < 0) {
        QCOMPARE(released.count(), 0);
    } else {
        QCOMPARE(released.count(), 1);
        // The signal carries the toolbar kind, the button number and the mouse button, in that
        // order.
        QCOMPARE(released.at(0).at(0).value<ToolbarKind>(), kind);
        QCOMPARE(released.at(0).at(1).toInt(), button);
        QCOMPARE(released.at(0).at(2).value<Qt::MouseButton>(), mb);
        QVERIFY(frameOffWhenReported);
    }
    // An ignored middle release on Filters/Effects leaves nothing to clear (no press frame).
    QVERIFY(BareArtwork(*toolbar, artwork));
}

void ToolbarWidgetTest::SolutionReleaseRequestsTheStopFirst() {
    QStringList order;
    auto solution = LoneToolbar(ToolbarKind::Solution);
    // Every release on the Solution toolbar asks for a stop before anything else, even where no
    // button is reported.
    QObject::connect(solution.get(), &ToolbarWidget::SimulationStopRequested, solution.get(),
                     [&] { order << "stop"; });
    QObject::connect(solution.get(), &ToolbarWidget::ButtonReleased, solution.get(),
                     [&] { order << "released"; });
    // Even above the toolbar, where no button is reported.
    QTest::mousePress(solution.get(), Qt::RightButton, {}, At(320, 20));
    QTest::mouseRelease(solution.get(), Qt::RightButton, {}, At(320, -10));
    QTest::mousePress(solution.get(), Qt::LeftButton, {}, At(320, 20));
    QTest::mouseRelease(solution.get(), Qt::LeftButton, {}, At(320, 20));
    // The right release above the toolbar gives only "stop", and the left release on button 7
    // gives "stop" and then "released".
    QCOMPARE(order, (QStringList{"stop", "stop", "released"}));

    // The other toolbars have no simulations to stop.
    auto files = LoneToolbar(ToolbarKind::FileDisplay);
    QSignalSpy stops(files.get(), &ToolbarWidget::SimulationStopRequested);
    QTest::mousePress(files.get(), Qt::LeftButton, {}, At(320, 20));
    QTest::mouseRelease(files.get(), Qt::LeftButton, {}, At(320, 20));
    QCOMPARE(stops.count(), 0);
}

void ToolbarWidgetTest::FoldStripFoldsAndUnfolds() {
    WindowFixture fixture;
    hv::AppSettings settings = QuietSettings();
    // Both lower toolbars start unfolded at 52 rows, written before Startup reads the settings.
    settings.feToolbarHeight = 52;
    settings.scToolbarHeight = 52;
    fixture.WriteSettings(settings);
    fixture.window->Startup();
    hv::MainWindow& window = *fixture.window;
    ToolbarWidget* solution = window.Toolbar(ToolbarKind::Solution);
    ToolbarWidget* filters = window.Toolbar(ToolbarKind::FiltersEffects);
    // Taken before folding, to measure how far the status bar moves.
    const int statusTop = window.findChild<QWidget*>("Statusbar")->geometry().top();

    // Released in the fold strip after a press on a button: folded, frame gone.
    QTest::mousePress(solution, Qt::RightButton, {}, At(560, 20));
    // Pressed on a button at row 20 and released in the fold strip at row 4.
    QTest::mouseRelease(solution, Qt::RightButton, {}, At(560, 4));
    QCOMPARE(solution->height(), 10);
    // The new height is also stored in the settings, as a std::int16_t.
    QCOMPARE(window.Settings().scToolbarHeight, std::int16_t{10});
    // 52 - 10 = 42, so the status bar rises by exactly the height the toolbar lost.
    QCOMPARE(window.findChild<QWidget*>("Statusbar")->geometry().top(), statusTop - 42);
    QVERIFY(!solution->HasDrawings());

    // A middle button is ignored altogether on Filters/Effects, not on the others.
    QTest::mouseClick(filters, Qt::MiddleButton, {}, At(300, 4));
    // On Filters/Effects the middle click leaves the toolbar unfolded at 52.
    QCOMPARE(filters->height(), 52);
    // On Solution a middle click in the fold strip unfolds the toolbar back to 52, and the status
    // bar returns to where it was.
    QTest::mouseClick(solution, Qt::MiddleButton, {}, At(300, 4));
    QCOMPARE(solution->height(), 52);
    QCOMPARE(window.Settings().scToolbarHeight, std::int16_t{52});
    QCOMPARE(window.findChild<QWidget*>("Statusbar")->geometry().top(), statusTop);
}

void ToolbarWidgetTest::FoldedStripShowsThatItUnfolds_data() {
    QTest::addColumn<ToolbarKind>("kind");
    QTest::newRow("File/Display") << ToolbarKind::FileDisplay;
    QTest::newRow("Filters/Effects") << ToolbarKind::FiltersEffects;
    QTest::newRow("Solution") << ToolbarKind::Solution;
}

void ToolbarWidgetTest::FoldedStripShowsThatItUnfolds() {
    QFETCH(ToolbarKind, kind);
    // Counts the pixels of the label's ink in the visible strip of a rendered toolbar.
    const auto inkInStrip = [](ToolbarWidget& toolbar) {
        // grab renders the widget as shown, border and painting included, so these are widget
        // coordinates: rows 2 to 7 and columns 2 to 299.
        const QImage shown = toolbar.grab().toImage();
        int ink = 0;
        for (int y = kBorder; y < 8; ++y) {
            for (int x = kBorder; x < 300; ++x) {
                // Only exact matches with the strip's ink colour count.
                ink += QColor(shown.pixel(x, y)) == hv::FoldedStripInk() ? 1 : 0;
            }
        }
        return ink;
    };
    std::unique_ptr<ToolbarWidget> toolbar = LoneToolbar(kind);
    QCOMPARE(inkInStrip(*toolbar), 0);  // unfolded: the bare artwork
    // A height of 10 rows is the folded size.
    toolbar->resize(604, 10);
    // An arrow and the toolbar's name, not a bare 10-px strip a new user takes for a border.
    QVERIFY2(inkInStrip(*toolbar) > 40, qPrintable(QString::number(inkInStrip(*toolbar))));
    QVERIFY(hv::FoldedStripName(kind).endsWith(QStringLiteral("toolbar")));
    // What was drawn over the strip is painting only: the toolbar's picture is its artwork.
    QCOMPARE(toolbar->Picture(), Artwork(kind));
}

// QTEST_MAIN is used here because widgets need an application object.
QTEST_MAIN(ToolbarWidgetTest)
#include "toolbar_widget_test.moc"
