// The Filters menu and the Filters/Effects toolbar: the settings dialogs each command opens,
// the values the filters receive (seen in the image undo caption each filter records), the
// settings kept, the colour picker commands and the toolbar's image undo button.

#include <QtTest>

#include "window/toolbars/toolbar_widget.h"
#include "window/main/viewport_widget.h"
#include "window_test_support.h"

using hv::testing::CompareNumberRequest;
using hv::testing::QuietSettings;
using hv::testing::ReleaseOn;
using hv::testing::StartedWindow;
using hv::testing::Trigger;
using hv::testing::WindowFixture;

namespace {

using Triple = std::array<double, 3>;

// Presses and releases numbered button `button` on the Filters/Effects toolbar, using the left
// mouse button unless another is given.
void Release(hv::MainWindow& window, int button, Qt::MouseButton mouseButton = Qt::LeftButton) {
    ReleaseOn(window, hv::ToolbarKind::FiltersEffects, button, mouseButton);
}

/// The settings fields the Filters menu keeps, by name.
double Field(const hv::AppSettings& s, const QString& name) {
    // Each name returns the matching settings field. Any other name gives -1, which differs from
    // every expected value in the tables, so a misspelled field name fails the comparison.
    if (name == "blurRadius")
        return s.blurRadius;
    if (name == "windStrength")
        return s.windStrength;
    if (name == "sharpenRadius")
        return s.sharpenRadius;
    if (name == "scribbleDarkness")
        return s.scribbleDarkness;
    if (name == "gammaFactor")
        return s.gammaFactor;
    if (name == "intensifyFactor")
        return s.intensifyFactor;
    if (name == "detensifyFactor")
        return s.detensifyFactor;
    if (name == "stretchPercent")
        return s.stretchPercent;
    if (name == "mosaicBlocksize")
        return s.mosaicBlocksize;
    if (name == "posterizeLevels")
        return s.posterizeLevels;
    if (name == "shiftDistance")
        return s.shiftDistance;
    return -1;
}

}  // namespace

// `std::array<double, 3>` must be declared as a metatype before it can serve as a test data column
// and be fetched.
Q_DECLARE_METATYPE(Triple)

class FilterCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void MenuDialogsAskAndKeepTheirValues_data();
    void MenuDialogsAskAndKeepTheirValues();
    void CancelledDialogChangesNothing();
    void ColourCommands_data();
    void ColourCommands();
    void CancelledColourPickerChangesNothing();
    void EmptyImageCommandsDoNothing();
    void ToolbarFixedFilters_data();
    void ToolbarFixedFilters();
    void ToolbarDialogs_data();
    void ToolbarDialogs();
    void ToolbarImageUndo();
};

// Each row names the menu item, the dialog's title and captions, the three numbers expected for
// each field, the decimals, the help line, the answer given, the settings field that should keep
// it, and the undo caption the filter records.
void FilterCommandsTest::MenuDialogsAskAndKeepTheirValues_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption1");
    QTest::addColumn<QString>("caption2");
    QTest::addColumn<Triple>("value1");
    QTest::addColumn<Triple>("value2");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("help");
    QTest::addColumn<double>("answer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("kept");
    QTest::addColumn<QString>("undoText");

    // `none` is what is expected for the second field when a dialog has only one caption. Every
    // row except directional blur uses it, along with an empty second caption.
    const Triple none{1, 0, 2};
    // A negative `kept` means the setting keeps the answer itself. Otherwise `kept` is the value
    // expected. In the "rounded" row, answer 6.5 gives kept 6 and caption "sharpen.6".
    const auto row = [&](const char* name, const char* item, const char* title,
                         const char* caption1, Triple value1, int decimals, const char* help,
                         double answer, const char* field, const char* undoText, double kept = -1) {
        QTest::newRow(name) << item << title << caption1 << "" << value1 << none << decimals << help
                            << answer << field << (kept < 0 ? answer : kept) << undoText;
    };
    row("gaussian blur", "mnuGaussianBlur", "Gaussian blur", "Blur strength", {100, 50, 500}, 0,
        "Control the strenght of the gaussian blur filter.", 120, "blurRadius", "blur.120");
    // This row is written out because the dialog has two fields. The second answer is the second
    // field's first number, 90, and only the strength, 7, is kept.
    QTest::newRow("dir blur") << "mnuWindBlur"
                              << "Directional blur"
                              << "Blur strength"
                              << "Blur angle" << Triple{5, 0, 20} << Triple{90, 0, 360} << 0 << ""
                              << 7.0 << "windStrength" << 7.0 << "wind.7";
    row("sharpen", "mnuSharpen", "Sharpen filter", "Sharpen radius", {5, 1, 19}, 0, "", 3,
        "sharpenRadius", "sharpen.3");
    row("unsharp mask", "mnuUnsharpMask", "Unsharp mask", "Mask aperture", {5, 1, 19}, 0, "", 4,
        "sharpenRadius", "sharpen.4");
    // This filter records a caption without a number.
    row("find transitions", "mnuIntensifyContrast", "Find transitions", "Edge darkness",
        {100, 0, 100}, 0, "", 40, "scribbleDarkness", "scribble");
    row("gamma", "mnuGamma", "Gamma adjustment", "Gamma factor", {1.5, 0, 5}, 2, "", 1.35,
        "gammaFactor", "gamma.1.35");
    row("intensify", "mnuIntensity", "Intensity adjustment", "Intensity factor", {5, 0, 100}, 0, "",
        12, "intensifyFactor", "intensity.12");
    // Detensify shares its dialog title with Intensify. Its answer reaches the filter negated:
    // answer 12 gives "intensity.-12".
    row("detensify", "mnuDetensify", "Intensity adjustment", "Detensity factor", {5, 0, 100}, 0, "",
        12, "detensifyFactor", "intensity.-12");
    row("stretch histogram", "mnuHistogramStretch", "Histogram stretch", "Limitational percent",
        {3, 0, 100}, 0, "", 4, "stretchPercent", "stretch.4");
    row("mosaic", "mnuMosaic", "Mosaic filter", "Tile size", {50, 2, 200}, 0,
        "The length and width of the mosaic tiles in pixels.", 20, "mosaicBlocksize", "mosaic.20");
    row("posterize", "mnuPosterize", "Posterize filter", "Posterize levels", {10, 3, 255}, 0,
        "Amount of colours to use in posterize reduction.", 5, "posterizeLevels", "posterize.5");
    row("shift channels", "mnuShiftChannels", "Shift channels", "Shift distance in pixels",
        {10, 1, 300}, 0, "", 30, "shiftDistance", "shift.30");
    // A half is rounded to the even whole number before the filter gets it.
    row("rounded", "mnuSharpen", "Sharpen filter", "Sharpen radius", {5, 1, 19}, 0, "", 6.5,
        "sharpenRadius", "sharpen.6", 6);
}

void FilterCommandsTest::MenuDialogsAskAndKeepTheirValues() {
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, caption1);
    QFETCH(QString, caption2);
    QFETCH(Triple, value1);
    QFETCH(Triple, value2);
    QFETCH(int, decimals);
    QFETCH(QString, help);
    QFETCH(double, answer);
    QFETCH(QString, field);
    QFETCH(double, kept);
    QFETCH(QString, undoText);

    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const QImage before = window.Viewport()->Picture();
    // The second answer repeats the second field's expected first number, so a dialog with two
    // fields gets back what it showed.
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{answer, value2[0]});
    Trigger(window, item);

    QCOMPARE(fixture->prompter.numberDialogs().size(), std::size_t(1));
    const hv::NumberDialogRequest& request = fixture->prompter.numberDialogs().front();
    CompareNumberRequest(request, title, caption1, caption2, value1, value2, decimals);
    QCOMPARE(QString::fromStdString(request.captionHelp[0]), help);

    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), undoText);
    // Exactly one undo level is recorded, and the picture shown changes.
    QCOMPARE(window.Buffer().Undos(), 1);
    QCOMPARE(Field(window.Settings(), field), kept);
    QVERIFY(window.Viewport()->Picture() != before);
    QVERIFY(window.Buffer().FireProgressEvent());
}

// A null answer stands for a cancelled dialog: no undo level is recorded and the blur setting
// stays as it was.
void FilterCommandsTest::CancelledDialogChangesNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const hv::AppSettings settings = window.Settings();
    fixture->prompter.QueueNumbers(std::nullopt);
    Trigger(window, "mnuGaussianBlur");
    QCOMPARE(window.Buffer().Undos(), 0);
    QCOMPARE(window.Settings().blurRadius, settings.blurRadius);
}

// An empty item means the toolbar button, pressed with the right mouse button. Only the Colorize
// menu item starts the picker from white. All four rows expect saturation position 150, and only
// the menu items keep the chosen colour.
void FilterCommandsTest::ColourCommands_data() {
    QTest::addColumn<QString>("item");  // empty: the toolbar button
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("startColour");
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("undoText");
    // The settings start at 39935 for both colours.
    QTest::newRow("colorize menu")
        << "mnuColorize" << 0 << 0xFFFFFF << "Spectrum" << true << "colorize";
    QTest::newRow("colorize toolbar") << "" << 7 << 39935 << "Spectrum" << false << "colorize";
    QTest::newRow("duotone menu") << "mnuDuotone" << 0 << 39935 << "Clear" << true << "duotone";
    QTest::newRow("duotone toolbar") << "" << 8 << 39935 << "Clear" << false << "duotone";
}

void FilterCommandsTest::ColourCommands() {
    QFETCH(QString, item);
    QFETCH(int, button);
    QFETCH(int, startColour);
    QFETCH(QString, palette);
    QFETCH(bool, kept);
    QFETCH(QString, undoText);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const hv::AppSettings settings = window.Settings();
    // The colour the picker returns in every row.
    const std::int32_t chosen = 0x3060C0;
    fixture->prompter.QueueColour(chosen);
    if (item.isEmpty()) {
        Release(window, button, Qt::RightButton);
    } else {
        Trigger(window, item);
    }
    QCOMPARE(fixture->prompter.colourPicks().size(), std::size_t(1));
    const hv::ColourPickRequest& request = fixture->prompter.colourPicks().front();
    QCOMPARE(request.startColour, startColour);
    QCOMPARE(request.saturationPosition, 150);
    QCOMPARE(QString::fromStdString(request.palette), palette);
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), undoText);
    const bool colorize = undoText == "colorize";
    const std::int32_t field =
        colorize ? window.Settings().colorizeColour : window.Settings().duotoneColour;
    const std::int32_t before = colorize ? settings.colorizeColour : settings.duotoneColour;
    // With kept true, the setting for that filter must now be the chosen colour; otherwise it must
    // still hold the value from before the command.
    QCOMPARE(field, kept ? chosen : before);
}

// A null colour stands for a cancelled picker. After both cancels there are no undo levels, and
// both colours still equal the `AppSettings` defaults.
void FilterCommandsTest::CancelledColourPickerChangesNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    for (const char* item : {"mnuColorize", "mnuDuotone"}) {
        fixture->prompter.QueueColour(std::nullopt);
        Trigger(window, item);
    }
    QCOMPARE(window.Buffer().Undos(), 0);
    QCOMPARE(window.Settings().colorizeColour, hv::AppSettings{}.colorizeColour);
    QCOMPARE(window.Settings().duotoneColour, hv::AppSettings{}.duotoneColour);
}

void FilterCommandsTest::EmptyImageCommandsDoNothing() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // Assigning a 0 by 0 buffer with no pixels empties the image, and the command must succeed.
    QVERIFY(window.Buffer().Assign(0, 0, {}, "No Undo"));
    QVERIFY(window.Buffer().IsEmpty());
    const QString notice = window.LastNotice();
    // Neither asks for a colour nor says anything (an unscripted picker fails the test).
    Trigger(window, "mnuHistogramEqualize");
    Trigger(window, "mnuDuotone");
    QCOMPARE(window.LastNotice(), notice);
    // The other filters change nothing on an empty image and do not fail.
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{60, 1});
    Trigger(window, "mnuGaussianBlur");
    Trigger(window, "mnuGeoCorrection");
    QVERIFY(window.Buffer().IsEmpty());
}

// Toolbar buttons apply fixed values: button 4 gives gamma 1.35 with the left mouse button and
// 0.85 with the right; button 6 stretches with the left and equalizes with the right. The middle
// mouse button and button 0, a gap, do nothing: empty caption, no undo level.
void FilterCommandsTest::ToolbarFixedFilters_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QString>("undoText");
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    QTest::newRow("1 left") << 1 << left << "blur.50";
    QTest::newRow("2 left") << 2 << left << "wind.3";
    QTest::newRow("2 right") << 2 << right << "wind.3";
    QTest::newRow("4 left") << 4 << left << "gamma.1.35";
    QTest::newRow("4 right") << 4 << right << "gamma.0.85";
    QTest::newRow("5 left") << 5 << left << "intensity.5";
    QTest::newRow("5 right") << 5 << right << "intensity.-5";
    QTest::newRow("6 left") << 6 << left << "stretch.1";
    QTest::newRow("6 right") << 6 << right << "equalize";
    QTest::newRow("9 left") << 9 << left << "mosaic.50";
    QTest::newRow("11 left") << 11 << left << "geo.correction";
    QTest::newRow("11 right") << 11 << right << "geo.correction";
    QTest::newRow("middle button ignored") << 1 << int(Qt::MiddleButton) << "";
    QTest::newRow("gap") << 0 << left << "";
}

void FilterCommandsTest::ToolbarFixedFilters() {
    QFETCH(int, button);
    QFETCH(int, mouseButton);
    QFETCH(QString, undoText);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const hv::AppSettings settings = window.Settings();
    Release(window, button, Qt::MouseButton(mouseButton));
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), undoText);
    // An empty expected caption means no undo level; any other caption means exactly one.
    QCOMPARE(window.Buffer().Undos(), undoText.isEmpty() ? 0 : 1);
    // The toolbar's own values are never kept.
    QCOMPARE(window.Settings().blurRadius, settings.blurRadius);
    QCOMPARE(window.Settings().gammaFactor, settings.gammaFactor);
    QCOMPARE(window.Settings().mosaicBlocksize, settings.mosaicBlocksize);
}

// Buttons 1 and 9 open a dialog with the right mouse button, and button 10 opens one with either
// mouse button. The expected numbers differ from the menu's, and no setting is kept afterwards.
void FilterCommandsTest::ToolbarDialogs_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Triple>("value");
    QTest::addColumn<QString>("help");
    QTest::addColumn<double>("answer");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("gaussian blur")
        << 1 << int(Qt::RightButton) << "Gaussian blur"
        << "Blur strength" << Triple{2, 50, 500}
        << "Control the strenght of the gaussian blur filter." << 70.0 << "blur.70";
    QTest::newRow("mosaic") << 9 << int(Qt::RightButton) << "Mosaic filter"
                            << "Tile size" << Triple{50, 2, 200}
                            << "The length and width of the mosaic tiles in pixels." << 30.0
                            << "mosaic.30";
    QTest::newRow("posterize left")
        << 10 << int(Qt::LeftButton) << "Posterize filter"
        << "Posterize levels" << Triple{2, 10, 255}
        << "Amount of colours to use in posterize reduction." << 12.0 << "posterize.12";
    QTest::newRow("posterize right")
        << 10 << int(Qt::RightButton) << "Posterize filter"
        << "Posterize levels" << Triple{2, 10, 255}
        << "Amount of colours to use in posterize reduction." << 12.0 << "posterize.12";
}

void FilterCommandsTest::ToolbarDialogs() {
    QFETCH(int, button);
    QFETCH(int, mouseButton);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(Triple, value);
    QFETCH(QString, help);
    QFETCH(double, answer);
    QFETCH(QString, undoText);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const hv::AppSettings settings = window.Settings();
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{answer, 1});
    Release(window, button, Qt::MouseButton(mouseButton));

    QCOMPARE(fixture->prompter.numberDialogs().size(), std::size_t(1));
    const hv::NumberDialogRequest& request = fixture->prompter.numberDialogs().front();
    QCOMPARE(QString::fromStdString(request.title), title);
    QCOMPARE(QString::fromStdString(request.captions[0]), caption);
    QVERIFY(request.captions[1].empty());
    QCOMPARE(request.value1, value);
    QCOMPARE(QString::fromStdString(request.captionHelp[0]), help);
    QCOMPARE(QString::fromStdString(window.Buffer().UndoText()), undoText);
    QCOMPARE(window.Settings().blurRadius, settings.blurRadius);
    QCOMPARE(window.Settings().mosaicBlocksize, settings.mosaicBlocksize);
    QCOMPARE(window.Settings().posterizeLevels, settings.posterizeLevels);

    // Cancelled: nothing more happens.
    fixture->prompter.QueueNumbers(std::nullopt);
    Release(window, button, Qt::MouseButton(mouseButton));
    QCOMPARE(window.Buffer().Undos(), 1);
}

// Button 12 undoes with the left mouse button and redoes with the right. Before any change, both
// report that no level is available.
void FilterCommandsTest::ToolbarImageUndo() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    Release(window, 12, Qt::LeftButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("No more undo levels available"));
    Release(window, 12, Qt::RightButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("No more redo levels available"));

    // The pixels are copied before button 5 applies its fixed intensity filter. The undo must
    // restore them exactly, and the redo must bring back the adjusted picture.
    const std::vector<std::uint8_t> original(window.Buffer().Pixels().begin(),
                                             window.Buffer().Pixels().end());
    Release(window, 5, Qt::LeftButton);
    const QImage adjusted = window.Viewport()->Picture();
    Release(window, 12, Qt::LeftButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("Changes to wrapper undone"));
    QVERIFY(std::equal(original.begin(), original.end(), window.Buffer().Pixels().begin()));
    QVERIFY(window.Viewport()->Picture() != adjusted);
    Release(window, 12, Qt::RightButton);
    QCOMPARE(window.LastNotice(), QStringLiteral("Changes to wrapper redone"));
    QCOMPARE(window.Viewport()->Picture(), adjusted);
}

QTEST_MAIN(FilterCommandsTest)
#include "filter_commands_test.moc"
