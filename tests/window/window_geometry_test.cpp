// The main window's layout numbers.

#include <QtTest>

#include "window/widgets/window_geometry.h"

using hv::ComputeMainWindowGeometry;
using hv::MainWindowGeometry;

// Checks ComputeMainWindowGeometry and ToolbarHeightOf with Qt Test data-driven slots. Qt Test
// runs each X_data slot to build rows, then runs X once per row, and X reads that row with QFETCH.
class WindowGeometryTest : public QObject {
    Q_OBJECT
  private slots:
    void Layout_data();
    void Layout();
    void AllControlsAtTheLeftEdgeAndFullWidth();
    void ToolbarHeightsStayBetweenFoldedAndUnfolded_data();
    void ToolbarHeightsStayBetweenFoldedAndUnfolded();
};

// Every row follows one rule. The first top is 4, and each later top is the previous top plus its
// height plus a 4-pixel gap. The viewport is 304 tall on a full dome and 154 on a half dome.
void WindowGeometryTest::Layout_data() {
    QTest::addColumn<bool>("fullDome");
    QTest::addColumn<int>("fileDisplay");
    QTest::addColumn<int>("filtersEffects");
    QTest::addColumn<int>("solution");
    // Tops of the File/Display toolbar, Filters/Effects toolbar, viewport, Solution toolbar
    // and status line, then the viewport height and the outer window height.
    QTest::addColumn<QList<int>>("tops");
    QTest::addColumn<int>("viewportHeight");
    QTest::addColumn<int>("outerHeight");

    // Traced: 4, 4+52+4=60, 60+52+4=116, 116+304+4=424, 424+52+4=480. The client height is
    // 480+22=502, and the outer height is 502+47=549.
    QTest::newRow("full dome, all unfolded")
        << true << 52 << 52 << 52 << QList<int>{4, 60, 116, 424, 480} << 304 << 549;
    QTest::newRow("half dome, all unfolded")
        << false << 52 << 52 << 52 << QList<int>{4, 60, 116, 274, 330} << 154 << 399;
    // Folding one toolbar from 52 to 10 pulls every part below it up by 42, so the outer height
    // drops from 549 to 507.
    QTest::newRow("full dome, file toolbar folded")
        << true << 10 << 52 << 52 << QList<int>{4, 18, 74, 382, 438} << 304 << 507;
    QTest::newRow("full dome, filters toolbar folded")
        << true << 52 << 10 << 52 << QList<int>{4, 60, 74, 382, 438} << 304 << 507;
    QTest::newRow("full dome, solution toolbar folded")
        << true << 52 << 52 << 10 << QList<int>{4, 60, 116, 424, 438} << 304 << 507;
    QTest::newRow("full dome, all folded")
        << true << 10 << 10 << 10 << QList<int>{4, 18, 32, 340, 354} << 304 << 423;
    // Traced: 4, 18, 32, 32+154+4=190, 190+10+4=204. The client height is 204+22=226, and the
    // outer height is 226+47=273.
    QTest::newRow("half dome, all folded")
        << false << 10 << 10 << 10 << QList<int>{4, 18, 32, 190, 204} << 154 << 273;
    QTest::newRow("the default settings: two toolbars folded")
        << true << 52 << 10 << 10 << QList<int>{4, 60, 74, 382, 396} << 304 << 465;
}

void WindowGeometryTest::Layout() {
    QFETCH(bool, fullDome);
    QFETCH(int, fileDisplay);
    QFETCH(int, filtersEffects);
    QFETCH(int, solution);
    QFETCH(QList<int>, tops);
    QFETCH(int, viewportHeight);
    QFETCH(int, outerHeight);

    // These rows only use the folded and unfolded heights 10 and 52, which come back unchanged as
    // the toolbar rectangles' heights.
    const MainWindowGeometry g =
        ComputeMainWindowGeometry(fullDome, fileDisplay, filtersEffects, solution);
    QCOMPARE(g.toolbarFileDisplay.top(), tops[0]);
    QCOMPARE(g.toolbarFiltersEffects.top(), tops[1]);
    QCOMPARE(g.viewport.top(), tops[2]);
    QCOMPARE(g.toolbarSolution.top(), tops[3]);
    QCOMPARE(g.statusbar.top(), tops[4]);

    QCOMPARE(g.toolbarFileDisplay.height(), fileDisplay);
    QCOMPARE(g.toolbarFiltersEffects.height(), filtersEffects);
    QCOMPARE(g.viewport.height(), viewportHeight);
    QCOMPARE(g.toolbarSolution.height(), solution);
    QCOMPARE(g.statusbar.height(), 22);

    QCOMPARE(g.outerSize, QSize(612, outerHeight));
    // The client area ends at the status line's bottom edge; the frame takes the rest.
    QCOMPARE(g.clientSize, QSize(604, tops[4] + 22));
    // The frame adds 8 to the width and 47 to the height in every row, for example 612-604 and
    // 549-502.
    QCOMPARE(g.outerSize - g.clientSize, QSize(8, 47));
}

// Uses only the full-dome, all-unfolded layout. Every part starts at x 0 and is 604 wide, the
// client width checked in Layout.
void WindowGeometryTest::AllControlsAtTheLeftEdgeAndFullWidth() {
    const MainWindowGeometry g = ComputeMainWindowGeometry(true, 52, 52, 52);
    for (const QRect& rect : {g.toolbarFileDisplay, g.toolbarFiltersEffects, g.viewport,
                              g.toolbarSolution, g.statusbar}) {
        QCOMPARE(rect.left(), 0);
        QCOMPARE(rect.width(), 604);
    }
}

void WindowGeometryTest::ToolbarHeightsStayBetweenFoldedAndUnfolded_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("height");
    QTest::newRow("folded") << 10 << 10;
    QTest::newRow("unfolded") << 52 << 52;
    // The rows expect any stored value below 10 to come out as 10 and any value above 52 to come
    // out as 52.
    QTest::newRow("zero from a damaged file") << 0 << 10;
    QTest::newRow("negative") << -300 << 10;
    QTest::newRow("huge") << 32000 << 52;
}

void WindowGeometryTest::ToolbarHeightsStayBetweenFoldedAndUnfolded() {
    QFETCH(int, stored);
    QFETCH(int, height);
    // The same stored value goes both straight to ToolbarHeightOf and through
    // ComputeMainWindowGeometry, so the layout must apply the same correction.
    QCOMPARE(hv::ToolbarHeightOf(stored), height);
    const MainWindowGeometry g = ComputeMainWindowGeometry(true, stored, 52, 52);
    QCOMPARE(g.toolbarFileDisplay.height(), height);
    // The next toolbar follows the corrected height. For example, stored 0 gives height 10 and a
    // top of 4+10+4=18.
    QCOMPARE(g.toolbarFiltersEffects.top(), 4 + height + 4);
}

// The appless main creates no QApplication, which is enough because these tests compute rectangles
// and create no widgets.
QTEST_APPLESS_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
