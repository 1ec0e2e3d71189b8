// Which toolbar button lies under the pointer.

#include <QtTest>

#include "window/toolbars/toolbar_buttons.h"

using hv::ToolbarButtons;
using hv::ToolbarKind;
using hv::ToolbarUse;

// Registers both enums so they can sit in QTest data columns.
Q_DECLARE_METATYPE(hv::ToolbarKind)
Q_DECLARE_METATYPE(hv::ToolbarUse)

class ToolbarButtonsTest : public QObject {
    Q_OBJECT
  private slots:
    void ButtonAt_data();
    void ButtonAt();
    void Tooltips_data();
    void Tooltips();
    void EveryToolbarHasTwelveButtonsInOrder();
};

void ToolbarButtonsTest::ButtonAt_data() {
    QTest::addColumn<hv::ToolbarKind>("kind");
    QTest::addColumn<hv::ToolbarUse>("use");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("button");  // 0: none

    const auto fd = ToolbarKind::FileDisplay;
    const auto fe = ToolbarKind::FiltersEffects;
    const auto sc = ToolbarKind::Solution;
    // Import's release range covers columns 0 to 46, and column 47 is already the gap after it.
    QTest::newRow("file: left edge of import") << fd << ToolbarUse::Release << 0 << 1;
    QTest::newRow("file: right edge of import") << fd << ToolbarUse::Release << 46 << 1;
    QTest::newRow("file: gap after import") << fd << ToolbarUse::Release << 47 << 0;
    QTest::newRow("file: help") << fd << ToolbarUse::Press << 597 << 12;
    QTest::newRow("file: beyond help") << fd << ToolbarUse::Press << 598 << 0;
    // At x 50 the blur button answers a press and a drag but not a release, because each use has
    // its own range.
    QTest::newRow("filters: press at 50 is blur") << fe << ToolbarUse::Press << 50 << 1;
    QTest::newRow("filters: release at 50 is nothing") << fe << ToolbarUse::Release << 50 << 0;
    QTest::newRow("filters: drag at 50 is blur") << fe << ToolbarUse::Drag << 50 << 1;
    // At 52 two press ranges meet, and the lower button number is returned.
    QTest::newRow("filters: press at 52, lower number wins") << fe << ToolbarUse::Press << 52 << 1;
    QTest::newRow("filters: release at 52 is wind") << fe << ToolbarUse::Release << 52 << 2;
    QTest::newRow("filters: press at 96 is wind") << fe << ToolbarUse::Press << 96 << 2;
    QTest::newRow("filters: release at 96 is nothing") << fe << ToolbarUse::Release << 96 << 0;
    QTest::newRow("solution: before grid fill") << sc << ToolbarUse::Press << 3 << 0;
    QTest::newRow("solution: grid fill") << sc << ToolbarUse::Press << 4 << 1;
    // Column 342 belongs to button 8 for tooltips only, so a press there finds nothing.
    QTest::newRow("solution: converge tooltip at 342") << sc << ToolbarUse::Tooltip << 342 << 8;
    QTest::newRow("solution: converge press at 342") << sc << ToolbarUse::Press << 342 << 0;
    QTest::newRow("solution: bulge at the right edge") << sc << ToolbarUse::Release << 600 << 12;
}

void ToolbarButtonsTest::ButtonAt() {
    QFETCH(hv::ToolbarKind, kind);
    QFETCH(hv::ToolbarUse, use);
    QFETCH(int, x);
    QFETCH(int, button);
    // An empty optional means there is no button at that column for that use; value_or(0) turns it
    // into the table's 0.
    const std::optional<int> found = ToolbarButtons::For(kind).ButtonAt(x, use);
    QCOMPARE(found.value_or(0), button);
}

void ToolbarButtonsTest::Tooltips_data() {
    QTest::addColumn<hv::ToolbarKind>("kind");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("fold strip") << ToolbarKind::Solution << 300 << 8 << "Fold | Unfold toolbar";
    // At the same x, row 8 gives the fold strip and row 9 gives the repulsion button.
    QTest::newRow("repulsion") << ToolbarKind::Solution << 300 << 9 << "Repulsion simulation";
    QTest::newRow("gap") << ToolbarKind::Solution << 1 << 30 << "";
    QTest::newRow("half dome button")
        << ToolbarKind::FileDisplay << 470 << 20 << QString::fromUtf8("180° environment");
    QTest::newRow("filters keep their spaces")
        << ToolbarKind::FiltersEffects << 120 << 20 << " Crop selection ";
}

void ToolbarButtonsTest::Tooltips() {
    QFETCH(hv::ToolbarKind, kind);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, tooltip);
    // The comparison is exact, so the spaces around the filter tooltips count.
    QCOMPARE(QString::fromStdString(ToolbarButtons::For(kind).TooltipAt(x, y)), tooltip);
}

void ToolbarButtonsTest::EveryToolbarHasTwelveButtonsInOrder() {
    for (const ToolbarKind kind :
         {ToolbarKind::FileDisplay, ToolbarKind::FiltersEffects, ToolbarKind::Solution}) {
        const ToolbarButtons& buttons = ToolbarButtons::For(kind);
        QCOMPARE(buttons.Buttons().size(), std::size_t{12});
        // Starts at -1 so that a first release range beginning at 0 passes.
        int lastEnd = -1;
        for (int number = 1; number <= 12; ++number) {
            const hv::ToolbarButton& button = buttons.Button(number);
            QCOMPARE(button.number, number);
            // Release ranges never overlap, so a release always means one button.
            QVERIFY(button.releaseRange.first > lastEnd);
            lastEnd = button.releaseRange.last;
            // Every frame has at least one column.
            QVERIFY(button.frame.first <= button.frame.last);
        }
    }
}

// QTEST_APPLESS_MAIN makes no application object, because only the button tables are read and no
// widget is made.
QTEST_APPLESS_MAIN(ToolbarButtonsTest)
#include "toolbar_buttons_test.moc"
