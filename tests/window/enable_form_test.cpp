// Form enabling with exception lists, and CountMatches.

#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include "window/main/enable_form.h"
#include "window_test_support.h"

namespace {

/// The names of the window's controls (named actions and widgets of the window itself) in the
/// given state, sorted.
QStringList ControlsIn(const hv::MainWindow& window, bool enabled) {
    // Collects every named action among the window's children whose enabled state equals
    // `enabled`, then adds each of the five listed widgets in that state. Unnamed actions are
    // skipped. Each listed widget must exist, because the result of `findChild` is used without a
    // null check.
    QStringList names;
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (!action->objectName().isEmpty() && action->isEnabled() == enabled) {
            names.append(action->objectName());
        }
    }
    for (const char* widget : {"toolbarFileDisplay", "toolbarFiltersEffects", "Viewport",
                               "toolbarSolution", "Statusbar"}) {
        if (window.findChild<QWidget*>(widget)->isEnabled() == enabled) {
            names.append(widget);
        }
    }
    // The list is sorted so that tests can compare it with a literal list whatever order the
    // children were found in. QString sorts by code point, so upper-case names come before
    // lower-case ones: "Viewport" sorts ahead of "mnuSave".
    names.sort();
    return names;
}

}  // namespace

class EnableFormTest : public QObject {
    Q_OBJECT
  private slots:
    void CountMatches_data();
    void CountMatches();
    void DisablesEverythingWithoutExceptions();
    void FileAndQuitStayUsable_data();
    void FileAndQuitStayUsable();
    void AMenuAloneKeepsItsItemsDisabled();
    void EnablesEverythingAgain();
    void ExceptionsKeepTheirStateWhenEnabling();
    void LeavesOtherWindowsAlone();
};

// Each row gives the value looked for, the list searched, whether case is ignored, and the
// expected count. "text among numbers" shows that the string "1" matches neither number, even with
// case ignored. "empty list" shows that an empty list gives 0.
void EnableFormTest::CountMatches_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("count");

    QTest::newRow("text ignoring case") << QVariant("a") << QVariantList{"A", "a"} << true << 2;
    QTest::newRow("text with case") << QVariant("a") << QVariantList{"A", "a"} << false << 1;
    QTest::newRow("text among numbers") << QVariant("1") << QVariantList{1, 2} << true << 0;
    QTest::newRow("numbers") << QVariant(1) << QVariantList{1, 2, 1} << false << 2;
    QTest::newRow("empty list") << QVariant("a") << QVariantList{} << true << 0;
    QTest::newRow("no match") << QVariant("mnuFile") << QVariantList{" ", " "} << true << 0;
}

void EnableFormTest::CountMatches() {
    QFETCH(QVariant, value);
    QFETCH(QVariantList, list);
    QFETCH(bool, ignoreCase);
    QFETCH(int, count);
    QCOMPARE(hv::CountMatches(value, list, ignoreCase), count);
}

void EnableFormTest::DisablesEverythingWithoutExceptions() {
    hv::testing::WindowFixture fixture;
    // With an empty exception list and `false`, `EnableForm` must report success, and no control
    // may stay enabled.
    QVERIFY(fixture.window->EnableForm({}, false));
    QCOMPARE(ControlsIn(*fixture.window, true), QStringList());
    // The 46 menu items, the two energy-balanced samplers' items and "Relax lights", the three
    // light rig items (import, export, fit), the five menus, the solution-info item and the five
    // picture controls.
    QCOMPARE(ControlsIn(*fixture.window, false).size(), 46 + 3 + 3 + 5 + 1 + 5);
}

void EnableFormTest::FileAndQuitStayUsable_data() {
    QTest::addColumn<QStringList>("exceptions");
    // Exceptions are matched without regard to case. In every row, the controls left enabled are
    // reported by their real object names.
    QTest::newRow("as written") << QStringList{"mnuFile", "mnuQuit"};
    QTest::newRow("upper case") << QStringList{"MNUFILE", "MNUQUIT"};
    QTest::newRow("mixed case") << QStringList{"mnufile", "MnuQuit"};
}

void EnableFormTest::FileAndQuitStayUsable() {
    QFETCH(QStringList, exceptions);
    hv::testing::WindowFixture fixture;
    fixture.window->EnableForm(exceptions, false);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(ControlsIn(*fixture.window, true), (QStringList{"mnuFile", "mnuQuit"}));
    QVERIFY(!fixture.window->Action("mnuImport")->isEnabled());
    QVERIFY(!fixture.window->findChild<QWidget*>("Viewport")->isEnabled());
}

// Excepting a menu does not extend to the items under it: "mnuHelp" stays enabled while
// "mnuContextHelp" is disabled.
void EnableFormTest::AMenuAloneKeepsItsItemsDisabled() {
    hv::testing::WindowFixture fixture;
    fixture.window->EnableForm({"mnuHelp"}, false);
    QCOMPARE(ControlsIn(*fixture.window, true), QStringList{"mnuHelp"});
    QVERIFY(!fixture.window->Action("mnuContextHelp")->isEnabled());
}

void EnableFormTest::EnablesEverythingAgain() {
    hv::testing::WindowFixture fixture;
    fixture.window->EnableForm({}, false);
    fixture.window->EnableForm({}, true);
    QCOMPARE(ControlsIn(*fixture.window, false), QStringList());
}

// When enabling, the exceptions are left as the earlier disable call set them, so exactly those
// two names remain disabled.
void EnableFormTest::ExceptionsKeepTheirStateWhenEnabling() {
    hv::testing::WindowFixture fixture;
    fixture.window->EnableForm({}, false);
    fixture.window->EnableForm({"Viewport", "mnuSave"}, true);
    QCOMPARE(ControlsIn(*fixture.window, false), (QStringList{"Viewport", "mnuSave"}));
}

// The dialog is a child of the window, yet the window's `EnableForm` does not touch the dialog's
// button. Only the free `hv::EnableForm`, called on the dialog itself, changes it.
void EnableFormTest::LeavesOtherWindowsAlone() {
    hv::testing::WindowFixture fixture;
    QDialog dialog(fixture.window.get());
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setObjectName(QStringLiteral("cmdOK"));
    fixture.window->EnableForm({}, false);
    QVERIFY(button->isEnabled());
    // The dialog's own form enabling reaches it.
    hv::EnableForm(dialog, {}, false);
    QVERIFY(!button->isEnabled());
}

QTEST_MAIN(EnableFormTest)
#include "enable_form_test.moc"
