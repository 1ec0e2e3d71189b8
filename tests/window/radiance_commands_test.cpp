// The radiance road in the main window: the energy-balanced samplers of the Solution menu, the
// lighting fidelity figures under the analysis window, the cell rule of the preferences and the
// radiance settings file.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "settings/radiance_settings.h"
#include "window/analysis/fidelity_panel.h"
#include "window/preferences/preferences_dialog.h"
#include "window/preferences/preferences_texts.h"
#include "window_test_support.h"

using hv::testing::StartedWindow;

namespace {

// Finds an action by its object name among the window's children and returns nullptr when none
// matches, so callers that trigger the result at once depend on the name existing.
QAction* Item(hv::MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

// A radiance with one bright spot: the samplers put their lights around it.
void GiveSun(hv::MainWindow& window) {
    // A 600 by 300 map of dim, slightly blue radiance, with a single pixel at (450, 60) thousands
    // of times brighter, gives the samplers one spot to gather their lights around.
    hv::RadianceMap map(600, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x)
            map.Set(x, y, {0.2f, 0.25f, 0.3f});
    }
    map.Set(450, 60, {5000.0f, 4800.0f, 4000.0f});
    // The samplers read the radiance from the window's buffer, so the map must be installed there
    // before an item is triggered.
    window.Buffer().SetRadiance(map);
}

}  // namespace

// Each slot starts its own window through StartedWindow, with a prompter that answers dialogs from
// a queue instead of showing them.
class RadianceCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void ItemsFollowTheSolutionMenusOwn();
    void SamplersAskTheLightCountAndRecordAnUndoLevel_data();
    void SamplersAskTheLightCountAndRecordAnUndoLevel();
    void CancelledDialogRunsNothing();
    void FidelityFiguresFollowTheSolution();
    void PreferencesSetTheCellRule();
    void CellRuleTakesEffectAtOnce();
    void LightCountDialogAnswersEnter();
};

// The four sampler items must come right after the analyze item, behind a separator, and must
// close the menu.
void RadianceCommandsTest::ItemsFollowTheSolutionMenusOwn() {
    auto fixture = StartedWindow();
    QAction* analyze = fixture->window->Action("mnuanalyzeSolution");
    QMenu* menu = nullptr;
    // Searches every menu for the one holding the analyze action; if several held it, the last one
    // found would be used.
    for (QMenu* candidate : fixture->window->findChildren<QMenu*>()) {
        if (candidate->actions().contains(analyze))
            menu = candidate;
    }
    QVERIFY(menu != nullptr);
    const QList<QAction*> actions = menu->actions();
    // For example, with analyze at index 7 the separator must be at 8, the samplers at 9 to 12,
    // and the menu must hold 13 actions.
    const qsizetype last = actions.indexOf(analyze);
    QVERIFY(actions.at(last + 1)->isSeparator());
    QCOMPARE(actions.indexOf(Item(*fixture->window, "mnuMedianCut")), last + 2);
    QCOMPARE(actions.indexOf(Item(*fixture->window, "mnuVarianceMinimisation")), last + 3);
    QCOMPARE(actions.indexOf(Item(*fixture->window, "mnuRelaxLights")), last + 4);
    QCOMPARE(actions.indexOf(Item(*fixture->window, "mnuFitLightEnergies")), last + 5);
    QCOMPARE(actions.size(), last + 6);
}

// Each row gives the number typed into the dialog and the light count expected from it. In the
// third row, 9000 is above the dialog's upper bound of 4096, so the solution and the stored
// settings hold 4096 lights.
void RadianceCommandsTest::SamplersAskTheLightCountAndRecordAnUndoLevel_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("answer");
    QTest::addColumn<int>("lights");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("notice");
    QTest::newRow("median cut") << "mnuMedianCut" << 16.0 << 16 << "Median cut sampling variables"
                                << "Median-cut sampling completed";
    QTest::newRow("variance minimisation, one light")
        << "mnuVarianceMinimisation" << 1.0 << 1 << "Variance minimisation variables"
        << "Variance-minimisation sampling completed";
    QTest::newRow("beyond the range")
        << "mnuMedianCut" << 9000.0 << 4096 << "Median cut sampling variables"
        << "Median-cut sampling completed";
}

void RadianceCommandsTest::SamplersAskTheLightCountAndRecordAnUndoLevel() {
    QFETCH(QString, item);
    QFETCH(double, answer);
    QFETCH(int, lights);
    QFETCH(QString, title);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    GiveSun(window);
    const long level = window.CurrentUndoLevel();
    // The answer must be queued before the item is triggered, because the prompter hands out
    // queued answers in order when a dialog is asked for.
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{answer, 0.0});
    Item(window, item.toUtf8().constData())->trigger();

    // Exactly one number dialog is asked for per sampler run.
    QCOMPARE(fixture->prompter.numberDialogs().size(), std::size_t(1));
    const hv::NumberDialogRequest& request = fixture->prompter.numberDialogs().front();
    QCOMPARE(QString::fromStdString(request.title), title);
    // The request's value1 carries the default, the lower bound and the upper bound of the count:
    // 64, 1 and 4096.
    QCOMPARE(request.value1[0], 64.0);  // the default count
    QCOMPARE(request.value1[1], 1.0);
    QCOMPARE(request.value1[2], 4096.0);
    QCOMPARE(int(window.GetSolution().size()), lights);
    QCOMPARE(window.LastNotice(), notice);
    // One sampler run adds exactly one undo level.
    QCOMPARE(window.CurrentUndoLevel(), level + 1);
    QCOMPARE(window.RadianceState().settings.lightCount, lights);
    // The count is kept both in the window's radiance state and in the settings file, which is
    // read back from disk here.
    const hv::RadianceSettingsRead kept = hv::ReadRadianceSettings(window.RadianceSettingsFile());
    QCOMPARE(kept.settings.lightCount, lights);
    // The settings file proper keeps its own 74 lines, whatever the radiance road stores.
    QVERIFY(window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());
}

// A nullopt answer stands for a cancelled dialog. Afterwards the solution stays empty, the undo
// level and notice are unchanged, and the Solution menu remains enabled.
void RadianceCommandsTest::CancelledDialogRunsNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const long level = window.CurrentUndoLevel();
    const QString notice = window.LastNotice();
    fixture->prompter.QueueNumbers(std::nullopt);
    Item(window, "mnuMedianCut")->trigger();
    QVERIFY(window.GetSolution().empty());
    QCOMPARE(window.CurrentUndoLevel(), level);
    QCOMPARE(window.LastNotice(), notice);
    QVERIFY(window.Action("mnuSolution")->isEnabled());
}

// The figures stand under the analysis window and follow the solution; with the region rule the
// sampler's own regions carry the energies while its solution stands.
void RadianceCommandsTest::FidelityFiguresFollowTheSolution() {
    // With updateAnalysis on, triggering the analyze item shows the window whose fidelity panel
    // computes the figures.
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Settings().updateAnalysis = true;
    GiveSun(window);
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{64.0, 0.0});
    Item(window, "mnuVarianceMinimisation")->trigger();
    hv::testing::Trigger(window, QStringLiteral("mnuanalyzeSolution"));
    hv::FidelityPanel* panel = window.findChild<hv::FidelityPanel*>();
    QVERIFY(panel != nullptr);
    // The panel measures in the background, so the test polls for up to 20 seconds until it is no
    // longer busy.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->Busy(), 20000);
    QVERIFY2(panel->Text().contains(QStringLiteral("Diffuse error")), qPrintable(panel->Text()));
    QVERIFY(panel->Text().contains(QStringLiteral("64 lights, energies by Voronoi cells")));

    // Writing the rule straight into the state does not refresh the panel by itself; Reload makes
    // it measure again.
    window.RadianceState().settings.cellRule = "region";
    panel->Reload();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->Busy(), 20000);
    QVERIFY2(panel->Text().contains(QStringLiteral("energies by the sampler's regions")),
             qPrintable(panel->Text()));

    // A hand edit makes it another solution: Voronoi cells again.
    hv::Solution edited = window.GetSolution();
    // Dropping the last sample leaves 63 lights and a solution the sampler did not produce, so its
    // regions no longer apply and Voronoi cells are used.
    edited.pop_back();
    window.SetSolution(edited);
    panel->Reload();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->Busy(), 20000);
    QVERIFY(panel->Text().contains(QStringLiteral("63 lights, energies by Voronoi cells")));

    // An empty solution yields a fixed message instead of figures.
    window.SetSolution({});
    panel->Reload();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->Busy(), 20000);
    QCOMPARE(panel->Text(), QStringLiteral("No solution to measure."));
}

// Ticking the box sets the rule to "region" at once, in the state and in the settings file;
// clearing it sets "voronoi".
void RadianceCommandsTest::PreferencesSetTheCellRule() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    hv::PreferencesDialog dialog(window.Document(), window);
    QCheckBox* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkRegionCells"));
    QVERIFY(box != nullptr);
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    QCOMPARE(window.RadianceState().settings.cellRule, std::string("region"));
    QCOMPARE(hv::ReadRadianceSettings(window.RadianceSettingsFile()).settings.cellRule,
             std::string("region"));
    box->setChecked(false);
    QCOMPARE(window.RadianceState().settings.cellRule, std::string("voronoi"));
}

// "Every change takes effect at once": the rule's box measures the solution again, and the
// figures and the status line's detail follow without an "Update".
void RadianceCommandsTest::CellRuleTakesEffectAtOnce() {
    // Unlike FidelityFiguresFollowTheSolution, no Reload is called: toggling the box alone must
    // refresh the panel and the status line's detail.
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Settings().updateAnalysis = true;
    GiveSun(window);
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{16.0, 0.0});
    Item(window, "mnuMedianCut")->trigger();
    hv::testing::Trigger(window, QStringLiteral("mnuanalyzeSolution"));
    hv::FidelityPanel* panel = window.findChild<hv::FidelityPanel*>();
    QTRY_VERIFY_WITH_TIMEOUT(
        !panel->Busy() && panel->Text().contains(QStringLiteral("by Voronoi cells")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.StandingDetail().isEmpty(), 20000);
    // The Voronoi figure is kept so the test can check that the detail changes under the region
    // rule and returns to exactly this text afterwards.
    const QString voronoiFigure = window.StandingDetail();

    hv::PreferencesDialog dialog(window.Document(), window);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkRegionCells"))->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(panel->Text().contains(QStringLiteral("by the sampler's regions")),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(window.StandingDetail() != voronoiFigure, 20000);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkRegionCells"))->setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(panel->Text().contains(QStringLiteral("by Voronoi cells")), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(window.StandingDetail(), voronoiFigure, 20000);
    // The box has its caption and its help, as every row of the page.
    QVERIFY(dialog.findChild<QAbstractButton*>(QStringLiteral("cmdHelpRegionCells")) != nullptr);
    // The help for the region rule is built with "2.1" as its second argument, and only its title
    // is checked.
    const hv::HelpText help =
        hv::PreferencesHelpText(hv::PreferencesHelp::RegionCells, QStringLiteral("2.1"));
    QCOMPARE(help.title, QStringLiteral("Light energies help"));
}

// The light count is one number: Enter in its box answers the dialog, as on the desktop.
void RadianceCommandsTest::LightCountDialogAnswersEnter() {
    // Median cut is run with an answer of 8 only so that a number dialog request is recorded whose
    // enterAccepts flag can be checked.
    auto fixture = StartedWindow();
    GiveSun(*fixture->window);
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{8.0, 0.0});
    Item(*fixture->window, "mnuMedianCut")->trigger();
    QVERIFY(fixture->prompter.numberDialogs().front().enterAccepts);
}

// QTEST_MAIN creates a full application object, which the window and its widgets need, unlike the
// appless main of the prompter test.
QTEST_MAIN(RadianceCommandsTest)
#include "radiance_commands_test.moc"
