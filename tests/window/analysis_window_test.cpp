// The lightdome analysis window: layout, what it shows of a solution, the reload after a redraw,
// and the main window's HideAnalysis flag while it is open and after it closes.

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QtTest>

#include "colour/analysis_colours.h"
#include "core/solution_analysis.h"
#include "display/render_primitives.h"
#include "window/analysis/analysis_window.h"
#include "window/widgets/picture_box.h"
#include "window_test_support.h"

namespace {

using hv::AnalysisWindow;

/// A started main window (placeholder image, no solution) with "Auto-update" as given.
struct AnalysisFixture : hv::testing::WindowFixture {
    explicit AnalysisFixture(bool autoUpdate = false) {
        hv::AppSettings settings = hv::testing::QuietSettings();
        settings.updateAnalysis = autoUpdate;
        WriteSettings(settings);
        window->Startup();
    }

    // Replaces the whole buffer with one flat 600 × 300 picture, so any set of samples averages to
    // exactly this colour; the channels are cast to bytes, so callers pass values in 0..255, as
    // QColor channels are.
    void FillImage(int red, int green, int blue) {
        window->Buffer() = hv::ImageBuffer::Filled(600, 300, static_cast<std::uint8_t>(red),
                                                   static_cast<std::uint8_t>(green),
                                                   static_cast<std::uint8_t>(blue));
    }

    // Returns nullptr when ShowAnalysisWindow leaves no AnalysisWindow child; called again while
    // one is open, it returns that same window, as SecondCallBringsTheOpenWindowForward checks.
    AnalysisWindow* Open() {
        hv::ShowAnalysisWindow(window->Document(), *window);
        return window->findChild<AnalysisWindow*>();
    }
};

// Reads three neighbouring boxes from `first`: by the layout checked in LayoutAndPlace, 0 gives
// the average's channels and 3 the contra's, so Texts(a, true, 3) reads HSL3, HSL4 and HSL5.
QStringList Texts(const AnalysisWindow& analysis, bool hsl, int first) {
    QStringList texts;
    for (int i = first; i < first + 3; ++i) {
        texts << (hsl ? analysis.HslBox(i) : analysis.RgbBox(i))->text();
    }
    return texts;
}

// Samples the centre of the label's own rendering, away from its edges, so one pixel stands for
// the swatch's fill colour.
QRgb SwatchPixel(QLabel* swatch) {
    return swatch->grab().toImage().pixel(swatch->width() / 2, swatch->height() / 2);
}

// Both constants carry full alpha because QImage::pixel returns ARGB, so they only match opaque
// pixels.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kGrid = 0xFFC8C8C8;

/// The no-data mark: white, with dotted black diagonals from the corners and no grid.
bool ShowsNoDataMark(const QImage& picture) {
    // A black corner with a white pixel beside it tells the dotted diagonal's start apart from a
    // grid line; the scan below gives up at the first grid-coloured pixel.
    if (picture.isNull() || picture.pixel(0, 0) != kBlack || picture.pixel(1, 0) != 0xFFFFFFFF) {
        return false;
    }
    int black = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == kGrid) {
                return false;
            }
            black += picture.pixel(x, y) == kBlack ? 1 : 0;
        }
    }
    return black > 250;  // two dotted diagonals of about 285 pixels each
}

}  // namespace

class AnalysisWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void LayoutAndPlace();
    void ShowsTheSolutionsColours_data();
    void ShowsTheSolutionsColours();
    void RedrawReloadsOnlyWithAutoUpdate_data();
    void RedrawReloadsOnlyWithAutoUpdate();
    void AutoUpdateButtonFollowsAndSetsTheSetting();
    void ClosingMarksTheWindowHidden_data();
    void ClosingMarksTheWindowHidden();
    void SecondCallBringsTheOpenWindowForward();
    void AnalyzeSolutionMenuItemOpensIt();
    void WithoutASolutionShowsNoDataAndUpdateChangesNothing();
};

// HideAnalysis is true before the window opens and false once it shows; the left edge is the main
// frame's right plus one because QRect::right is inclusive, so the two frames touch without
// overlapping.
void AnalysisWindowTest::LayoutAndPlace() {
    AnalysisFixture fixture;
    QVERIFY(fixture.window->HideAnalysis());
    AnalysisWindow* analysis = fixture.Open();
    QVERIFY(analysis != nullptr);
    QVERIFY(analysis->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(analysis->windowType(), Qt::Tool);
    QCOMPARE(analysis->windowTitle(), QStringLiteral("Lightdome analysis"));
    QCOMPARE(analysis->size(), QSize(306, 378));
    QCOMPARE(analysis->objectName(), QStringLiteral("Analysis"));
    // Beside the main window, tops level.
    QCOMPARE(analysis->frameGeometry().left(), fixture.window->frameGeometry().right() + 1);
    QCOMPARE(analysis->frameGeometry().top(), fixture.window->frameGeometry().top());

    auto* frame = analysis->findChild<QGroupBox*>();
    QVERIFY(frame != nullptr);
    QCOMPARE(frame->title(), QStringLiteral("Colour information"));
    QCOMPARE(frame->geometry(), QRect(0, 0, 305, 345));

    struct Control {
        QWidget* widget;
        const char* name;
        QRect geometry;
        const char* tip;
    };
    // Each control is checked for its name, for sitting directly in the group box, and for its
    // exact geometry and tooltip: the RGB and HSL boxes step 48 pixels across, and the contra trio
    // starts at x 160.
    const std::vector<Control> controls{
        {analysis->ColourSwatch(), "lblColour", {8, 24, 137, 25}, "Average colour"},
        {analysis->ContraSwatch(), "lblNegativecolour", {160, 24, 137, 25}, "Contra colour"},
        {analysis->RgbBox(0), "txtRGB0", {8, 56, 41, 19}, "Average red channel"},
        {analysis->RgbBox(1), "txtRGB1", {56, 56, 41, 19}, "Average green channel"},
        {analysis->RgbBox(2), "txtRGB2", {104, 56, 41, 19}, "Average blue channel"},
        {analysis->RgbBox(3), "txtRGB3", {160, 56, 41, 19}, "Contra red channel"},
        {analysis->RgbBox(4), "txtRGB4", {208, 56, 41, 19}, "Contra green channel"},
        {analysis->RgbBox(5), "txtRGB5", {256, 56, 41, 19}, "Contra blue channel"},
        {analysis->HslBox(0), "txtHSL0", {8, 80, 41, 19}, "Average hue channel"},
        {analysis->HslBox(1), "txtHSL1", {56, 80, 41, 19}, "Average saturation channel"},
        {analysis->HslBox(2), "txtHSL2", {104, 80, 41, 19}, "Average luminosity channel"},
        {analysis->HslBox(3), "txtHSL3", {160, 80, 41, 19}, "Contra hue channel"},
        {analysis->HslBox(4), "txtHSL4", {208, 80, 41, 19}, "Contra saturation channel"},
        {analysis->HslBox(5), "txtHSL5", {256, 80, 41, 19}, "Contra luminosity channel"},
        {analysis->LuminanceBox(), "picAddedLuminance", {8, 112, 289, 49}, "Total luminosity"},
        {analysis->HueHistogramBox(), "picHueHistogram", {8, 168, 289, 169}, "Hue histogram"},
    };
    for (const Control& control : controls) {
        QCOMPARE(control.widget->objectName(), QString::fromUtf8(control.name));
        QCOMPARE(control.widget->parentWidget(), frame);
        QCOMPARE(control.widget->geometry(), control.geometry);
        QCOMPARE(control.widget->toolTip(), QString::fromUtf8(control.tip));
    }
    // All twelve channel boxes are read-only, centred and read "0" while the fixture has no
    // solution.
    for (int i = 0; i < 6; ++i) {
        for (QLineEdit* box : {analysis->RgbBox(i), analysis->HslBox(i)}) {
            QVERIFY(box->isReadOnly());
            QCOMPARE(box->alignment(), Qt::AlignCenter);
            QCOMPARE(box->text(), QStringLiteral("0"));  // no solution yet
        }
    }
    QCOMPARE(analysis->AutoUpdateButton()->objectName(), QStringLiteral("chkAutoUpdate"));
    QCOMPARE(analysis->AutoUpdateButton()->text(), QStringLiteral("Auto-update"));
    QVERIFY(analysis->AutoUpdateButton()->isCheckable());
    QCOMPARE(analysis->AutoUpdateButton()->geometry(), QRect(0, 352, 97, 25));
    QCOMPARE(analysis->UpdateButton()->objectName(), QStringLiteral("cmdUpdate"));
    QCOMPARE(analysis->UpdateButton()->text(), QStringLiteral("Update"));
    QCOMPARE(analysis->UpdateButton()->geometry(), QRect(96, 352, 97, 25));
    QCOMPARE(analysis->OkButton()->objectName(), QStringLiteral("cmdOK"));
    QCOMPARE(analysis->OkButton()->text(), QStringLiteral("Ok"));
    QCOMPARE(analysis->OkButton()->geometry(), QRect(208, 352, 97, 25));
    QVERIFY(!fixture.window->HideAnalysis());
    analysis->close();
}

// Hue, saturation and luminosity read on a 0..240 scale: pure green is hue 80 (120° of 360), and a
// full colour shows saturation 240 and luminosity 120. In these rows the contra of a pure colour
// sits 120 hue steps away (green 80 to 200, blue 160 to 40), and grey, white and black are their
// own contra.
void AnalysisWindowTest::ShowsTheSolutionsColours_data() {
    QTest::addColumn<QColor>("image");
    QTest::addColumn<QStringList>("averageHsl");
    QTest::addColumn<QColor>("contra");
    QTest::addColumn<QStringList>("contraHsl");
    QTest::addColumn<int>("markerX");
    QTest::addColumn<int>("peakHue");  // -1: the no-data mark
    const QStringList noData;
    // Luminance bytes (Rec. 601): green 150, red 76, grey 128.
    QTest::newRow("green") << QColor(0, 255, 0) << QStringList{"80", "240", "120"}
                           << QColor(255, 0, 255) << QStringList{"200", "240", "120"} << 26 + 136
                           << 80;
    // The marker runs from x 26 for black to 258 for white; green's luminance of 150 lands at 26 +
    // 136, about 150/255 of that 232-pixel span.
    QTest::newRow("blue") << QColor(0, 0, 255) << QStringList{"160", "240", "120"}
                          << QColor(255, 255, 0) << QStringList{"40", "240", "120"} << 26 + 27
                          << 160;
    QTest::newRow("pure red has no hue here")
        << QColor(255, 0, 0) << QStringList{"0", "240", "120"} << QColor(0, 255, 255)
        << QStringList{"120", "240", "120"} << 26 + 69 << -1;
    QTest::newRow("grey") << QColor(128, 128, 128) << QStringList{"0", "0", "120"}
                          << QColor(128, 128, 128) << QStringList{"0", "0", "120"} << 26 + 116
                          << -1;
    QTest::newRow("white: marker at the right end")
        << QColor(255, 255, 255) << QStringList{"0", "0", "240"} << QColor(255, 255, 255)
        << QStringList{"0", "0", "240"} << 258 << -1;
    QTest::newRow("black: marker at the left end")
        << QColor(0, 0, 0) << QStringList{"0", "0", "0"} << QColor(0, 0, 0)
        << QStringList{"0", "0", "0"} << 26 << -1;
}

// The solution mixes a disabled sample, fractional coordinates and the corner pixel (599, 0); on a
// flat image all of them must still average to the image's own colour.
void AnalysisWindowTest::ShowsTheSolutionsColours() {
    QFETCH(QColor, image);
    QFETCH(QStringList, averageHsl);
    QFETCH(QColor, contra);
    QFETCH(QStringList, contraHsl);
    QFETCH(int, markerX);
    QFETCH(int, peakHue);
    AnalysisFixture fixture;
    fixture.FillImage(image.red(), image.green(), image.blue());
    QVERIFY(fixture.window->SetSolution({{100, 100, true}, {300.4, 149.6, false}, {599, 0, true}}));
    AnalysisWindow* analysis = fixture.Open();
    QVERIFY(analysis != nullptr);

    QCOMPARE(Texts(*analysis, false, 0),
             (QStringList{QString::number(image.red()), QString::number(image.green()),
                          QString::number(image.blue())}));
    QCOMPARE(Texts(*analysis, true, 0), averageHsl);
    QCOMPARE(Texts(*analysis, false, 3),
             (QStringList{QString::number(contra.red()), QString::number(contra.green()),
                          QString::number(contra.blue())}));
    QCOMPARE(Texts(*analysis, true, 3), contraHsl);
    QCOMPARE(SwatchPixel(analysis->ColourSwatch()), image.rgb());
    QCOMPARE(SwatchPixel(analysis->ContraSwatch()), contra.rgb());

    // The marker's colour at markerX but not five pixels to its left shows a thin mark at that
    // spot rather than a bar filled from the left edge.
    const QImage luminance = analysis->LuminanceBox()->Picture();
    QCOMPARE(luminance.pixel(markerX, hv::kLuminanceMarkerY), qRgb(190, 200, 230));
    QVERIFY(luminance.pixel(markerX - 5, hv::kLuminanceMarkerY) != qRgb(190, 200, 230));

    const QImage histogram = analysis->HueHistogramBox()->Picture();
    // The rows without a hue stop here, after checking the mark; the other rows go on to the grid,
    // the bar and the peak dot.
    if (peakHue < 0) {
        QVERIFY(ShowsNoDataMark(histogram));
        return;
    }
    QVERIFY(!ShowsNoDataMark(histogram));
    QCOMPARE(histogram.pixel(0, 0), kGrid);
    // Row 164 is near the foot of the histogram: black at the peak's column and white 21 columns
    // to its left confine the bump to fewer than 21 columns on that side.
    QCOMPARE(histogram.pixel(peakHue, 164), kBlack);  // the bar, up from the bottom
    QCOMPARE(histogram.pixel(peakHue - 21, 164), qRgb(255, 255, 255));  // beyond the bump
    // One peak, its dot in the peak's light tint on top of the highest bar.
    const QRgb tint = hv::ToQRgb(hv::PeakDotColour(static_cast<std::uint8_t>(peakHue)));
    // The dot sits 140 rows above row 163, on top of the highest bar; only green's tint is pinned
    // to an exact colour below.
    QCOMPARE(histogram.pixel(peakHue, 163 - 140), tint);
    if (peakHue == 80) {
        QCOMPARE(tint, qRgb(151, 231, 151));
    }
}

void AnalysisWindowTest::RedrawReloadsOnlyWithAutoUpdate_data() {
    QTest::addColumn<bool>("autoUpdate");
    QTest::newRow("auto-update on") << true;
    QTest::newRow("auto-update off") << false;
}

// The image is green except one blue pixel at (500, 200); the second solution samples only that
// pixel, so the average turning from green to blue shows that a reload happened.
void AnalysisWindowTest::RedrawReloadsOnlyWithAutoUpdate() {
    QFETCH(bool, autoUpdate);
    AnalysisFixture fixture(autoUpdate);
    fixture.FillImage(0, 255, 0);
    fixture.window->Buffer().SetPixel(500, 200, 0, 0, 255);
    QVERIFY(fixture.window->SetSolution({{100, 100, true}}));
    AnalysisWindow* analysis = fixture.Open();
    QCOMPARE(Texts(*analysis, false, 0), (QStringList{"0", "255", "0"}));
    // The Update button is enabled exactly when Auto-update is off, before any redraw.
    QCOMPARE(analysis->UpdateButton()->isEnabled(), !autoUpdate);

    QVERIFY(fixture.window->SetSolution({{500, 200, true}}));
    QVERIFY(fixture.window->RedrawViewport(hv::RedrawMode::Full()));
    const QStringList blue{"0", "0", "255"};
    // With Auto-update on, the full redraw alone reloads the window: the histogram's bar moves to
    // blue's hue 160, and the column at 85 is left white.
    if (autoUpdate) {
        QCOMPARE(Texts(*analysis, false, 0), blue);
        QCOMPARE(Texts(*analysis, true, 0), (QStringList{"160", "240", "120"}));
        QCOMPARE(analysis->HueHistogramBox()->Picture().pixel(160, 164), kBlack);
        QCOMPARE(analysis->HueHistogramBox()->Picture().pixel(85, 164), qRgb(255, 255, 255));
    } else {
        QCOMPARE(Texts(*analysis, false, 0), (QStringList{"0", "255", "0"}));
        QTest::mouseClick(analysis->UpdateButton(), Qt::LeftButton);
        QCOMPARE(Texts(*analysis, false, 0), blue);
    }
    analysis->close();
}

// Each click on Auto-update flips the button, Settings().updateAnalysis and the Update button's
// enabled state together.
void AnalysisWindowTest::AutoUpdateButtonFollowsAndSetsTheSetting() {
    AnalysisFixture fixture(true);
    AnalysisWindow* analysis = fixture.Open();
    QVERIFY(analysis->AutoUpdateButton()->isChecked());
    QVERIFY(!analysis->UpdateButton()->isEnabled());
    QTest::mouseClick(analysis->AutoUpdateButton(), Qt::LeftButton);
    QVERIFY(!analysis->AutoUpdateButton()->isChecked());
    QVERIFY(!fixture.window->Settings().updateAnalysis);
    QVERIFY(analysis->UpdateButton()->isEnabled());
    QTest::mouseClick(analysis->AutoUpdateButton(), Qt::LeftButton);
    QVERIFY(fixture.window->Settings().updateAnalysis);
    QVERIFY(!analysis->UpdateButton()->isEnabled());
    analysis->close();
}

void AnalysisWindowTest::ClosingMarksTheWindowHidden_data() {
    QTest::addColumn<bool>("byOk");
    QTest::newRow("Ok") << true;
    QTest::newRow("close box") << false;
}

void AnalysisWindowTest::ClosingMarksTheWindowHidden() {
    QFETCH(bool, byOk);
    AnalysisFixture fixture(true);
    fixture.FillImage(0, 255, 0);
    QVERIFY(fixture.window->SetSolution({{100, 100, true}}));
    // QPointer turns null once the window object is destroyed, so the QTRY below proves that
    // closing deletes the window, after HideAnalysis has already turned true.
    QPointer<AnalysisWindow> analysis = fixture.Open();
    QVERIFY(!fixture.window->HideAnalysis());
    if (byOk) {
        QTest::mouseClick(analysis->OkButton(), Qt::LeftButton);
    } else {
        analysis->close();  // what the close box does
    }
    QVERIFY(fixture.window->HideAnalysis());
    QTRY_VERIFY(analysis.isNull());
    // Later redraws leave it closed.
    QVERIFY(fixture.window->RedrawViewport(hv::RedrawMode::Full()));
    QVERIFY(fixture.window->findChild<AnalysisWindow*>() == nullptr);
    QVERIFY(fixture.window->HideAnalysis());
    // And it opens again afresh.
    AnalysisWindow* again = fixture.Open();
    QVERIFY(again != nullptr && again->isVisible());
    QVERIFY(!fixture.window->HideAnalysis());
    // The reopened window loads the current green solution afresh, so its green box reads 255.
    QCOMPARE(again->RgbBox(1)->text(), QStringLiteral("255"));
    again->close();
}

// A second ShowAnalysisWindow call keeps the one window where the user moved it, and opens no
// other.
void AnalysisWindowTest::SecondCallBringsTheOpenWindowForward() {
    AnalysisFixture fixture;
    AnalysisWindow* first = fixture.Open();
    first->move(first->pos() + QPoint(40, 40));  // the user moved it
    const QPoint moved = first->pos();
    hv::ShowAnalysisWindow(fixture.window->Document(), *fixture.window);
    QCOMPARE(fixture.window->findChildren<AnalysisWindow*>().size(), 1);
    QCOMPARE(first->pos(), moved);
    QVERIFY(first->isVisible());
    // Even straight after a close, before the closed one is gone, a new one opens.
    first->close();
    hv::ShowAnalysisWindow(fixture.window->Document(), *fixture.window);
    QVERIFY(!fixture.window->HideAnalysis());
    QTRY_COMPARE(fixture.window->findChildren<AnalysisWindow*>().size(), 1);
    QVERIFY(fixture.window->findChild<AnalysisWindow*>()->isVisible());
    fixture.window->findChild<AnalysisWindow*>()->close();
}

void AnalysisWindowTest::AnalyzeSolutionMenuItemOpensIt() {
    AnalysisFixture fixture;
    fixture.FillImage(0, 0, 255);
    QVERIFY(fixture.window->SetSolution({{10, 10, true}}));
    // Triggering the menu action opens the window showing the blue solution's colours and clears
    // HideAnalysis.
    QAction* item = fixture.window->Action("mnuanalyzeSolution");
    QVERIFY(item != nullptr);
    item->trigger();
    AnalysisWindow* analysis = fixture.window->findChild<AnalysisWindow*>();
    QVERIFY(analysis != nullptr && analysis->isVisible());
    QCOMPARE(Texts(*analysis, false, 0), (QStringList{"0", "0", "255"}));
    QVERIFY(!fixture.window->HideAnalysis());
    analysis->close();
}

// With no solution the histogram shows the no-data mark, the boxes read 0 and Reload returns
// false; once a solution exists, Reload returns true and loads it.
void AnalysisWindowTest::WithoutASolutionShowsNoDataAndUpdateChangesNothing() {
    AnalysisFixture fixture;
    fixture.FillImage(0, 255, 0);
    AnalysisWindow* analysis = fixture.Open();
    QVERIFY(ShowsNoDataMark(analysis->HueHistogramBox()->Picture()));
    QCOMPARE(Texts(*analysis, false, 0), (QStringList{"0", "0", "0"}));
    QVERIFY(!analysis->Reload());

    QVERIFY(fixture.window->SetSolution({{10, 10, true}}));
    QVERIFY(analysis->Reload());
    QCOMPARE(Texts(*analysis, false, 0), (QStringList{"0", "255", "0"}));
    const QImage histogram = analysis->HueHistogramBox()->Picture();
    const QImage luminance = analysis->LuminanceBox()->Picture();

    // The solution goes: the window keeps what it showed.
    QVERIFY(fixture.window->SetSolution({}));
    QTest::mouseClick(analysis->UpdateButton(), Qt::LeftButton);
    QCOMPARE(Texts(*analysis, false, 0), (QStringList{"0", "255", "0"}));
    QCOMPARE(Texts(*analysis, true, 3), (QStringList{"200", "240", "120"}));
    QCOMPARE(analysis->HueHistogramBox()->Picture(), histogram);
    QCOMPARE(analysis->LuminanceBox()->Picture(), luminance);
    QCOMPARE(SwatchPixel(analysis->ColourSwatch()), qRgb(0, 255, 0));
    analysis->close();
}

QTEST_MAIN(AnalysisWindowTest)
#include "analysis_window_test.moc"
