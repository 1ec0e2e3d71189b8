// The main window's menus: every item declared once, with its caption and shortcut.

#include <QMenuBar>
#include <QtTest>

#include "window/main/main_menus.h"

// Every slot reads the one MainMenus built in initTestCase, so the slots only read item state
// (caption, shortcut, enabled, checked) and never trigger or change it; a slot that did would leak
// into the ones after it.
class MainMenusTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void Items_data();
    void Items();
    void MenusInOrder();
    void FileMenuSeparators();
    void InspectModeIsACheckItem();
    void SolutionInfoIsAPlainItemOnTheMenuBar();
    void NamesAreUnique();

  private:
    // Parentless top-level widget that owns bar_ as its Qt child, so deleting it also deletes the
    // bar.
    QWidget* window_ = nullptr;
    QMenuBar* bar_ = nullptr;
    // Built over *bar_ and only valid while bar_ exists; see cleanupTestCase for the order this
    // forces.
    std::unique_ptr<hv::MainMenus> menus_;
};

// Runs once before all slots: the window must exist before the bar is parented to it, and the bar
// before MainMenus fills it.
void MainMenusTest::initTestCase() {
    window_ = new QWidget;
    bar_ = new QMenuBar(window_);
    menus_ = std::make_unique<hv::MainMenus>(*bar_);
}

// menus_ is released before window_ is deleted, because deleting window_ also deletes bar_, the
// bar menus_ was built on.
void MainMenusTest::cleanupTestCase() {
    menus_.reset();
    delete window_;
}

// Each row names an item by object name, the object name of the menu it must sit in, its caption
// and its shortcut; an empty QKeySequence means the item must have no shortcut at all.
void MainMenusTest::Items_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("import solution") << "mnuImportSolution"
                                     << "mnuFile"
                                     << "Import solution" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("import image") << "mnuImport"
                                  << "mnuFile"
                                  << "Import image" << QKeySequence(Qt::CTRL | Qt::Key_M);
    QTest::newRow("copy") << "mnuCopy"
                          << "mnuFile"
                          << "Copy image" << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("paste") << "mnuPaste"
                           << "mnuFile"
                           << "Paste image" << QKeySequence(Qt::CTRL | Qt::Key_V);
    QTest::newRow("export") << "mnuExport"
                            << "mnuFile"
                            << "Export image" << QKeySequence(Qt::CTRL | Qt::Key_E);
    QTest::newRow("create palette") << "mnuCreatePalette"
                                    << "mnuFile"
                                    << "Create palette" << QKeySequence();
    QTest::newRow("preferences") << "mnuPreferences"
                                 << "mnuFile"
                                 << "Preferences ..." << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("quit") << "mnuQuit"
                          << "mnuFile"
                          << "Quit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("undo") << "mnuUndo"
                          << "mnuImage"
                          << "Undo" << QKeySequence(Qt::CTRL | Qt::Key_Z);
    QTest::newRow("redo") << "mnuRedo"
                          << "mnuImage"
                          << "Redo" << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("grid") << "mnuToggleGrid"
                          << "mnuImage"
                          << "Toggle grid" << QKeySequence(Qt::Key_F2);
    QTest::newRow("intensity") << "mnuToggleIntensity"
                               << "mnuImage"
                               << "Toggle intensity" << QKeySequence(Qt::Key_F3);
    QTest::newRow("solution") << "mnuToggleSolution"
                              << "mnuImage"
                              << "Toggle solution" << QKeySequence(Qt::Key_F4);
    // Object names and captions disagree here on purpose of the table being pinned as it stands:
    // mnu360Environment carries the 180° caption and mnu180Environment the 90° one; fromUtf8 keeps
    // the degree sign intact.
    QTest::newRow("full dome") << "mnu360Environment"
                               << "mnuImage" << QString::fromUtf8("180° environment")
                               << QKeySequence(Qt::Key_F7);
    QTest::newRow("half dome") << "mnu180Environment"
                               << "mnuImage" << QString::fromUtf8("90° environment")
                               << QKeySequence(Qt::Key_F8);
    QTest::newRow("inspect") << "mnuInspect"
                             << "mnuImage"
                             << "Inspect mode" << QKeySequence(Qt::Key_F9);
    QTest::newRow("dir blur") << "mnuWindBlur"
                              << "mnuFilters"
                              << "Dir blur" << QKeySequence();
    QTest::newRow("find transitions") << "mnuIntensifyContrast"
                                      << "mnuFilters"
                                      << "Find transitions" << QKeySequence();
    QTest::newRow("geometric correction") << "mnuGeoCorrection"
                                          << "mnuFilters"
                                          << "Geometric correction" << QKeySequence();
    QTest::newRow("undo solution") << "mnuSolutionUndo"
                                   << "mnuSolution"
                                   << "Undo solution" << QKeySequence(Qt::Key_F11);
    QTest::newRow("unlock all") << "mnuSelectAll"
                                << "mnuSolution"
                                << "Unlock all" << QKeySequence(Qt::CTRL | Qt::Key_A);
    QTest::newRow("delete unlocked") << "mnuDeleteSelection"
                                     << "mnuSolution"
                                     << "Delete unlocked" << QKeySequence(Qt::Key_Delete);
    // The lookup is by exact string, so the lower-case "mnuanalyzeSolution" must match the
    // declared name letter for letter.
    QTest::newRow("analyze") << "mnuanalyzeSolution"
                             << "mnuSolution"
                             << "Analyze solution" << QKeySequence();
    QTest::newRow("context help") << "mnuContextHelp"
                                  << "mnuHelp"
                                  << "Context help" << QKeySequence(Qt::Key_F1);
    QTest::newRow("about") << "mnuInfo"
                           << "mnuHelp"
                           << "About" << QKeySequence();
    QTest::newRow("credits") << "mnuCredits"
                             << "mnuHelp"
                             << "Credits" << QKeySequence();
}

// Besides caption and shortcut, it checks that the object name equals the lookup key, that every
// listed item starts enabled, and that the item sits in the named menu's action list rather than
// only existing somewhere.
void MainMenusTest::Items() {
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QAction* action = menus_->Action(name.toStdString());
    QVERIFY(action != nullptr);
    QCOMPARE(action->objectName(), name);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QVERIFY(action->isEnabled());
    QVERIFY(menus_->Menu(menu.toStdString())->actions().contains(action));
}

// Reads the bar's top-level actions in order; the last one, captioned "no solution", is the
// solution-info item rather than a menu.
void MainMenusTest::MenusInOrder() {
    QStringList captions;
    QStringList names;
    for (const QAction* action : bar_->actions()) {
        captions.append(action->text());
        names.append(action->objectName());
    }
    QCOMPARE(captions,
             (QStringList{"File", "Image", "Filters", "Solution", "Help", "no solution"}));
    QCOMPARE(names, (QStringList{"mnuFile", "mnuImage", "mnuFilters", "mnuSolution", "mnuHelp",
                                 "mnuSolutionInfo"}));
}

// Separators are written as "-" so their positions are compared with the names; mnuSave and
// mnuCreateDefaultWrapper have no row in Items_data, so only their place in the File menu is
// checked here.
void MainMenusTest::FileMenuSeparators() {
    QStringList items;
    for (const QAction* action : menus_->Menu("mnuFile")->actions()) {
        items.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    QCOMPARE(items, (QStringList{"mnuImportSolution", "mnuImport", "-", "mnuCopy", "mnuPaste", "-",
                                 "mnuSave", "mnuExport", "mnuCreatePalette",
                                 "mnuCreateDefaultWrapper", "-", "mnuPreferences", "mnuQuit"}));
}

// Undo is checked as a contrast, so that a table that made every item checkable would fail.
void MainMenusTest::InspectModeIsACheckItem() {
    QVERIFY(menus_->Action("mnuInspect")->isCheckable());
    QVERIFY(!menus_->Action("mnuInspect")->isChecked());
    QVERIFY(!menus_->Action("mnuUndo")->isCheckable());
}

// The item is reachable through Action but Menu gives nullptr for it, and the action carries no
// submenu: it is a plain action placed directly on the bar, visible from the start with the text
// "no solution".
void MainMenusTest::SolutionInfoIsAPlainItemOnTheMenuBar() {
    QAction* info = menus_->Action("mnuSolutionInfo");
    QVERIFY(info != nullptr);
    QCOMPARE(info->text(), QStringLiteral("no solution"));
    QVERIFY(info->isVisible());
    QVERIFY(info->menu() == nullptr);
    QVERIFY(menus_->Menu("mnuSolutionInfo") == nullptr);
}

// Walks the declaration table instead of the built menus; menu names and item names go into one
// list, so a menu name clashing with an item name also counts as a duplicate.
void MainMenusTest::NamesAreUnique() {
    QStringList names;
    int items = 0;
    for (const hv::MenuDeclaration& menu : hv::MainMenuTable()) {
        names.append(menu.name);
        for (const hv::MenuItemDeclaration& item : menu.items) {
            // Entries without a name are skipped and not counted.
            if (item.name != nullptr) {
                names.append(item.name);
                ++items;
            }
        }
    }
    // The total is written per menu: 10 matches the ten named File items listed in
    // FileMenuSeparators, giving 46 named items in all.
    QCOMPARE(items, 10 + 9 + 17 + 7 + 3);
    // The set drops duplicates, so its size equals the list's size only when every name occurs
    // once.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

QTEST_MAIN(MainMenusTest)
#include "main_menus_test.moc"
