// The preferences dialog on a main window: every control against its setting.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "display/render_primitives.h"
#include "settings/radiance_settings.h"
#include "settings/settings_file.h"
#include "window/preferences/preferences_dialog.h"
#include "window/preferences/preferences_page_strip.h"
#include "window/toolbars/toolbar_widget.h"
#include "window_test_support.h"

using hv::AppSettings;
using hv::NumberDialogAnswer;
using hv::PreferencesDialog;
using hv::testing::WindowFixture;

namespace {

/// A main window (not started: its settings are the defaults until a test changes them) with a
/// preferences dialog whose help is recorded instead of shown.
struct PreferencesFixture {
    // Owns the main window under test and the prompter that, as these tests use it, records every
    // message, number dialog and colour pick the window shows and replays answers queued in
    // advance.
    WindowFixture window;
    // Held by pointer so that Open can replace the dialog; assigning a new one destroys the
    // previous dialog, so a reopened dialog reads the settings as they are at that moment.
    std::unique_ptr<PreferencesDialog> dialog;
    // Each help request the dialog makes lands here as "title|text", in the order the buttons were
    // clicked; HelpButtons relies on exactly one entry per click.
    QStringList help;

    // The prepare step runs on the window's live settings before the dialog is built, because the
    // dialog reads (and, for some choices, normalises) the settings while it is constructed;
    // changing them afterwards needs another Open. An empty function skips the step, so a plain
    // fixture shows the defaults.
    explicit PreferencesFixture(const std::function<void(AppSettings&)>& prepare = {}) {
        if (prepare) {
            prepare(Settings());
        }
        Open();
    }

    /// (Re)opens the dialog on the current settings.
    void Open() {
        // The new dialog is constructed before the old one is released, so at no point does the
        // fixture hold a null dialog.
        dialog = std::make_unique<PreferencesDialog>(window.window->Document(), *window.window);
        // Help text is captured instead of displayed, so help buttons can be clicked in a headless
        // test and their title and text compared later.
        dialog->SetHelpViewer(
            [this](const QString& text, const QString& title) { help << title + "|" + text; });
    }

    // Returns a reference into the window, not a copy: the tests read it after clicks to see what
    // the dialog wrote, and write it before Open to seed what the dialog loads.
    AppSettings& Settings() { return window.window->Settings(); }

    template <class T = QWidget>
    T* Control(const QString& name) const {
        // findChild searches all descendants by objectName, so controls nested in group boxes and
        // pages are found by their name alone.
        T* control = dialog->findChild<T*>(name);
        if (control == nullptr) {
            // The warning names the missing control, so a renamed or absent widget can be traced
            // in the test log before the caller uses the result.
            qWarning() << "no control" << name;
        }
        return control;
    }
    QString Text(const QString& name) const { return Control<QLineEdit>(name)->text(); }
    // Refuses to click a disabled button, because QAbstractButton::click does nothing when the
    // button is disabled and the test would then silently check unchanged settings; QVERIFY
    // returns from this helper on failure and the failure message is the button name.
    void Click(const QString& name) const {
        QAbstractButton* button = Control<QAbstractButton>(name);
        QVERIFY(button != nullptr);
        QVERIFY2(button->isEnabled(), qPrintable(name));
        button->click();
    }
    /// The checked option of the array `name` (-1: none).
    int CheckedOption(const char* name, int count) const {
        // Option names follow the form "name(index)", so with name optAutoLoad and count 4 the
        // loop looks at optAutoLoad(0) to optAutoLoad(3) and returns the first one checked. It
        // returns -1 when none is checked, which is what the dialog shows for a stored value that
        // matches no option.
        for (int i = 0; i < count; ++i) {
            if (Control<QRadioButton>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i))
                    ->isChecked()) {
                return i;
            }
        }
        return -1;
    }
    /// The "Error in settings" messages shown so far.
    QStringList SettingsErrors() const {
        // Only messages titled "Error in settings" are kept; other prompts the window shows are
        // ignored, so tests can assert that loading reported nothing or exactly one error.
        QStringList errors;
        for (const auto& shown : window.prompter.shown()) {
            if (shown.title == "Error in settings") {
                errors << QString::fromStdString(shown.text);
            }
        }
        return errors;
    }
};

/// Colorize hue, saturation, luminance as stored.
using Channels = std::array<bool, 3>;

// Builds the same "name(index)" object names that CheckedOption looks up, for use in the data
// tables; for example Option("optMeshSize", 2) gives "optMeshSize(2)".
QString Option(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

}  // namespace

// QtTest runs each private slot as a test; a slot with a matching "_data" slot runs once per row
// added there, reading the row's columns through QFETCH.
class PreferencesTest : public QObject {
    Q_OBJECT
  private slots:
    void PageStripChoosesByX_data();
    void PageStripChoosesByX();
    void DialogWindow();
    void StartupOptionsShowTheStoredChoice_data();
    void StartupOptionsShowTheStoredChoice();
    void StartupOptionInterplay_data();
    void StartupOptionInterplay();
    void RedrawModes_data();
    void RedrawModes();
    void ChoicesWriteTheirFields_data();
    void ChoicesWriteTheirFields();
    void LoadingAppliesTheShownChoices_data();
    void LoadingAppliesTheShownChoices();
    void InvalidStoredChoicesAreReported_data();
    void InvalidStoredChoicesAreReported();
    void ValueTextsOfTheDefaults();
    void ImageUndoOffShowsZeroAndCannotBeChanged();
    void NumberButtonsAskAndStore_data();
    void NumberButtonsAskAndStore();
    void CancelledNumberDialogChangesNothing();
    void NegativeColour();
    void ResetRestoresDefaultsAndRewritesTheFile();
    void ResetRestoresTheRadianceSettings_data();
    void ResetRestoresTheRadianceSettings();
    void HelpButtons_data();
    void HelpButtons();
    void GlobalHelpNamesTheVersion();
};

// The rows pin both edges of each page's horizontal band on the strip: x from 0 to 77 is page 0,
// 78 to 143 page 1, 144 to 200 page 2, and 201 to 270 page 3.
void PreferencesTest::PageStripChoosesByX_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("page");
    QTest::newRow("first page, left edge") << 0 << 0;
    QTest::newRow("first page, right edge") << 77 << 0;
    QTest::newRow("second page") << 78 << 1;
    QTest::newRow("second page, right edge") << 143 << 1;
    QTest::newRow("third page") << 144 << 2;
    QTest::newRow("third page, right edge") << 200 << 2;
    QTest::newRow("fourth page") << 201 << 3;
    QTest::newRow("fourth page, right edge") << 270 << 3;
    // Beyond the last band the press is ignored, so the page set before the press (page 1, shown
    // by the test) is still the current page.
    QTest::newRow("beyond 270: no change") << 271 << 1;  // stays on the page shown before
}

void PreferencesTest::PageStripChoosesByX() {
    QFETCH(int, x);
    QFETCH(int, page);
    PreferencesFixture fixture;
    // The dialog is shown so that isVisible on the page frames reflects which page is really
    // displayed.
    fixture.dialog->show();
    // Starting on page 1 gives a known page that differs from most expected rows, so a press that
    // changes nothing cannot pass by accident, and the out-of-range row has a definite page to
    // stay on.
    fixture.dialog->ShowPage(1);
    hv::PreferencesPageStrip* strip = fixture.dialog->PageStrip();
    QCOMPARE(strip->objectName(), QStringLiteral("PicSettingsToolbar"));
    // The strip must be at least 271 pixels wide, or the presses at x = 270 and x = 271 would land
    // outside it and test nothing.
    QVERIFY(strip->width() >= 271);
    // Any mouse button chooses.
    QTest::mousePress(strip, x % 2 ? Qt::RightButton : Qt::LeftButton, {}, QPoint(x, 10));
    QCOMPARE(fixture.dialog->CurrentPage(), page);
    for (int i = 0; i < 4; ++i) {
        // The frames are named frm1 to frm4 while pages count from 0, hence i + 1; exactly the
        // frame of the chosen page may be visible.
        QCOMPARE(fixture.Control(QStringLiteral("frm%1").arg(i + 1))->isVisible(), i == page);
    }
}

void PreferencesTest::DialogWindow() {
    PreferencesFixture fixture;
    QCOMPARE(fixture.dialog->windowTitle(), QStringLiteral("Preferences"));
    // The dialog is a tool window rather than a plain dialog or top-level window.
    QCOMPARE(fixture.dialog->windowType(), Qt::Tool);
    const char* captions[] = {"External interaction + startup", "Undo + Display",
                              "Solution controls options", "Filter options"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fixture.Control<QGroupBox>(QStringLiteral("frm%1").arg(i + 1))->title(),
                 QLatin1String(captions[i]));
    }
    QCOMPARE(fixture.Control<QPushButton>("cmdGlobalHelp")->text(), QStringLiteral("Help"));
    QCOMPARE(fixture.Control<QPushButton>("cmdClose")->text(), QStringLiteral("Close"));
    QCOMPARE(fixture.Control("cmdSetUndoSteps")->toolTip(),
             QStringLiteral("Change this setting ..."));
    QCOMPARE(fixture.Control("cmdHelpImageUndo")->toolTip(),
             QStringLiteral("Display help on this setting ..."));
    QCOMPARE(fixture.Control("cmdRemovePreferencesFile")->toolTip(),
             QStringLiteral("Revert to default settings"));

    // The dialog must be visible before Close is clicked; otherwise the final check could not tell
    // whether Close hid it.
    fixture.dialog->show();
    fixture.Click("cmdClose");
    QVERIFY(!fixture.dialog->isVisible());
}

// The stored start-up value maps onto four options plus the import box: 0 to 3 check the option of
// the same number, and 4 checks option 3 with the box ticked; the box is enabled only while option
// 3 is checked.
void PreferencesTest::StartupOptionsShowTheStoredChoice_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<bool>("boxTicked");
    QTest::newRow("backup image") << 0 << 0 << false << false;
    QTest::newRow("clipboard") << 1 << 1 << false << false;
    QTest::newRow("default image") << 2 << 2 << false << false;
    QTest::newRow("nothing") << 3 << 3 << true << false;
    QTest::newRow("nothing, then the import dialog") << 4 << 3 << true << true;
}

void PreferencesTest::StartupOptionsShowTheStoredChoice() {
    QFETCH(int, stored);
    QFETCH(int, option);
    QFETCH(bool, boxEnabled);
    QFETCH(bool, boxTicked);
    // The start-up value is seeded before the dialog opens, so the dialog shows what it read from
    // the settings.
    PreferencesFixture fixture([stored](AppSettings& s) { s.autoloadOption = stored; });
    QCOMPARE(fixture.CheckedOption("optAutoLoad", 4), option);
    auto* box = fixture.Control<QCheckBox>("chkImportDialog");
    QCOMPARE(box->text(), QStringLiteral("Show \"import\" dialog"));
    QCOMPARE(box->isEnabled(), boxEnabled);
    QCOMPARE(box->isChecked(), boxTicked);
    QCOMPARE(fixture.Settings().autoloadOption, stored);  // loading changes nothing
    QVERIFY(fixture.SettingsErrors().isEmpty());
}

void PreferencesTest::StartupOptionInterplay_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<bool>("boxTicked");
    // Each row lists clicks made in order and the stored value after the last one. Here stored 4
    // means option 3 with the box ticked; choosing option 2 stores 2 and disables the box but
    // leaves its tick in place.
    QTest::newRow("default image disables the box")
        << 4 << QStringList{Option("optAutoLoad", 2)} << 2 << false << true;
    // Stored 2 leaves the box unticked; choosing option 3 enables the box and, with no tick,
    // stores 3.
    QTest::newRow("nothing enables the box and keeps its tick")
        << 2 << QStringList{Option("optAutoLoad", 3)} << 3 << true << false;
    QTest::newRow("ticking gives 4") << 3 << QStringList{"chkImportDialog"} << 4 << true << true;
    QTest::newRow("unticking gives 3") << 4 << QStringList{"chkImportDialog"} << 3 << true << false;
    // The box keeps its tick while another option is chosen, so going 4 to option 0 (stores 0) and
    // back to option 3 stores 4 again.
    QTest::newRow("back to nothing with the box still ticked")
        << 4 << QStringList{Option("optAutoLoad", 0), Option("optAutoLoad", 3)} << 4 << true
        << true;
    QTest::newRow("clipboard") << 3 << QStringList{Option("optAutoLoad", 1)} << 1 << false << false;
    // An out-of-range stored value such as 9 checks no option; choosing one replaces it.
    QTest::newRow("invalid, then chosen")
        << 9 << QStringList{Option("optAutoLoad", 0)} << 0 << false << false;
}

void PreferencesTest::StartupOptionInterplay() {
    QFETCH(int, stored);
    QFETCH(QStringList, clicks);
    QFETCH(int, expected);
    QFETCH(bool, boxEnabled);
    QFETCH(bool, boxTicked);
    PreferencesFixture fixture([stored](AppSettings& s) { s.autoloadOption = stored; });
    // Click verifies that each control is enabled, so a row whose click targets a disabled box
    // fails instead of passing silently.
    for (const QString& name : clicks) {
        fixture.Click(name);
    }
    QCOMPARE(fixture.Settings().autoloadOption, expected);
    QCOMPARE(fixture.Control("chkImportDialog")->isEnabled(), boxEnabled);
    QCOMPARE(fixture.Control<QCheckBox>("chkImportDialog")->isChecked(), boxTicked);
}

// The three redraw options map onto two stored flags: option 0 has neither, option 1 has
// previewMode and option 2 has ultrafastMode.
void PreferencesTest::RedrawModes_data() {
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("ultrafast");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("newPreview");
    QTest::addColumn<bool>("newUltrafast");
    QTest::newRow("ultrafast to full") << false << true << 2 << 0 << false << false;
    QTest::newRow("full to preview") << false << false << 0 << 1 << true << false;
    QTest::newRow("preview to ultrafast") << true << false << 1 << 2 << false << true;
    // With both flags stored the dialog shows option 1, so preview is tested first; clicking
    // option 2 then clears preview and keeps ultrafast, leaving only one flag set.
    QTest::newRow("both stored: preview wins") << true << true << 1 << 2 << false << true;
}

void PreferencesTest::RedrawModes() {
    QFETCH(bool, preview);
    QFETCH(bool, ultrafast);
    QFETCH(int, shown);
    QFETCH(int, clicked);
    QFETCH(bool, newPreview);
    QFETCH(bool, newUltrafast);
    // Captures by reference are fine here because the lambda runs inside the fixture's
    // constructor, while the fetched values are still alive.
    PreferencesFixture fixture([&](AppSettings& s) {
        s.previewMode = preview;
        s.ultrafastMode = ultrafast;
    });
    QCOMPARE(fixture.CheckedOption("optPreview", 3), shown);
    fixture.Click(Option("optPreview", clicked));
    QCOMPARE(fixture.Settings().previewMode, newPreview);
    QCOMPARE(fixture.Settings().ultrafastMode, newUltrafast);
    QCOMPARE(fixture.CheckedOption("optPreview", 3), clicked);
    // The next dynamic redraw of the main window draws as chosen.
    const hv::RedrawMode dynamic = hv::RedrawMode::Dynamic(fixture.Settings());
    QCOMPARE(dynamic.preview, newPreview);
    QCOMPARE(dynamic.ultrafast, newUltrafast);
}

void PreferencesTest::ChoicesWriteTheirFields_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    // The mesh options store sizes rather than indices: option 0 stores 75, option 1 stores 50 and
    // option 2 stores 25.
    QTest::newRow("coarse mesh") << Option("optMeshSize", 0) << "meshSize" << 75;
    QTest::newRow("medium mesh") << Option("optMeshSize", 1) << "meshSize" << 50;
    QTest::newRow("fine mesh") << Option("optMeshSize", 2) << "meshSize" << 25;
    // Colorize is stored as three booleans, of which the clicked option sets exactly one; the
    // value column names which one (0 hue, 1 saturation, 2 luminance).
    QTest::newRow("colorize saturation") << Option("optColorize", 1) << "colorize" << 1;
    QTest::newRow("colorize luminance") << Option("optColorize", 2) << "colorize" << 2;
    QTest::newRow("colorize hue") << Option("optColorize", 0) << "colorize" << 0;
    QTest::newRow("posterized edges") << Option("optScribble", 2) << "scribbleFilter" << 2;
    QTest::newRow("despeckled edges") << Option("optScribble", 3) << "scribbleFilter" << 3;
    // For the check boxes the value is the field after the click: the splatter box starts ticked,
    // so a click turns it off (0), and selection undo starts off, so a click turns it on (1).
    QTest::newRow("geometric splatters off") << "chkGeoSplatter"
                                             << "geometricSplatter" << 0;
    QTest::newRow("selection undo on") << "chkSolutionSelectionUndo"
                                       << "selectionUndo" << 1;
}

void PreferencesTest::ChoicesWriteTheirFields() {
    QFETCH(QString, control);
    QFETCH(QString, field);
    QFETCH(int, value);
    // Start from a state the click must change.
    PreferencesFixture fixture([](AppSettings& s) {
        s.meshSize = 50;
        s.colorizeHue = false;
        s.colorizeSat = false;
        s.colorizeLum = true;
        s.scribbleFilter = 1;
        s.geometricSplatter = true;
        s.selectionUndo = false;
    });
    fixture.Click(control);
    const AppSettings& s = fixture.Settings();
    // The field column selects which member to compare; colorize checks all three booleans so that
    // a click that set one channel without clearing the others would fail.
    if (field == "meshSize") {
        QCOMPARE(int(s.meshSize), value);
    } else if (field == "colorize") {
        QCOMPARE(s.colorizeHue, value == 0);
        QCOMPARE(s.colorizeSat, value == 1);
        QCOMPARE(s.colorizeLum, value == 2);
    } else if (field == "scribbleFilter") {
        QCOMPARE(int(s.scribbleFilter), value);
    } else if (field == "geometricSplatter") {
        QCOMPARE(int(s.geometricSplatter), value);
    } else {
        QCOMPARE(int(s.selectionUndo), value);
    }
}

void PreferencesTest::LoadingAppliesTheShownChoices_data() {
    QTest::addColumn<Channels>("stored");  // hue, saturation, luminance
    QTest::addColumn<int>("colorize");     // the option shown and kept; -1: none
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("ultrafast");
    QTest::addColumn<int>("redraw");
    // Loading keeps only the first stored channel in hue, saturation, luminance order and writes
    // that back: hue and saturation become hue only (option 0), saturation and luminance become
    // saturation only (option 1), all three become hue, and none stays none with no option
    // checked.
    QTest::newRow("hue and saturation, both redraw flags")
        << Channels{true, true, false} << 0 << true << true << 1;
    QTest::newRow("saturation and luminance")
        << Channels{false, true, true} << 1 << false << true << 2;
    QTest::newRow("all three") << Channels{true, true, true} << 0 << false << false << 0;
    QTest::newRow("none") << Channels{false, false, false} << -1 << true << false << 1;
}

void PreferencesTest::LoadingAppliesTheShownChoices() {
    QFETCH(Channels, stored);
    QFETCH(int, colorize);
    QFETCH(bool, preview);
    QFETCH(bool, ultrafast);
    QFETCH(int, redraw);
    PreferencesFixture fixture([&](AppSettings& s) {
        s.colorizeHue = stored[0];
        s.colorizeSat = stored[1];
        s.colorizeLum = stored[2];
        s.previewMode = preview;
        s.ultrafastMode = ultrafast;
    });
    // Opened, not clicked: the settings hold what the dialog shows.
    const AppSettings& s = fixture.Settings();
    // Nothing is clicked here, so any difference from the stored values below was made by the
    // dialog while it loaded.
    QCOMPARE(fixture.CheckedOption("optColorize", 3), colorize);
    QCOMPARE(s.colorizeHue, colorize == 0);
    QCOMPARE(s.colorizeSat, colorize == 1);
    QCOMPARE(s.colorizeLum, colorize == 2);
    QCOMPARE(fixture.CheckedOption("optPreview", 3), redraw);
    QCOMPARE(s.previewMode, redraw == 1);
    QCOMPARE(s.ultrafastMode, redraw == 2);
}

// Each row stores a value that matches no option: start-up 5 (options cover 0 to 4), edge
// detection 4 (four options, 0 to 3) and mesh 40 (the options store 75, 50 or 25). The message is
// the settings key and the stored value joined by a semicolon.
void PreferencesTest::InvalidStoredChoicesAreReported_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("start-up option")
        << "autoloadOption" << 5 << "optAutoLoad" << 4 << "Error::Settings(AutoLoad);5";
    QTest::newRow("edge detection")
        << "scribbleFilter" << 4 << "optScribble" << 4 << "Error::Settings(ScribbleFilter);4";
    QTest::newRow("mesh size") << "meshSize" << 40 << "optMeshSize" << 3
                               << "Error::Settings(GridSize);40";
}

void PreferencesTest::InvalidStoredChoicesAreReported() {
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(QString, group);
    QFETCH(int, count);
    QFETCH(QString, message);
    auto store = [&](AppSettings& s) {
        // The value is narrowed to an unsigned byte, the type used for all three fields; the same
        // lambda is reused below to build the expected settings.
        const auto value = static_cast<std::uint8_t>(stored);
        if (field == "autoloadOption") {
            s.autoloadOption = value;
        } else if (field == "scribbleFilter") {
            s.scribbleFilter = value;
        } else {
            s.meshSize = value;
        }
    };
    PreferencesFixture fixture(store);
    // Exactly one error message is reported, for the one bad field, and it names the stored value.
    QCOMPARE(fixture.SettingsErrors(), QStringList{message});
    // The error is a plain message acknowledged with an OK button only.
    QCOMPARE(fixture.window.prompter.shown().back().buttons, hv::PromptButtons::Ok);
    // The QByteArray from toLatin1 lives until the end of the full expression, so the pointer
    // passed to CheckedOption remains valid during the call.
    QCOMPARE(fixture.CheckedOption(group.toLatin1().constData(), count), -1);
    // The field keeps its value until an option is chosen.
    AppSettings expected = fixture.Settings();
    store(expected);
    QCOMPARE(fixture.Settings().autoloadOption, expected.autoloadOption);
    QCOMPARE(fixture.Settings().scribbleFilter, expected.scribbleFilter);
    QCOMPARE(fixture.Settings().meshSize, expected.meshSize);
}

void PreferencesTest::ValueTextsOfTheDefaults() {
    PreferencesFixture fixture;
    // The defaults appear in the controls' texts as bracketed numbers: 50 undo steps, radius 10,
    // marker radius 4 and so on, so these checks also pin the default values.
    QCOMPARE(fixture.Control<QCheckBox>("chkImageUndo")->text(),
             QStringLiteral("Enable image undo [50]"));
    QVERIFY(fixture.Control<QCheckBox>("chkImageUndo")->isChecked());
    QVERIFY(fixture.Control("cmdSetUndoSteps")->isEnabled());
    QCOMPARE(fixture.Text("txtSampleRadius"), QStringLiteral("Sample radius [10]"));
    QCOMPARE(fixture.Text("txtMarkerRadius"), QStringLiteral("Marker radius [4]"));
    // The marker radius row is shown but cannot be changed: both its text and its button are
    // disabled.
    QVERIFY(!fixture.Control("txtMarkerRadius")->isEnabled());
    QVERIFY(!fixture.Control("cmdSetMarkerRadius")->isEnabled());
    QCOMPARE(fixture.Text("txtHistogramAlpha"), QStringLiteral("Histogram transparancy [0%]"));
    QCOMPARE(fixture.Text("txtSolutionGoalCount"),
             QStringLiteral("Solution goal counts [200][80]"));
    QCOMPARE(fixture.Text("txtPaintSplatterSize"), QStringLiteral("Paint splatter size [30]"));
    QCOMPARE(fixture.Text("txtBulgeBrush"), QStringLiteral("Bulge brush  [50] [5]"));
    QCOMPARE(fixture.Text("txtPinchBrush"), QStringLiteral("Pinch brush  [50] [5]"));
    QVERIFY(fixture.Control<QCheckBox>("chkGeoSplatter")->isChecked());
    QVERIFY(!fixture.Control<QCheckBox>("chkSolutionSelectionUndo")->isChecked());
    QCOMPARE(fixture.CheckedOption("optMeshSize", 3), 1);
    QCOMPARE(fixture.CheckedOption("optColorize", 3), 0);
    QCOMPARE(fixture.CheckedOption("optScribble", 4), 0);
    // With default settings the redraw option shown is 2, meaning ultrafastMode is set and
    // previewMode is not.
    QCOMPARE(fixture.CheckedOption("optPreview", 3), 2);
    // The folder rows show their folders; their "?" is disabled and their "..." hidden.
    fixture.Settings().importFolder = "/home/me/images";
    fixture.Open();
    QCOMPARE(fixture.Text("txtImportImagePath"), QStringLiteral("/home/me/images"));
    // Unlike the other rows, a folder row has its help button disabled and its "..." button
    // hidden, so the folder shown cannot be changed from here.
    QVERIFY(!fixture.Control("cmdHelpImportImagePath")->isEnabled());
    QVERIFY(fixture.Control("cmdSetImportImagePath")->isHidden());
}

void PreferencesTest::ImageUndoOffShowsZeroAndCannotBeChanged() {
    // With zero undo levels the checkbox shows [0], is unticked, and its "..." button is disabled,
    // so the depth cannot be raised from this dialog.
    PreferencesFixture fixture([](AppSettings& s) { s.undoLevels = 0; });
    auto* box = fixture.Control<QCheckBox>("chkImageUndo");
    QCOMPARE(box->text(), QStringLiteral("Enable image undo [0]"));
    QVERIFY(!box->isChecked());
    QVERIFY(!fixture.Control("cmdSetUndoSteps")->isEnabled());
    // After a click on the box it is unticked again and the stored level stays 0.
    box->click();  // ticking it by hand changes nothing
    QVERIFY(!box->isChecked());
    QCOMPARE(int(fixture.Settings().undoLevels), 0);
}

void PreferencesTest::NumberButtonsAskAndStore_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    // The asked list holds start, minimum and maximum for the first value, then the same three for
    // the second value on rows that ask for two.
    QTest::addColumn<QList<double>>("asked");  // start, minimum, maximum of each value
    QTest::addColumn<QList<double>>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownText");
    QTest::newRow("undo steps") << "cmdSetUndoSteps"
                                << "Undo settings" << QStringList{"Amount of steps to cache", ""}
                                << QList<double>{50, 1, 255} << QList<double>{20, 0}
                                << "chkImageUndo"
                                << "Enable image undo [20]";
    QTest::newRow("sample radius")
        << "cmdSetSampleRadius"
        << "Sample radius" << QStringList{"Sample circle radius in pixels", ""}
        << QList<double>{10, 2, 25} << QList<double>{14, 0} << "txtSampleRadius"
        << "Sample radius [14]";
    QTest::newRow("histogram") << "cmdSetHistogramAlpha"
                               << "Histogram transparancy"
                               << QStringList{"Bar transparancy in %", ""}
                               << QList<double>{0, 0, 100} << QList<double>{35, 0}
                               << "txtHistogramAlpha"
                               << "Histogram transparancy [35%]";
    QTest::newRow("goal counts") << "cmdSetSolutionGoalCount"
                                 << "Solution goal counts"
                                 << QStringList{"Sampling goal count", "Reduction goal count"}
                                 << QList<double>{200, 40, 300, 80, 30, 300}
                                 << QList<double>{120, 45} << "txtSolutionGoalCount"
                                 << "Solution goal counts [120][45]";
    QTest::newRow("splatter size")
        << "cmdSetPaintSplatterSize"
        << "Paint splatter size" << QStringList{"Radius in pixels", ""} << QList<double>{30, 3, 50}
        << QList<double>{12, 0} << "txtPaintSplatterSize"
        << "Paint splatter size [12]";
    QTest::newRow("bulge brush") << "cmdSetBulgeBrush"
                                 << "Bulge brush properties"
                                 << QStringList{"Brush size", "Motion factor"}
                                 << QList<double>{50, 20, 200, 5, 1, 20} << QList<double>{80, 7}
                                 << "txtBulgeBrush"
                                 << "Bulge brush  [80] [7]";
    QTest::newRow("pinch brush") << "cmdSetPinchBrush"
                                 << "Pinch brush properties"
                                 << QStringList{"Brush size", "Motion factor"}
                                 << QList<double>{50, 20, 200, 5, 1, 20} << QList<double>{100, 2}
                                 << "txtPinchBrush"
                                 << "Pinch brush  [100] [2]";
    // Whatever the dialog answers, a field never leaves its range (nor wraps round its type).
    QTest::newRow("answer beyond the range")
        << "cmdSetBulgeBrush"
        << "Bulge brush properties" << QStringList{"Brush size", "Motion factor"}
        << QList<double>{50, 20, 200, 5, 1, 20} << QList<double>{999, 0.4} << "txtBulgeBrush"
        << "Bulge brush  [200] [1]";
}

void PreferencesTest::NumberButtonsAskAndStore() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(QList<double>, asked);
    QFETCH(QList<double>, answer);
    QFETCH(QString, text);
    QFETCH(QString, shownText);
    PreferencesFixture fixture;
    // The queued answer has four values; only the first two are used by these dialogs, the other
    // two are zero. It is queued before the click because the dialog takes its answer when it
    // opens.
    fixture.window.prompter.QueueNumbers(NumberDialogAnswer{answer[0], answer[1], 0, 0});
    fixture.Click(button);

    // Each button opens exactly one number dialog per click; its request records what the dialog
    // was asked to show.
    QCOMPARE(fixture.window.prompter.numberDialogs().size(), std::size_t{1});
    const hv::NumberDialogRequest& request = fixture.window.prompter.numberDialogs().front();
    QCOMPARE(QString::fromStdString(request.title), title);
    QCOMPARE(QString::fromStdString(request.captions[0]), captions[0]);
    QCOMPARE(QString::fromStdString(request.captions[1]), captions[1]);
    // The request has four caption slots; these buttons use at most two, and the rest must be
    // empty.
    QVERIFY(request.captions[2].empty() && request.captions[3].empty());
    QCOMPARE(request.value1[0], asked[0]);
    QCOMPARE(request.value1[1], asked[1]);
    QCOMPARE(request.value1[2], asked[2]);
    // Only rows with two values carry a second triplet, so the second value's range is checked
    // only when one was asked for.
    if (asked.size() > 3) {
        QCOMPARE(request.value2[0], asked[3]);
        QCOMPARE(request.value2[1], asked[4]);
        QCOMPARE(request.value2[2], asked[5]);
    }
    // Every value is asked for as a whole number, with zero decimals for both.
    QCOMPARE(request.decimals, (std::array<int, 2>{0, 0}));
    QVERIFY(request.dialogHelp.empty() && request.captionHelp[0].empty());

    const QWidget* shown = fixture.Control(text);
    // The undo depth is shown in the text of a checkbox, all other values in line edits, so the
    // widget type decides which text to read.
    const QString now = qobject_cast<const QCheckBox*>(shown)
                            ? qobject_cast<const QCheckBox*>(shown)->text()
                            : qobject_cast<const QLineEdit*>(shown)->text();
    QCOMPARE(now, shownText);
    if (button == "cmdSetUndoSteps") {
        // The new undo depth also reaches the image buffer at once, not just the settings.
        QCOMPARE(fixture.window.window->Buffer().UndoLevels(), 20);  // applied at once
    }
}

void PreferencesTest::CancelledNumberDialogChangesNothing() {
    PreferencesFixture fixture;
    const int levelsBefore = fixture.window.window->Buffer().UndoLevels();
    for (const char* button :
         {"cmdSetUndoSteps", "cmdSetSolutionGoalCount", "cmdSetBulgeBrush", "cmdSetSampleRadius"}) {
        // Each cancelled dialog needs its own queued empty answer, queued right before the click
        // that opens it.
        fixture.window.prompter.QueueNumbers(std::nullopt);
        fixture.Click(QLatin1String(button));
    }
    // The script being used up shows that each of the four buttons opened a dialog and took its
    // cancelled answer.
    QVERIFY(fixture.window.prompter.ScriptUsedUp());
    // The fixture window has not been started, so a default-constructed AppSettings holds the same
    // values the window began with.
    const AppSettings defaults;
    const AppSettings& s = fixture.Settings();
    QCOMPARE(s.undoLevels, defaults.undoLevels);
    QCOMPARE(s.solutionCount, defaults.solutionCount);
    QCOMPARE(s.reductionCount, defaults.reductionCount);
    QCOMPARE(s.bulgeRadius, defaults.bulgeRadius);
    QCOMPARE(s.bulgeStrength, defaults.bulgeStrength);
    QCOMPARE(s.sampleRadius, defaults.sampleRadius);
    QCOMPARE(fixture.window.window->Buffer().UndoLevels(), levelsBefore);
    QCOMPARE(fixture.Text("txtBulgeBrush"), QStringLiteral("Bulge brush  [50] [5]"));
}

void PreferencesTest::NegativeColour() {
    // The stored colour value 0x0000FF is shown as qRgb(255, 0, 0), so the lowest byte of the
    // stored value is the red channel; 0x00FF00 shows as green and 0xFFFFFF as white.
    PreferencesFixture fixture([](AppSettings& s) { s.negativeColour = 0x0000FF; });
    auto* label = fixture.Control<QLabel>("lblNegativeColour");
    const auto shownColour = [label] { return label->palette().color(QPalette::Window).rgb(); };
    QCOMPARE(shownColour(), qRgb(255, 0, 0));

    fixture.window.prompter.QueueColour(0x00FF00);
    fixture.Click("cmdSetNegativeColour");
    const hv::ColourPickRequest& request = fixture.window.prompter.colourPicks().front();
    // The picker starts from the colour currently stored, with the saturation position and palette
    // checked below.
    QCOMPARE(request.startColour, 0x0000FF);
    QCOMPARE(request.saturationPosition, 150);
    QCOMPARE(request.palette, std::string("Spectrum"));
    // The picked colour is stored as returned and the label repaints at once.
    QCOMPARE(fixture.Settings().negativeColour, 0x00FF00);
    QCOMPARE(shownColour(), qRgb(0, 255, 0));

    fixture.window.prompter.QueueColour(std::nullopt);  // a cancelled picker changes nothing
    fixture.Click("cmdSetNegativeColour");
    QCOMPARE(fixture.Settings().negativeColour, 0x00FF00);

    // The default button needs no picker and no queued answer; it stores 0xFFFFFF directly.
    fixture.Click("cmdDefaultNegativeColour");
    QCOMPARE(fixture.Settings().negativeColour, 0xFFFFFF);
    QCOMPARE(shownColour(), qRgb(255, 255, 255));
}

void PreferencesTest::ResetRestoresDefaultsAndRewritesTheFile() {
    // The fixture is created on the heap and owned by the unique_ptr on the next line, which
    // deletes it when the test returns, including on an early return from a failed check; the
    // reference is used for access.
    WindowFixture& window = *new WindowFixture;  // kept below, deleted at the end
    std::unique_ptr<WindowFixture> owner(&window);
    // Values away from the defaults are written to the settings file before Startup, so the window
    // reads them from disk as it would at a real launch.
    AppSettings stored = hv::testing::QuietSettings();
    stored.completeSphere = false;
    stored.solutionCount = 123;
    stored.bulgeRadius = 90;
    stored.undoLevels = 7;
    stored.importFolder = "/somewhere";
    stored.feToolbarHeight = 52;
    window.WriteSettings(stored);
    window.window->Startup();
    QCOMPARE(window.window->Buffer().Height(), 150);

    // A dialog on the stack, built after Startup, shows the values read from the file, as the goal
    // counts check below confirms.
    PreferencesDialog dialog(window.window->Document(), *window.window);
    dialog.SetHelpViewer([](const QString&, const QString&) {});
    QCOMPARE(dialog.findChild<QLineEdit*>("txtSolutionGoalCount")->text(),
             QStringLiteral("Solution goal counts [123][80]"));
    // The status line picture is captured before the reset so that its change afterwards can be
    // detected.
    const QImage statusBefore = window.window->StatusLinePicture().Picture();
    dialog.findChild<QPushButton*>("cmdRemovePreferencesFile")->click();

    // The controls show the defaults at once.
    QCOMPARE(dialog.findChild<QLineEdit*>("txtSolutionGoalCount")->text(),
             QStringLiteral("Solution goal counts [200][80]"));
    QCOMPARE(dialog.findChild<QLineEdit*>("txtBulgeBrush")->text(),
             QStringLiteral("Bulge brush  [50] [5]"));
    // Reset restores start-up value 4, which shows as option 3 with the import box ticked.
    QVERIFY(dialog.findChild<QCheckBox*>("chkImportDialog")->isChecked());
    QCOMPARE(dialog.findChild<QLineEdit*>("txtImportImagePath")->text(), QString());

    const AppSettings& now = window.window->Settings();
    QCOMPARE(now.solutionCount, 200);
    QCOMPARE(int(now.autoloadOption), 4);
    QCOMPARE(now.importFolder, std::string());
    // The toolbar height written as 52 returns to its default of 10, and the toolbar itself is
    // resized to match further down.
    QCOMPARE(now.feToolbarHeight, std::int16_t{10});
    QCOMPARE(now.version, std::string("2.1"));
    // baseFolder is set to the fixture's data folder.
    QCOMPARE(now.baseFolder, window.data.path().string());
    // The loaded half-dome image stays a half dome.
    QVERIFY(!now.completeSphere);
    // What the window shows follows: the toolbars, the image undo depth, the status line.
    QCOMPARE(window.window->Toolbar(hv::ToolbarKind::FiltersEffects)->height(), 10);
    QCOMPARE(window.window->Buffer().UndoLevels(), 50);
    QVERIFY(window.window->StatusLinePicture().Picture() != statusBefore);

    // The settings file was rewritten at once.
    AppSettings reread;
    // The file is reread from disk into a fresh AppSettings, proving the reset wrote the defaults
    // immediately rather than on shutdown.
    QVERIFY(hv::LoadSettings(reread, window.data / "HV_Settings.2pm", window.prompter));
    QCOMPARE(reread.solutionCount, 200);
    QCOMPARE(reread.bulgeRadius, std::uint8_t{50});
    QCOMPARE(reread.importFolder, std::string());
    QVERIFY(!reread.completeSphere);
}

void PreferencesTest::ResetRestoresTheRadianceSettings_data() {
    // Each row stores one radiance setting away from its default; "reset" says whether the
    // user clicks "Reset preferences ..." before closing the dialog.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("reset");
    // Each key names a line of the radiance settings file and each value differs from that key's
    // default.
    QTest::newRow("frame") << "Export frame"
                           << "usd" << true;
    QTest::newRow("old up axis") << "Export up axis"
                                 << "Y" << true;
    QTest::newRow("map frame, kept") << "Export frame"
                                     << "map" << false;
    QTest::newRow("rotation") << "Export rotation"
                              << "-37.5" << true;
    QTest::newRow(".5am colours") << "Light colours"
                                  << "energy" << true;
    QTest::newRow("cell rule") << "Energy cells"
                               << "region" << true;
    QTest::newRow("light count") << "Light count"
                                 << "300" << true;
    QTest::newRow("closed without a reset") << "Export up axis"
                                            << "Y" << false;
}

// "Reset preferences ..." sets the radiance road's settings back as it does every other one:
// at once, shown in the dialog, written to their file; the dialog alone changes none of them.
void PreferencesTest::ResetRestoresTheRadianceSettings() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, reset);
    WindowFixture window;
    window.WriteSettings(hv::testing::QuietSettings());
    const std::filesystem::path file = window.data / "HV_Radiance.2pm";
    // The radiance file is a header line followed by one "key = value" line, each ending in CR LF,
    // so every other key keeps its default.
    hv::testing::WriteWholeFile(file, "Halvane radiance settings... Halvane 2.1\r\n" +
                                          key.toStdString() + " = " + value.toStdString() + "\r\n");
    window.window->Startup();
    const hv::RadianceSettings stored = window.window->RadianceState().settings;
    // The stored settings must differ from the defaults, which proves the written line was read;
    // otherwise a reset could not be observed.
    QVERIFY(!(stored == hv::RadianceSettings{}));
    QVERIFY(window.prompter.shown().empty());
    // The settings file is captured byte for byte so that a run without a reset can show it was
    // not rewritten.
    const std::string settingsFile = hv::testing::ReadWholeFile(window.data / "HV_Settings.2pm");

    PreferencesDialog dialog(window.window->Document(), *window.window);
    dialog.SetHelpViewer([](const QString&, const QString&) {});
    // These lambdas look the controls up by name on each call, so after a reset they report the
    // dialog's current state.
    const auto checked = [&dialog](const char* name) {
        return dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))->isChecked();
    };
    const auto rotationText = [&dialog] {
        return dialog.findChild<QLineEdit*>(QStringLiteral("txtRigRotation"))->text();
    };
    // The dialog shows the radiance values it was opened with.
    QCOMPARE(checked("optRigFrame(1)"), stored.exportFrame == "usd");
    QCOMPARE(checked("optRigFrame(2)"), stored.exportFrame == "map");
    QCOMPARE(checked("optLightColours(1)"), stored.lightColours == "energy");
    QCOMPARE(checked("chkRegionCells"), stored.cellRule == "region");
    if (reset)
        dialog.findChild<QPushButton*>("cmdRemovePreferencesFile")->click();
    // Closing must not write anything by itself; when no reset was clicked the settings and both
    // files stay as loaded.
    dialog.close();

    // After a reset the expected settings are the defaults; without one they are the stored values
    // unchanged.
    const hv::RadianceSettings expected = reset ? hv::RadianceSettings{} : stored;
    QVERIFY(window.window->RadianceState().settings == expected);
    // Reading the radiance file back shows the reset was written to disk at once, not only held in
    // the window.
    QVERIFY(hv::ReadRadianceSettings(file).settings == expected);
    QVERIFY(window.prompter.shown().empty());
    if (reset) {
        // The controls show the defaults at once.
        QVERIFY(checked("optRigFrame(0)") && !checked("optRigFrame(1)") &&
                !checked("optRigFrame(2)"));
        QVERIFY(checked("optLightColours(0)") && !checked("optLightColours(1)"));
        QVERIFY(!checked("chkRegionCells"));
        // The rotation default appears as 0 followed by a degree sign.
        QCOMPARE(rotationText(), QStringLiteral("Rig rotation [0\u00B0]"));
    } else {
        // Nothing was written: the settings file keeps its bytes.
        QCOMPARE(hv::testing::ReadWholeFile(window.data / "HV_Settings.2pm"), settingsFile);
    }
    // The radiance settings never enter the settings file: it keeps its 74 lines.
    const std::string settingsNow = hv::testing::ReadWholeFile(window.data / "HV_Settings.2pm");
    // Counting newlines in the settings file shows that the radiance settings are never written
    // into it.
    QCOMPARE(std::count(settingsNow.begin(), settingsNow.end(), '\n'), std::ptrdiff_t(74));
    // The window is shut down explicitly before the fixture is destroyed.
    window.window->Shutdown();
}

void PreferencesTest::HelpButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("textStart");
    // Some help buttons form arrays named like option groups; different members of one array open
    // the same help, so the startup row and the import dialog row both expect the startup help.
    QTest::newRow("startup") << Option("cmdHelpAutoLoad", 0) << "Startup autoload help"
                             << "These options allow you to choose how Halvane starts up.";
    QTest::newRow("import dialog") << Option("cmdHelpAutoLoad", 4) << "Startup autoload help"
                                   << "These options";
    QTest::newRow("reset") << "cmdHelpResetRemove"
                           << "Remove files help"
                           << "With these buttons you can revert to factory defaults";
    QTest::newRow("image undo") << "cmdHelpImageUndo"
                                << "Image undo help"
                                << "The undo-buffer stores the last set of actions";
    QTest::newRow("selection undo") << "cmdHelpSelectionUndo"
                                    << "Solution selection undo help"
                                    << "The undo-system for solution changes cannot be";
    QTest::newRow("sample radius") << "cmdHelpSampleRadius"
                                   << "Sample radius help"
                                   << "Samples are drawn as filled circles";
    QTest::newRow("marker radius") << "cmdHelpMarkerRadius"
                                   << "Marker radius help"
                                   << "The marker radius settings has to do";
    QTest::newRow("histogram") << "cmdHelpHistogramAlpha"
                               << "Histogram-transparancy help"
                               << "The bars of the brightness histogram can be displayed with "
                                  "and without transparancy.";
    // Each redraw option has its own help button, and index 2 is tested here.
    QTest::newRow("redraw, each its own") << Option("cmdHelpPreview", 2) << "Dynamic preview help"
                                          << "Normally the solution is drawn";
    QTest::newRow("goal counts") << "cmdHelpGoalCount"
                                 << "Solution goal count help"
                                 << "The solution goal counts specify";
    QTest::newRow("splatter size") << "cmdHelpSplatterSize"
                                   << "Paint splatter size help"
                                   << "The average distance between neighbouring samples";
    QTest::newRow("geometric") << "cmdHelpGeoSplatter"
                               << "Geometric paint splatter help"
                               << "When turned on (default) the paint-splatters";
    QTest::newRow("mesh") << Option("cmdHelpMeshSize", 1) << "Mesh-density help"
                          << "The Mesh-weight sampling algorithm";
    QTest::newRow("bulge") << "cmdHelpBulgeBrush"
                           << "Bulge brush help"
                           << "The bulge tool uses 2 customizable arguments.";
    QTest::newRow("pinch") << "cmdHelpPinchBrush"
                           << "Pinch brush help"
                           << "The pinch tool uses 2 customizable arguments.";
    QTest::newRow("colorize") << Option("cmdHelpColorizeHue", 2) << "Colorize channel filter help"
                              << "The colorize filter works on either of the 3 HSL channels.";
    QTest::newRow("edges") << Option("cmdHelpScribbleType", 3) << "Find transitions algorithm help"
                           << "This algorithm can use up to 4 different methods";
    QTest::newRow("negative") << "cmdHelpNegativeColour"
                              << "Invert colour help"
                              << "The invert filter can use any arbitrary colour";
}

void PreferencesTest::HelpButtons() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, textStart);
    PreferencesFixture fixture;
    fixture.Click(button);
    // Each click shows exactly one help text.
    QCOMPARE(fixture.help.size(), 1);
    // Only the start of each help text is compared, as "title|start", and the full entry is
    // printed if the check fails.
    QVERIFY2(fixture.help.front().startsWith(title + "|" + textStart),
             qPrintable(fixture.help.front()));
}

void PreferencesTest::GlobalHelpNamesTheVersion() {
    PreferencesFixture fixture;
    fixture.Click("cmdGlobalHelp");
    // The global help is compared in full, including its version text.
    QCOMPARE(fixture.help,
             QStringList{
                 "Preferences dialog help|This is the preferences dialog of Halvane 2.1. Through "
                 "this dialog you have access to settings that are not accessable via the normal "
                 "toolbars.\nDo note that all changed that are made here are instantaneous. There "
                 "is no 'Cancel'. Also note that you can seriously disable Halvane by messing "
                 "around here. Do not change things if you do not know what they mean!\n\nThere "
                 "is a small help-item for every settings located under the question-mark "
                 "buttons.\nYou can restore factory-defaults by removing the entire settings file "
                 "with the 'Reset preferences' button."});
}

// QTEST_MAIN creates the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
