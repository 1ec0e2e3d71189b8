// Light rigs in the main window: File "Export light rig..." and "Import light rig...", Solution
// "Fit light energies" with the energies it keeps, the export orientation and ".5am" colour
// preferences, and the energy colours of a saved solution.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "files/lighting_file_reader.h"
#include "radiance/energy_samplers.h"
#include "rig/rig_formats.h"
#include "settings/radiance_settings.h"
#include "window/preferences/preferences_dialog.h"
#include "window_test_support.h"

using hv::testing::ReadWholeFile;
using hv::testing::StartedWindow;
using hv::testing::TempFolder;
using hv::testing::Trigger;
using hv::testing::WriteWholeFile;

namespace {

// Looks up an action by object name among the window's children. QTest::qFail marks the running
// test failed with that name, so a renamed item is reported by what the test asked for.
QAction* Item(hv::MainWindow& window, const char* name) {
    QAction* action = window.findChild<QAction*>(QString::fromUtf8(name));
    if (action == nullptr)
        QTest::qFail(name, __FILE__, __LINE__);
    return action;
}

// A dim sky with one bright pixel: the sun.
hv::RadianceMap SunMap(int sunX, int sunY, float sky = 0.2f, float sun = 5000.0f) {
    // Builds a 600 by 300 map where every pixel has the sky's value with a bluish tint (green 1.2
    // and blue 1.4 times red), then one pixel at (sunX, sunY) gets the sun. With the default sun
    // of 5000 that pixel is (5000, 4800, 4000).
    hv::RadianceMap map(600, 300);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x)
            map.Set(x, y, {sky, sky * 1.2f, sky * 1.4f});
    }
    map.Set(sunX, sunY, {sun, sun * 0.96f, sun * 0.8f});
    return map;
}

// Runs a sampler of the Solution menu for `lights` lights.
void Sample(hv::testing::WindowFixture& fixture, const char* item, int lights) {
    // The sampler asks for its count through a number dialog, so the answer is queued before the
    // trigger; for 16 lights the first value is 16.0.
    fixture.prompter.QueueNumbers(hv::NumberDialogAnswer{double(lights), 0.0});
    Item(*fixture.window, item)->trigger();
}

// For unit vectors this is the cosine of the angle between them, so a value near 1 means two
// directions agree.
double Dot(const hv::Direction& a, const hv::Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Splits text into lines and drops a trailing carriage return, so files written with CRLF line
// ends compare the same as LF ones.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Splits on the separator and parses each field with strtod; a field with no number gives 0.0. For
// example, "1,0.5,-2" gives {1, 0.5, -2}.
std::vector<double> Numbers(const std::string& text, char separator) {
    std::vector<double> numbers;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, separator);)
        numbers.push_back(std::strtod(field.c_str(), nullptr));
    return numbers;
}

// The direction of the first light of a written rig, read as a renderer reads the file: the
// JSON's and CSV's direction fields, the USD light's orientation applied to its local +Z. Also
// the up axis the file states (the CSV states none).
struct WrittenLight {
    // A unit vector read from the file, still (0, 0, 0) until a light's direction has been read.
    hv::Direction direction;
    // One letter from the file, such as "Y"; it stays empty for a CSV.
    std::string upAxis;
    double energySum = 0.0;  // R + G + B of all lights (JSON only)
};

// Chooses the reader by the file's ending. A JSON rig gives the first light's direction, the
// stated up axis and the sum of every light's channels. A CSV gives the direction fields of its
// first data row after a header check. Any other ending is read as a USD text layer.
WrittenLight ReadFirstLight(const std::filesystem::path& file) {
    const std::string text = ReadWholeFile(file);
    WrittenLight light;
    const std::string ending = file.extension().string();
    if (ending == ".json") {
        const nlohmann::json rig = nlohmann::json::parse(text);
        const auto& d = rig.at("lights").at(0).at("direction");
        light.direction = {d.at(0).get<double>(), d.at(1).get<double>(), d.at(2).get<double>()};
        light.upAxis = rig.at("orientation").at("upAxis").get<std::string>();
        for (const auto& each : rig.at("lights")) {
            for (const auto& channel : each.at("energy"))
                light.energySum += channel.get<double>();
        }
    } else if (ending == ".csv") {
        const std::vector<std::string> lines = Lines(text);
        // rfind with position 0 returns 0 only when the line starts with the prefix, so this
        // checks the header's opening columns.
        if (lines.size() < 2 || lines[0].rfind("index,direction_x,direction_y,direction_z", 0) != 0)
            QTest::qFail("no CSV header", __FILE__, __LINE__);
        const std::vector<double> fields = Numbers(lines.at(1), ',');
        // Field 0 is the light's index, so the direction sits in fields 1 to 3.
        light.direction = {fields.at(1), fields.at(2), fields.at(3)};
    } else {
        for (const std::string& line : Lines(text)) {
            if (line.find("upAxis = \"") != std::string::npos)
                light.upAxis = line.substr(line.find('"') + 1, 1);
            const std::size_t orient = line.find("quatf xformOp:orient = (");
            // The direction is still all zero only until an orient line has been read, so only the
            // first light's orientation is taken and later lights are skipped.
            if (orient != std::string::npos && light.direction.z == 0.0 &&
                light.direction.x == 0.0 && light.direction.y == 0.0) {
                // Takes the text between the parentheses; "(1, 0, 0, 0)" gives "1, 0, 0, 0".
                const std::string inside =
                    line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1);
                const std::vector<double> q = Numbers(inside, ',');  // w, x, y, z
                // The three expressions below are the third column of the unit quaternion's
                // rotation matrix, which is where local +Z ends up. Worked: the identity w = 1, x
                // = y = z = 0 gives (0, 0, 1).
                const double w = q.at(0), x = q.at(1), y = q.at(2), z = q.at(3);
                // The quaternion turns local +Z (a distant light shines along -Z) onto the
                // direction towards the light.
                light.direction = {2.0 * (x * z + w * y), 2.0 * (y * z - w * x),
                                   1.0 - 2.0 * (x * x + y * y)};
            }
        }
    }
    return light;
}

}  // namespace

// Each private slot is one Qt Test case; a _data slot fills the rows for the slot of the same name
// without the ending.
class LightRigCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void ItemsStandInTheirMenus();
    void ExportWritesTheSunAlongTheDocumentedAxis_data();
    void ExportWritesTheSunAlongTheDocumentedAxis();
    void ExportIsRefusedWithoutASolution();
    void ExportNamesThePicturesFile_data();
    void ExportNamesThePicturesFile();
    void ExportRefusesAnUnknownEndingAndKeepsADeclinedFile_data();
    void ExportRefusesAnUnknownEndingAndKeepsADeclinedFile();
    void ImportMakesTheSolutionWithItsEnergies();
    void ImportOnAHalfDomePlacesLowLightsOnTheHorizon();
    void ImportRefusesBadFilesAndKeepsTheSolution_data();
    void ImportRefusesBadFilesAndKeepsTheSolution();
    void FitImprovesTheEnergiesAndKeepsThePositions();
    void FitLeavesEnergiesItCannotImprove();
    void FittedEnergiesGoWhenTheSolutionOrMapChanges();
    void FitKeepsTheMapsResponseForTheNextFit_data();
    void FitKeepsTheMapsResponseForTheNextFit();
    void FitNoticeKeepsSmallErrorsReadable_data();
    void FitNoticeKeepsSmallErrorsReadable();
    void PreferencesRoundTripThroughTheRadianceSettingsFile();
    void UndoAndRedoGiveBackTheSameLightsAndEnergies_data();
    void UndoAndRedoGiveBackTheSameLightsAndEnergies();
    void FitShowsProgressAndStopsOnEscapeOrQuit_data();
    void FitShowsProgressAndStopsOnEscapeOrQuit();
    void FitOfFittedEnergiesAnswersAtOnce();
    void ExportAddsTheEndingOfTheChosenType_data();
    void ExportAddsTheEndingOfTheChosenType();
    void ImportSaysOnlyJsonRigsImport_data();
    void ImportSaysOnlyJsonRigsImport();
    void DialogsOpenInTheLastGoodFolder();
    void SavedSolutionTakesEnergyColours_data();
    void SavedSolutionTakesEnergyColours();
};

// The menu is found by the Preferences item it holds, and positions are checked relative to that
// item, so items added above the group do not break the test.
void LightRigCommandsTest::ItemsStandInTheirMenus() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    QMenu* file = nullptr;
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        if (menu->actions().contains(window.Action("mnuPreferences")))
            file = menu;
    }
    QVERIFY(file != nullptr);
    const QList<QAction*> items = file->actions();
    const qsizetype preferences = items.indexOf(window.Action("mnuPreferences"));
    // ... "Create default wrapper", separator, the two rig items, separator, "Preferences ...".
    QCOMPARE(items.indexOf(Item(window, "mnuExportLightRig")), preferences - 2);
    QCOMPARE(items.indexOf(Item(window, "mnuImportLightRig")), preferences - 3);
    QVERIFY(items.at(preferences - 1)->isSeparator());
    QVERIFY(items.at(preferences - 4)->isSeparator());
    QCOMPARE(items.at(preferences - 5), window.Action("mnuCreateDefaultWrapper"));
    QCOMPARE(Item(window, "mnuExportLightRig")->text(), QStringLiteral("Export light rig..."));
    QCOMPARE(Item(window, "mnuImportLightRig")->text(), QStringLiteral("Import light rig..."));
    QCOMPARE(Item(window, "mnuFitLightEnergies")->text(), QStringLiteral("Fit light energies"));
}

void LightRigCommandsTest::ExportWritesTheSunAlongTheDocumentedAxis_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("frame");  // chosen in the preferences
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QString>("up");  // the up axis the file states
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::addColumn<QString>("notice");
    // The sun stands on the horizon at column 450: +Y of the dome map. Turned by 30 degrees
    // counter-clockwise seen from above it lies at (-sin 30, cos 30, 0) in the map's axes.
    // Blender shows it at (x, -y, z) of that, a USD DomeLight at (-y, z, x).
    const double s = 0.5, c = std::sqrt(3.0) / 2.0;
    struct Case {
        const char* frame;
        double rotation;
        double x, y, z;     // as the chosen frame puts it
        double ux, uy, uz;  // as the usd frame puts it: every .usda file
        const char* text;
    } cases[] = {
        {"blender", 0.0, 0.0, -1.0, 0.0, -1.0, 0.0, 0.0, "blender frame"},
        {"usd", 0.0, -1.0, 0.0, 0.0, -1.0, 0.0, 0.0, "usd frame"},
        {"map", 0.0, 0.0, 1.0, 0.0, -1.0, 0.0, 0.0, "map frame"},
        {"blender", 30.0, -s, -c, 0.0, -c, 0.0, -s, "blender frame, turned 30\xC2\xB0"},
        {"map", 30.0, -s, c, 0.0, -c, 0.0, -s, "map frame, turned 30\xC2\xB0"},
        {"usd", -90.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, "usd frame, turned -90\xC2\xB0"},
    };
    // Every case runs for each of the three endings, giving eighteen rows. A .usda file always
    // uses the usd frame whatever the preference, so its rows expect the u columns, up axis Y and
    // "usd" in the notice. JSON and CSV rows expect up axis Y only for the usd frame, and Z
    // otherwise.
    for (const char* ending : {".json", ".csv", ".usda"}) {
        for (const Case& o : cases) {
            const bool usda = std::string(ending) == ".usda";
            const QString name = QStringLiteral("rig%1").arg(QLatin1String(ending));
            QString text = QString::fromUtf8(o.text);
            if (usda)
                text.replace(QLatin1String(o.frame), QStringLiteral("usd"));
            // The row name joins ending, frame and rotation, for example ".json blender 30".
            QTest::addRow("%s %s %g", ending, o.frame, o.rotation)
                << name << o.frame << o.rotation
                << (usda || std::string(o.frame) == "usd" ? QStringLiteral("Y")
                                                          : QStringLiteral("Z"))
                << (usda ? o.ux : o.x) << (usda ? o.uy : o.y) << (usda ? o.uz : o.z)
                << QStringLiteral("Light rig exported: 1 light, %1, to %2").arg(text, name);
        }
    }
}

// The sky is black and the sun sits at (450, 150), on the horizon, so a single
// variance-minimisation light lands on it. The frame and rotation are set in the radiance settings
// directly, as the preferences would set them, before the export.
void LightRigCommandsTest::ExportWritesTheSunAlongTheDocumentedAxis() {
    QFETCH(QString, file);
    QFETCH(QString, frame);
    QFETCH(double, rotation);
    QFETCH(QString, up);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    QFETCH(QString, notice);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 150, 0.0f));
    Sample(*fixture, "mnuVarianceMinimisation", 1);
    QCOMPARE(window.GetSolution().size(), std::size_t(1));
    window.RadianceState().settings.exportFrame = frame.toStdString();
    window.RadianceState().settings.exportRotation = rotation;

    TempFolder folder;
    const std::filesystem::path target = folder / file.toStdString();
    fixture->prompter.QueueFile(target);
    Item(window, "mnuExportLightRig")->trigger();

    QCOMPARE(fixture->prompter.dialogs().size(), std::size_t(1));
    const hv::FileDialogRequest& asked = fixture->prompter.dialogs().front();
    QCOMPARE(QString::fromStdString(asked.title), QStringLiteral("Export light rig..."));
    // The filter lists a label and a pattern for each type, separated by |; the JSON type comes
    // first.
    QCOMPARE(QString::fromStdString(asked.filter),
             QStringLiteral("JSON light rig|*.json|CSV|*.csv|USD text layer|*.usda"));
    QVERIFY(std::filesystem::exists(target));
    QCOMPARE(window.LastNotice(), notice);
    QVERIFY(fixture->prompter.shown().empty());

    const WrittenLight light = ReadFirstLight(target);
    // The light sits at the sun pixel's energy centre, half a pixel from the axis at most.
    const double agreement = Dot(light.direction, {x, y, z});
    // A dot product above cos 0.01 means the two directions are less than 0.01 radians apart.
    QVERIFY2(agreement > std::cos(0.01), qPrintable(QStringLiteral("(%1, %2, %3)")
                                                        .arg(light.direction.x)
                                                        .arg(light.direction.y)
                                                        .arg(light.direction.z)));
    if (!file.endsWith(QLatin1String(".csv")))
        QCOMPARE(QString::fromStdString(light.upAxis), up);
    if (file.endsWith(QLatin1String(".json"))) {
        // One light carries the whole map's energy.
        const hv::LinearRgb sun{5000.0f, 4800.0f, 4000.0f};
        // The sky is black, so the one light must carry the sun pixel's energy: (5000 + 4800 +
        // 4000), or 13800, times the solid angle of a pixel in row 150. The match must hold within
        // a relative 1e-9.
        const double sunSum =
            (double(sun.r) + sun.g + sun.b) * window.Buffer().Radiance().PixelSolidAngle(150);
        QVERIFY(std::abs(light.energySum - sunSum) < 1e-9 * sunSum);
    }
}

// With no solution, both the export and the fit must stop at a notice, open no dialog, show no
// prompt and leave the File menu enabled.
void LightRigCommandsTest::ExportIsRefusedWithoutASolution() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    Item(window, "mnuExportLightRig")->trigger();
    QCOMPARE(window.LastNotice(), QStringLiteral("There is no solution at this time"));
    Item(window, "mnuFitLightEnergies")->trigger();
    QCOMPARE(window.LastNotice(), QStringLiteral("There is no solution at this time"));
    QVERIFY(fixture->prompter.dialogs().empty());
    QVERIFY(fixture->prompter.shown().empty());
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

void LightRigCommandsTest::ExportNamesThePicturesFile_data() {
    // How the picture came: the start-up choice, then the commands run. "file" is the map file
    // the rig names: the imported picture's, the default image's, or none.
    QTest::addColumn<int>("autoload");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("file");
    const QStringList none;
    QTest::newRow("placeholder") << 3 << none << "";
    QTest::newRow("default image") << 2 << none << "default";
    QTest::newRow("imported") << 3 << QStringList{"import"} << "imported";
    QTest::newRow("imported, filtered") << 3 << QStringList{"import", "negative"} << "imported";
    QTest::newRow("imported, other dome") << 3 << QStringList{"import", "half dome"} << "imported";
    // By the rows, a paste gives a picture of no file and so a rig naming none. Undoing the paste
    // brings back the imported file's name, and redoing it takes the name away again. Filters and
    // a change of dome keep the imported name.
    QTest::newRow("imported, pasted") << 3 << QStringList{"import", "paste"} << "";
    QTest::newRow("paste undone") << 3 << QStringList{"import", "paste", "undo"} << "imported";
    QTest::newRow("paste undone, redone")
        << 3 << QStringList{"import", "paste", "undo", "redo"} << "";
    QTest::newRow("pasted, imported") << 3 << QStringList{"paste", "import"} << "imported";
    QTest::newRow("a name with quotes and accents")
        << 3 << QStringList{"import quoted"} << "quoted";
}

// The rig's map names the picture's file as the user chose it, as the batch command names its
// image; a picture of no file (the clipboard's, the placeholder) names none.
void LightRigCommandsTest::ExportNamesThePicturesFile() {
    QFETCH(int, autoload);
    QFETCH(QStringList, steps);
    QFETCH(QString, file);
    hv::testing::WindowFixture fixture;
    hv::AppSettings settings = hv::testing::QuietSettings();
    settings.autoloadOption = std::uint8_t(autoload);
    fixture.WriteSettings(settings);
    fixture.window->Startup();
    hv::MainWindow& window = *fixture.window;

    TempFolder folder;
    const std::filesystem::path picture = folder / "sunset.png";
    // The second picture's name has quotes and accents, to check that the rig stores the name as
    // chosen.
    const std::filesystem::path quoted = folder / "sun \"set\" \xC3\xA9t\xC3\xA9.png";
    for (const std::filesystem::path& each : {picture, quoted}) {
        // Both files get the same 900 by 450 gradient; the save is checked so a failed write stops
        // the test at its cause.
        QVERIFY(hv::testing::GradientPicture(900, 450).save(QString::fromStdString(each.string()),
                                                            "PNG"));
    }
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("import"))) {
            fixture.prompter.QueueFile(step == QLatin1String("import") ? picture : quoted);
            Trigger(window, QStringLiteral("mnuImport"));
            QCOMPARE(window.LastNotice(), QStringLiteral("Image succesfully imported"));
        } else if (step == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setImage(
                hv::testing::GradientPicture(300, 100).mirrored());
            Trigger(window, QStringLiteral("mnuPaste"));
        } else {
            const char* item = step == QLatin1String("negative")    ? "mnuNegative"
                               : step == QLatin1String("half dome") ? "mnu180Environment"
                               : step == QLatin1String("undo")      ? "mnuUndo"
                                                                    : "mnuRedo";
            Trigger(window, QString::fromLatin1(item));
        }
    }
    window.SetSolution({{450, 60, true}, {100, 100, true}});
    fixture.prompter.QueueFile(folder / "rig.json");
    Item(window, "mnuExportLightRig")->trigger();
    const hv::RigReadResult rig = hv::ReadLightRigJson(folder / "rig.json");
    QVERIFY2(rig.status.ok(), rig.status.message().c_str());
    // The expected name is the path as chosen, the window's default image file, or empty.
    // RigMapFileFor makes it relative to the rig's file, so the imported picture beside rig.json
    // becomes "sunset.png".
    const std::string expected = file == QLatin1String("imported") ? picture.string()
                                 : file == QLatin1String("quoted") ? quoted.string()
                                 : file == QLatin1String("default")
                                     ? window.Folder().DefaultImageFile().string()
                                     : std::string();
    // Relative to the rig's folder: the bare name for a picture beside it.
    QCOMPARE(rig.rig.map.file, hv::RigMapFileFor(expected, folder / "rig.json"));
    if (file == QLatin1String("imported"))
        QCOMPARE(rig.rig.map.file, std::string("sunset.png"));
    QVERIFY(fixture.prompter.shown().empty());
}

// By the rows: "rig.txt" is refused with one box, "rig" is written as rig.json, "RIG.USDA" is
// written under its upper-case name, and an existing rig.csv whose overwrite is declined keeps its
// old contents after one box.
void LightRigCommandsTest::ExportRefusesAnUnknownEndingAndKeepsADeclinedFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("written");  // the file that ends up written, if any
    QTest::addColumn<int>("boxes");
    QTest::newRow("unknown ending") << "rig.txt" << false << "" << 1;
    QTest::newRow("no ending gets .json") << "rig" << false << "rig.json" << 0;
    QTest::newRow("upper-case ending") << "RIG.USDA" << false << "RIG.USDA" << 0;
    QTest::newRow("overwrite declined") << "rig.csv" << true << "" << 1;
}

void LightRigCommandsTest::ExportRefusesAnUnknownEndingAndKeepsADeclinedFile() {
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QFETCH(QString, written);
    QFETCH(int, boxes);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    window.SetSolution({{450, 60, true}, {100, 200, true}});
    TempFolder folder;
    const std::filesystem::path chosen = folder / name.toStdString();
    // The file is created with "kept" so a refused overwrite can be told apart from a written one;
    // the queued No answers the overwrite question.
    if (existing) {
        WriteWholeFile(chosen, "kept");
        fixture->prompter.QueueAnswer(hv::PromptAnswer::No);
    }
    fixture->prompter.QueueFile(chosen);
    Item(window, "mnuExportLightRig")->trigger();
    QCOMPARE(int(fixture->prompter.shown().size()), boxes);
    if (written.isEmpty()) {
        QCOMPARE(window.LastNotice(), QStringLiteral("No light rig was exported"));
        // FilesIn lists what the folder holds: nothing for a refused name, or only the kept file.
        QCOMPARE(hv::testing::FilesIn(folder.path()).size(), std::size_t(existing ? 1 : 0));
        if (existing)
            QCOMPARE(ReadWholeFile(chosen), std::string("kept"));
    } else {
        QVERIFY(std::filesystem::exists(folder / written.toStdString()));
        QVERIFY(window.LastNotice().endsWith(written));
    }
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

// Export, import, export: the same directions (to the float precision of sample positions) and,
// on the map it was made from, the same energies; one solution undo level.
void LightRigCommandsTest::ImportMakesTheSolutionWithItsEnergies() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    // Sixteen lights are exported with the usd frame turned by 75 degrees, so the read-back must
    // undo both to find the same pixels.
    Sample(*fixture, "mnuVarianceMinimisation", 16);
    window.RadianceState().settings.exportFrame = "usd";
    window.RadianceState().settings.exportRotation = 75.0;
    TempFolder folder;
    fixture->prompter.QueueFile(folder / "first.json");
    Item(window, "mnuExportLightRig")->trigger();
    const hv::RigReadResult first = hv::ReadLightRigJson(folder / "first.json");
    QVERIFY2(first.status.ok(), first.status.message().c_str());

    // Another solution, then the import.
    const hv::Solution sampled = window.GetSolution();
    // A different solution is set first, so the import has something to replace and one undo level
    // to add.
    window.SetSolution({{10, 10, true}});
    const long level = window.CurrentUndoLevel();
    fixture->prompter.QueueFile(folder / "first.json");
    Item(window, "mnuImportLightRig")->trigger();
    QCOMPARE(window.CurrentUndoLevel(), level + 1);
    QCOMPARE(window.GetSolution().size(), sampled.size());
    for (std::size_t i = 0; i < sampled.size(); ++i) {
        // Positions must match to a millionth of a pixel after the round trip through directions.
        QVERIFY(std::abs(window.GetSolution()[i].x - sampled[i].x) < 1e-6);
        QVERIFY(std::abs(window.GetSolution()[i].y - sampled[i].y) < 1e-6);
    }
    QCOMPARE(window.LastNotice(),
             QStringLiteral("Light rig imported: 16 lights from first.json, with its energies"));
    const hv::RadianceMap& map = window.Buffer().Radiance();
    QVERIFY(hv::SolutionEnergySource(map, window.GetSolution(), window.RadianceState()) ==
            hv::EnergySource::LightRig);

    fixture->prompter.QueueFile(folder / "second.json");
    Item(window, "mnuExportLightRig")->trigger();
    const hv::RigReadResult second = hv::ReadLightRigJson(folder / "second.json");
    QVERIFY(second.status.ok());
    QCOMPARE(second.rig.lights.size(), first.rig.lights.size());
    for (std::size_t i = 0; i < first.rig.lights.size(); ++i) {
        const hv::RigLight& a = first.rig.lights[i];
        const hv::RigLight& b = second.rig.lights[i];
        // The directions must agree with a dot product above 1 - 1e-12, the green energies within
        // a relative 1e-6, and every lock flag must be the same.
        QVERIFY(Dot(a.direction, b.direction) > 1.0 - 1e-12);
        QVERIFY(std::abs(a.energy.g - b.energy.g) <= 1e-6 * std::abs(a.energy.g));
        QCOMPARE(a.locked, b.locked);
    }

    // Energies that do not add up to the map's total (eight times it, or to infinity) are not
    // taken even on the map the rig names: the map's cells give them, and the notice says why.
    const struct {
        // With a factor of 8 every channel is multiplied by eight. With a factor of 0 every
        // channel becomes 1e308; two of those already add up past the largest double (about
        // 1.8e308), so the red sum is infinite.
        double factor;  ///< 0: every light 1e308
        const char* said;
    } tampered[] = {{8.0, "add up to 8 times the map's total energy in red"},
                    {0.0, "add up to no finite number in red"}};
    for (const auto& t : tampered) {
        hv::LightRig rig = first.rig;
        for (hv::RigLight& light : rig.lights) {
            light.energy = t.factor == 0.0
                               ? hv::RgbEnergy{1e308, 1e308, 1e308}
                               : hv::RgbEnergy{light.energy.r * t.factor, light.energy.g * t.factor,
                                               light.energy.b * t.factor};
        }
        // The changed rig is written with the library's own writer, so only the energies differ
        // from a file the export would make.
        QVERIFY(hv::WriteLightRig(rig, folder / "tampered.json").ok());
        fixture->prompter.QueueFile(folder / "tampered.json");
        Item(window, "mnuImportLightRig")->trigger();
        QCOMPARE(window.LastNotice(),
                 QStringLiteral("Light rig imported: 16 lights from tampered.json, energies from "
                                "this map (its own ") +
                     QString::fromUtf8(t.said) + QStringLiteral(")"));
        QVERIFY(hv::SolutionEnergySource(window.Buffer().Radiance(), window.GetSolution(),
                                         window.RadianceState()) != hv::EnergySource::LightRig);
    }

    // On another map the rig's energies would be wrong: the map's own cells give them.
    window.Buffer().SetRadiance(SunMap(100, 90));
    fixture->prompter.QueueFile(folder / "first.json");
    Item(window, "mnuImportLightRig")->trigger();
    QCOMPARE(
        window.LastNotice(),
        QStringLiteral("Light rig imported: 16 lights from first.json, energies from this map"));
    QVERIFY(hv::SolutionEnergySource(window.Buffer().Radiance(), window.GetSolution(),
                                     window.RadianceState()) == hv::EnergySource::VoronoiCells);
}

// The window is a 600 by 150 half dome, while the rig describes a 600 by 300 map in the map frame.
// One light is 45 degrees above the horizon, towards +Y; the other is 45 degrees below it, towards
// +X, and is locked.
void LightRigCommandsTest::ImportOnAHalfDomePlacesLowLightsOnTheHorizon() {
    auto fixture = StartedWindow(false);
    hv::MainWindow& window = *fixture->window;
    QCOMPARE(window.Buffer().Height(), 150);
    hv::LightRig rig;
    rig.map = {"sky.exr", 600, 300, true, {1.0, 1.0, 1.0}};
    rig.orientation = {hv::RigFrame::Map, 0.0};
    const double h = std::sqrt(0.5);
    rig.lights = {{{0.0, h, h}, {0.5, 0.5, 0.5}, 1.0, 10.0, 0, false},
                  {{h, 0.0, -h}, {0.5, 0.5, 0.5}, 1.0, 10.0, 1, true}};
    TempFolder folder;
    QVERIFY(hv::WriteLightRig(rig, folder / "full.json").ok());
    fixture->prompter.QueueFile(folder / "full.json");
    Item(window, "mnuImportLightRig")->trigger();
    QCOMPARE(window.LastNotice(),
             QStringLiteral("Light rig imported: 2 lights from full.json, energies from this map; "
                            "1 below the horizon placed on it"));
    const hv::Solution samples = window.GetSolution();
    QCOMPARE(samples.size(), std::size_t(2));
    // Up 45 degrees towards column 450: a quarter of the way down the half dome's 150 rows.
    QVERIFY(std::abs(samples[0].x - 450.0) < 1e-6 && std::abs(samples[0].y - 75.0) < 1e-6);
    // The first light's rig lock is false and the second's is true, so only the first sample must
    // come in unlocked.
    QVERIFY(samples[0].unlocked && !samples[1].unlocked);
    // The light below the horizon keeps its column, 300, and is placed in the last row of the half
    // dome.
    QVERIFY(std::abs(samples[1].x - 300.0) < 1e-6);
    QVERIFY(samples[1].y >= 149.0 && samples[1].y <= 150.0);
}

// Each row gives the file's content and the part of the message it must produce. An empty content
// means no file is written, which gives the missing-file row.
void LightRigCommandsTest::ImportRefusesBadFilesAndKeepsTheSolution_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");  // a part of the message
    QTest::newRow("not JSON") << QByteArray("this is no rig") << "it is not valid JSON";
    QTest::newRow("another format")
        << QByteArray(R"({"format":"something-else","version":1,"lights":[]})")
        << "it is not a Halvane light rig";
    QTest::newRow("no lights") << QByteArray(
                                      R"({"format":"halvane-light-rig","version":1,)"
                                      R"("map":{"file":"","width":600,"height":300,"dome":"full",)"
                                      R"("totalEnergy":[1,1,1]},)"
                                      R"("orientation":{"upAxis":"Z","rotationDegrees":0},)"
                                      R"("lights":[]})")
                               << "it holds no lights";
    QTest::newRow("missing file") << QByteArray() << "does not exist";
}

// A refused import must leave the solution and the undo level as they were, post the notice and
// show one prompt titled "Import light rig" that names bad.json and the reason.
void LightRigCommandsTest::ImportRefusesBadFilesAndKeepsTheSolution() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const hv::Solution before = {{100, 50, true}, {200, 60, false}};
    window.SetSolution(before);
    const long level = window.CurrentUndoLevel();
    TempFolder folder;
    const std::filesystem::path file = folder / "bad.json";
    if (!content.isEmpty())
        WriteWholeFile(file, content.toStdString());
    fixture->prompter.QueueFile(file);
    Item(window, "mnuImportLightRig")->trigger();
    QVERIFY(window.GetSolution() == before);
    QCOMPARE(window.CurrentUndoLevel(), level);
    QCOMPARE(window.LastNotice(), QStringLiteral("No light rig was imported"));
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
    const std::string& message = fixture->prompter.shown().front().text;
    QVERIFY2(message.find("bad.json") != std::string::npos, message.c_str());
    QVERIFY(message.find(reason.toStdString()) != std::string::npos);
    QCOMPARE(fixture->prompter.shown().front().title, std::string("Import light rig"));
    QVERIFY(window.Action("mnuFile")->isEnabled());
}

void LightRigCommandsTest::FitImprovesTheEnergiesAndKeepsThePositions() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    // Median cut with 32 lights gives positions that the fit must keep, while it changes only
    // their energies.
    Sample(*fixture, "mnuMedianCut", 32);
    const hv::Solution positions = window.GetSolution();
    const long level = window.CurrentUndoLevel();
    // The reference to the map is taken once and used after the fit, which the test expects not to
    // replace the map.
    const hv::RadianceMap& map = window.Buffer().Radiance();
    const std::vector<hv::LightEnergy> before =
        hv::SolutionLightEnergies(map, positions, window.RadianceState());

    Item(window, "mnuFitLightEnergies")->trigger();
    QVERIFY2(
        window.LastNotice().startsWith(QStringLiteral("Light energies fitted: diffuse error ")),
        qPrintable(window.LastNotice()));
    QVERIFY(window.LastNotice().contains(QStringLiteral(" \u2192 ")));
    QVERIFY(window.GetSolution() == positions);
    // A level of its own: one undo takes back the fit alone.
    QCOMPARE(window.CurrentUndoLevel(), level + 1);
    QVERIFY(hv::SolutionEnergySource(map, positions, window.RadianceState()) ==
            hv::EnergySource::Fitted);
    const std::vector<hv::LightEnergy> after =
        hv::SolutionLightEnergies(map, positions, window.RadianceState());
    QCOMPARE(after.size(), before.size());
    bool changed = false;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Every fitted channel must be non-negative, each solid angle must stay the same, and at
        // least one light's energy must change.
        QVERIFY(after[i].energy.r >= 0.0 && after[i].energy.g >= 0.0 && after[i].energy.b >= 0.0);
        QCOMPARE(after[i].solidAngle, before[i].solidAngle);
        changed = changed || !(after[i].energy == before[i].energy);
    }
    QVERIFY(changed);
    QVERIFY(window.Toolbar(hv::ToolbarKind::Solution)->isEnabled());
    QVERIFY(window.Action("mnuSolution")->isEnabled());
}

// A single light on the one bright pixel of a black sky already gives the map's lighting, so the
// fit has nothing to gain. It must leave the energies, keep nothing and add no undo level.
void LightRigCommandsTest::FitLeavesEnergiesItCannotImprove() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // One light right on the one bright pixel of a black sky: its lighting is the map's.
    window.Buffer().SetRadiance(SunMap(450, 60, 0.0f));
    Sample(*fixture, "mnuVarianceMinimisation", 1);
    const hv::RadianceMap& map = window.Buffer().Radiance();
    const std::vector<hv::LightEnergy> before =
        hv::SolutionLightEnergies(map, window.GetSolution(), window.RadianceState());
    const long level = window.CurrentUndoLevel();
    Item(window, "mnuFitLightEnergies")->trigger();
    QVERIFY2(window.LastNotice().startsWith(
                 QStringLiteral("The fit could not improve the light energies; they were left "
                                "as they were")),
             qPrintable(window.LastNotice()));
    QVERIFY(!window.RadianceState().keptEnergies);
    QCOMPARE(window.CurrentUndoLevel(), level);
    const std::vector<hv::LightEnergy> after =
        hv::SolutionLightEnergies(map, window.GetSolution(), window.RadianceState());
    QVERIFY(after.size() == 1 && after[0].energy == before[0].energy);
}

// Fitted energies must hold only for the exact solution and map they were made for. Moving one
// sample or changing the map sends the energies back to the Voronoi cells, and going back to the
// fitted solution on the same map brings the fit back.
void LightRigCommandsTest::FittedEnergiesGoWhenTheSolutionOrMapChanges() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    Sample(*fixture, "mnuMedianCut", 32);
    Item(window, "mnuFitLightEnergies")->trigger();
    const hv::Solution fitted = window.GetSolution();
    QVERIFY(hv::SolutionEnergySource(window.Buffer().Radiance(), fitted, window.RadianceState()) ==
            hv::EnergySource::Fitted);

    // A moved sample makes it another solution.
    hv::Solution moved = fitted;
    // Sample 3 is moved one pixel to the right; this alone makes it a different solution.
    moved[3].x += 1.0;
    window.SetSolution(moved);
    QVERIFY(hv::SolutionEnergySource(window.Buffer().Radiance(), moved, window.RadianceState()) ==
            hv::EnergySource::VoronoiCells);
    // Back to the fitted solution (an undo, say): its energies hold again.
    window.SetSolution(fitted);
    QVERIFY(hv::SolutionEnergySource(window.Buffer().Radiance(), fitted, window.RadianceState()) ==
            hv::EnergySource::Fitted);
    // Another map of the same size: the fitted energies belong to the old one.
    window.Buffer().SetRadiance(SunMap(451, 60));
    QVERIFY(hv::SolutionEnergySource(window.Buffer().Radiance(), fitted, window.RadianceState()) ==
            hv::EnergySource::VoronoiCells);
    // FidelityLines is given no figures; its last line still names the count and the fitted
    // source, as "32 lights, fitted energies".
    const std::vector<std::string> lines =
        hv::FidelityLines({}, fitted.size(), hv::EnergySource::Fitted);
    QCOMPARE(QString::fromStdString(lines.back()), QStringLiteral("32 lights, fitted energies"));
}

// The sun's column 450 repeats the first map, while 451 gives a map of the same size with
// different contents.
void LightRigCommandsTest::FitKeepsTheMapsResponseForTheNextFit_data() {
    QTest::addColumn<int>("sunX");  // the sun's column for the second fit (450: the same map)
    QTest::addColumn<bool>("reused");
    QTest::newRow("same map") << 450 << true;
    QTest::newRow("another map") << 451 << false;
}

// A second fit on the same map skips the map's side and gives the same figures as the first;
// another map gets a side of its own. Either way the result is the fit against a freshly
// computed side.
void LightRigCommandsTest::FitKeepsTheMapsResponseForTheNextFit() {
    QFETCH(int, sunX);
    QFETCH(bool, reused);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    Sample(*fixture, "mnuMedianCut", 32);
    const hv::Solution solution = window.GetSolution();
    Item(window, "mnuFitLightEnergies")->trigger();
    const QString firstNotice = window.LastNotice();
    QVERIFY(window.RadianceState().fitResponse.has_value());
    // The first fit keeps the map's response in a shared pointer, along with the fitted energies.
    const std::shared_ptr<const hv::MapResponse> first =
        window.RadianceState().fitResponse->response;
    QVERIFY(first != nullptr);
    const std::vector<hv::LightEnergy> firstEnergies =
        window.RadianceState().keptEnergies->energies;

    // The same start again: the fitted energies are let go, the map stays or changes.
    window.RadianceState().keptEnergies.reset();
    if (sunX != 450)
        window.Buffer().SetRadiance(SunMap(sunX, 60));
    const hv::RadianceMap& map = window.Buffer().Radiance();
    const std::vector<hv::LightEnergy> start =
        hv::SolutionLightEnergies(map, solution, window.RadianceState());
    Item(window, "mnuFitLightEnergies")->trigger();

    const std::optional<hv::RadianceCommandState::FitResponse>& kept =
        window.RadianceState().fitResponse;
    QVERIFY(kept.has_value());
    // shared_ptr equality compares addresses, so the same map must reuse the very response object,
    // while another map must get a new one.
    QCOMPARE(kept->response == first, reused);
    QCOMPARE(kept->mapFingerprint, hv::MapFingerprint(map));
    // The fit is run again on a response computed from scratch; the window's notice and energies
    // must match it exactly, whether its response was reused or not.
    const hv::SolutionEnergyFit fresh =
        hv::FitSolutionEnergies(map, hv::ComputeMapResponse(map), solution, start);
    QVERIFY(fresh.improved);
    QCOMPARE(window.LastNotice(), QString::fromStdString(hv::EnergyFitNotice(fresh)));
    const std::vector<hv::LightEnergy>& energies = window.RadianceState().keptEnergies->energies;
    QCOMPARE(energies.size(), fresh.energies.size());
    for (std::size_t i = 0; i < energies.size(); ++i)
        QVERIFY(energies[i].energy == fresh.energies[i].energy);
    if (reused) {
        QCOMPARE(window.LastNotice(), firstNotice);
        for (std::size_t i = 0; i < energies.size(); ++i)
            QVERIFY(energies[i].energy == firstEnergies[i].energy);
    }
}

void LightRigCommandsTest::FitNoticeKeepsSmallErrorsReadable_data() {
    QTest::addColumn<bool>("improved");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("notice");
    QTest::newRow("64 lights") << true << 0.0043 << 0.002
                               << QStringLiteral(
                                      "Light energies fitted: diffuse error 0.43 % "
                                      "\u2192 0.2 %");
    // 1,024 lights: two decimals would say "0.00 % -> 0.00 %".
    QTest::newRow("1,024 lights") << true << 0.000123 << 0.0000456
                                  << QStringLiteral(
                                         "Light energies fitted: diffuse error "
                                         "0.0123 % \u2192 0.00456 %");
    QTest::newRow("not improved")
        << false << 0.25 << 0.25
        << QStringLiteral(
               "The fit could not improve the light energies; they were left as "
               "they were (diffuse error 25 %)");
}

void LightRigCommandsTest::FitNoticeKeepsSmallErrorsReadable() {
    QFETCH(bool, improved);
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(QString, notice);
    // Only the improved flag and the two diffuse errors are set; the notices in the rows depend on
    // these alone.
    hv::SolutionEnergyFit fit;
    fit.improved = improved;
    fit.before.diffuseError = before;
    fit.after.diffuseError = after;
    QCOMPARE(QString::fromStdString(hv::EnergyFitNotice(fit)), notice);
}

// The window is shut down first so the settings file is written, then its bytes are kept. After
// the preferences change, the test expects that file to be unchanged, the radiance settings file
// to hold the new values, and a restarted window to show them.
void LightRigCommandsTest::PreferencesRoundTripThroughTheRadianceSettingsFile() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    const std::filesystem::path settingsFile = fixture->data / "HV_Settings.2pm";
    window.Shutdown();
    const std::string settingsBefore = ReadWholeFile(settingsFile);
    {
        // The dialog lives only inside these braces, so it is destroyed before the radiance
        // settings file is read back.
        hv::PreferencesDialog dialog(window.Document(), window);
        auto* up = dialog.findChild<QAbstractButton*>(QStringLiteral("optRigFrame(1)"));
        auto* energy = dialog.findChild<QAbstractButton*>(QStringLiteral("optLightColours(1)"));
        auto* rotation = dialog.findChild<QLineEdit*>(QStringLiteral("txtRigRotation"));
        QVERIFY(up && energy && rotation);
        QVERIFY(dialog.findChild<QAbstractButton*>(QStringLiteral("optRigFrame(0)"))->isChecked());
        QVERIFY(
            dialog.findChild<QAbstractButton*>(QStringLiteral("optLightColours(0)"))->isChecked());
        QCOMPARE(rotation->text(), QStringLiteral("Rig rotation [0\u00B0]"));
        up->click();
        energy->click();
        fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{-37.25, 0.0});
        // The queued -37.25 answers the rotation's number dialog; the field then shows -37.2,
        // rounded to the one decimal asked for.
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSetRigRotation"))->click();
        const hv::NumberDialogRequest& asked = fixture->prompter.numberDialogs().back();
        // The request must carry 0, -360 and 360 as its first values and one decimal for the first
        // field.
        QCOMPARE(asked.value1, (std::array<double, 3>{0.0, -360.0, 360.0}));
        QCOMPARE(asked.decimals[0], 1);
        QCOMPARE(rotation->text(), QStringLiteral("Rig rotation [-37.2\u00B0]"));
    }
    const hv::RadianceSettingsRead stored = hv::ReadRadianceSettings(window.RadianceSettingsFile());
    QVERIFY(stored.problems.empty());
    QCOMPARE(stored.settings.exportFrame, std::string("usd"));
    QCOMPARE(stored.settings.exportRotation, -37.2);  // one decimal, halves to even
    QCOMPARE(stored.settings.lightColours, std::string("energy"));
    // The settings file proper is not touched by the radiance road's preferences.
    QCOMPARE(ReadWholeFile(settingsFile), settingsBefore);

    // A window started afresh on the same folder shows them.
    hv::MainWindow restarted(hv::ProgramFolder(hv::testing::ProgramDir(), fixture->data.path()),
                             fixture->prompter);
    restarted.Startup();
    QCOMPARE(restarted.RadianceState().settings, stored.settings);
    hv::PreferencesDialog shown(restarted.Document(), restarted);
    QVERIFY(shown.findChild<QAbstractButton*>(QStringLiteral("optRigFrame(1)"))->isChecked());
    QVERIFY(shown.findChild<QAbstractButton*>(QStringLiteral("optLightColours(1)"))->isChecked());
    QCOMPARE(shown.findChild<QLineEdit*>(QStringLiteral("txtRigRotation"))->text(),
             QStringLiteral("Rig rotation [-37.2\u00B0]"));
    restarted.Shutdown();
}

void LightRigCommandsTest::SavedSolutionTakesEnergyColours_data() {
    QTest::addColumn<QString>("colours");
    QTest::newRow("pixel") << "pixel";
    QTest::newRow("energy") << "energy";
}

// The colour lines change and nothing else: the sun's light is the brightest (255), the sky's
// lights are dim and keep the sky's blue tint.
void LightRigCommandsTest::SavedSolutionTakesEnergyColours() {
    QFETCH(QString, colours);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    // The sun outshines the sky's largest cell.
    window.Buffer().SetRadiance(SunMap(450, 60, 0.2f, 500000.0f));
    const hv::Solution solution = {{450, 60, true}, {100, 200, true}, {300, 150, false}};
    window.SetSolution(solution);
    window.RadianceState().settings.lightColours = colours.toStdString();
    TempFolder folder;
    fixture->prompter.QueueFile(folder / "out.5am");
    Trigger(window, QStringLiteral("mnuSave"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Solution succesfully saved"));

    const std::vector<std::string> lines = Lines(ReadWholeFile(folder / "out.5am"));
    // Three samples give 28 lines in the saved file: 7 for each sample and 7 more.
    QCOMPARE(lines.size(), std::size_t(7 * 3 + 7));
    const auto channel = [&lines](std::size_t sample, int offset) {
        const std::string& line = lines.at(6 + 7 * sample + 3 + offset);
        return std::stoi(line.substr(line.find(';') + 1));
    };
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const hv::PixelColour pixel =
            window.Buffer().GetPixel(int(solution[i].x), int(solution[i].y));
        const int r = channel(i, 0), g = channel(i, 1), b = channel(i, 2);
        // Under the pixel rule, each line must equal the colour of the pixel under the sample.
        // Under the energy rule, the colours follow each light's energy, scaled so the brightest
        // channel of all lights is 255.
        if (colours == QLatin1String("pixel")) {
            QCOMPARE(r, int(pixel.red));
            QCOMPARE(g, int(pixel.green));
            QCOMPARE(b, int(pixel.blue));
        } else if (i == 0) {
            QCOMPARE(r, 255);  // the sun's red is the brightest channel of all lights
            QVERIFY(g < r && b < g);
        } else {
            // A sky light keeps the sky's bluish tint (blue 1.4 times red) and stays below the
            // sun's 255.
            QVERIFY2(b > r && b < 255, qPrintable(QStringLiteral("%1 %2 %3").arg(r).arg(g).arg(b)));
        }
    }
}

void LightRigCommandsTest::UndoAndRedoGiveBackTheSameLightsAndEnergies_data() {
    QTest::addColumn<QString>("command");
    // true sets the cell rule "region", false sets "voronoi".
    QTest::addColumn<bool>("regions");  // the cell rule "region"
    QTest::newRow("variance minimisation, region energies") << "variance" << true;
    QTest::newRow("median cut, region energies") << "median" << true;
    QTest::newRow("median cut, Voronoi energies") << "median" << false;
    QTest::newRow("rig import with its energies") << "import" << false;
    QTest::newRow("fit") << "fit" << false;
}

// The level files keep whole pixels and no energies: undo then redo must still give back the
// very lights and energies a command made, not positions moved by up to half a pixel with
// Voronoi energies in place of the sampler's, the rig's or the fit's.
void LightRigCommandsTest::UndoAndRedoGiveBackTheSameLightsAndEnergies() {
    QFETCH(QString, command);
    QFETCH(bool, regions);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    // The cell rule is set before any sampling, so the samplers' energies come from regions or
    // from Voronoi cells, as the row asks.
    window.RadianceState().settings.cellRule = regions ? "region" : "voronoi";
    // A level before the command's, for the undo to go back to.
    window.SetSolution({{10, 10, true}});
    // Storing this one-light level gives the undo an earlier solution to return to, so it can be
    // told apart from the command's.
    window.StoreSolutionUndoLevel();
    TempFolder folder;
    if (command == QLatin1String("variance")) {
        Sample(*fixture, "mnuVarianceMinimisation", 24);
    } else if (command == QLatin1String("median")) {
        Sample(*fixture, "mnuMedianCut", 24);
    } else if (command == QLatin1String("import")) {
        Sample(*fixture, "mnuVarianceMinimisation", 24);
        Item(window, "mnuFitLightEnergies")->trigger();
        fixture->prompter.QueueFile(folder / "rig.json");
        Item(window, "mnuExportLightRig")->trigger();
        window.SetSolution({{10, 10, true}});
        window.StoreSolutionUndoLevel();
        fixture->prompter.QueueFile(folder / "rig.json");
        Item(window, "mnuImportLightRig")->trigger();
        QVERIFY(window.LastNotice().endsWith(QStringLiteral(", with its energies")));
    } else {
        Sample(*fixture, "mnuMedianCut", 32);
        Item(window, "mnuFitLightEnergies")->trigger();
        QVERIFY2(window.LastNotice().startsWith(QStringLiteral("Light energies fitted")),
                 qPrintable(window.LastNotice()));
    }
    const hv::RadianceMap& map = window.Buffer().Radiance();
    const hv::Solution made = window.GetSolution();
    const hv::EnergySource source = hv::SolutionEnergySource(map, made, window.RadianceState());
    const std::vector<hv::LightEnergy> energies =
        hv::SolutionLightEnergies(map, made, window.RadianceState());
    // Each command must leave its own energy source: LightRig for an import, Fitted for a fit,
    // SamplerRegions for a sampler under the region rule, and VoronoiCells otherwise.
    const hv::EnergySource expected = command == QLatin1String("import")
                                          ? hv::EnergySource::LightRig
                                      : command == QLatin1String("fit") ? hv::EnergySource::Fitted
                                      : regions ? hv::EnergySource::SamplerRegions
                                                : hv::EnergySource::VoronoiCells;
    QVERIFY(source == expected);

    Trigger(window, QStringLiteral("mnuSolutionUndo"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Changes to solution undone"));
    if (command == QLatin1String("fit")) {
        // The fit's level alone: the same lights with the energies from before the fit.
        QCOMPARE(window.GetSolution(), made);
        QVERIFY(hv::SolutionEnergySource(map, made, window.RadianceState()) ==
                hv::EnergySource::VoronoiCells);
    } else {
        QVERIFY(window.GetSolution() != made);
    }
    Trigger(window, QStringLiteral("mnuSolutionRedo"));
    QCOMPARE(window.LastNotice(), QStringLiteral("Changes to solution redone"));
    QCOMPARE(window.GetSolution(), made);
    QVERIFY(hv::SolutionEnergySource(map, made, window.RadianceState()) == expected);
    // After the redo, every energy and solid angle must be equal to the value the command made.
    const std::vector<hv::LightEnergy> again =
        hv::SolutionLightEnergies(map, made, window.RadianceState());
    QCOMPARE(again.size(), energies.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        QVERIFY(again[i].energy == energies[i].energy);
        QCOMPARE(again[i].solidAngle, energies[i].solidAngle);
    }
}

void LightRigCommandsTest::FitShowsProgressAndStopsOnEscapeOrQuit_data() {
    QTest::addColumn<bool>("quit");  // Ctrl+Q (File > Quit) rather than Esc
    QTest::newRow("Esc") << false;
    QTest::newRow("Ctrl+Q") << true;
}

// A fit of many lights takes a while: the window shows its progress, veils its toolbars, keeps
// File > Quit, and stops the fit at once on Esc or Quit with the energies as they were.
void LightRigCommandsTest::FitShowsProgressAndStopsOnEscapeOrQuit() {
    // A 1024-light fit takes long enough to report progress. The first progress report of 1 % or
    // more checks the busy state, then stops the fit through Quit or an Esc key press. Afterwards
    // the energies must be as they were, no background work may be running, and the toolbar must
    // not be busy.
    QFETCH(bool, quit);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    Sample(*fixture, "mnuVarianceMinimisation", 1024);
    const long level = window.CurrentUndoLevel();
    bool stopped = false;
    bool busyWhileWorking = false;
    bool quitUsable = false;
    QList<int> percents;
    QObject::connect(&window, &hv::MainWindow::StatusShown,
                     [&](const QString&, const QString& detail, int progress) {
                         // Reports at 0 % are skipped, so the stop comes during the fit rather
                         // than at its start.
                         if (detail != QLatin1String("Fitting energies") || progress < 1)
                             return;
                         percents.append(progress);
                         // Once stopped, later reports are still recorded for the order check but
                         // do not send a second stop.
                         if (stopped)
                             return;
                         stopped = true;
                         busyWhileWorking = window.BackgroundWorkRunning() &&
                                            window.Toolbar(hv::ToolbarKind::Solution)->Busy() &&
                                            !window.Action("mnuSolution")->isEnabled();
                         quitUsable = window.Action("mnuQuit")->isEnabled();
                         if (quit) {
                             window.Action("mnuQuit")->trigger();
                         } else {
                             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                             // sendEvent delivers the key press at once, inside the progress
                             // handler, while the fit is still running.
                             QApplication::sendEvent(&window, &escape);
                         }
                     });
    Item(window, "mnuFitLightEnergies")->trigger();
    QVERIFY(stopped);
    QVERIFY(busyWhileWorking);
    QVERIFY(quitUsable);
    // The percentages reported must never go down.
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(!window.RadianceState().keptEnergies);
    QVERIFY(!window.BackgroundWorkRunning());
    QVERIFY(!window.Toolbar(hv::ToolbarKind::Solution)->Busy());
    if (quit) {
        // After Quit the window is shut down, so the notice and menu checks that follow do not
        // apply.
        QVERIFY(window.IsShutDown());
        return;
    }
    QCOMPARE(window.LastNotice(),
             QStringLiteral("Fit light energies stopped: the energies were left as they were"));
    QCOMPARE(window.CurrentUndoLevel(), level);
    QVERIFY(window.Action("mnuSolution")->isEnabled());
}

// A second fit of fitted energies has nothing to win: a bound on what any fit can reach says so
// before the equations are built (which take the better part of a minute for 4,096 lights).
void LightRigCommandsTest::FitOfFittedEnergiesAnswersAtOnce() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    // A 48-light fit is made and its energies kept, so the second fit starts from fitted energies.
    Sample(*fixture, "mnuMedianCut", 48);
    Item(window, "mnuFitLightEnergies")->trigger();
    QVERIFY(window.LastNotice().startsWith(QStringLiteral("Light energies fitted")));
    const std::vector<hv::LightEnergy> fitted = window.RadianceState().keptEnergies->energies;
    const long level = window.CurrentUndoLevel();
    QList<int> percents;
    QObject::connect(&window, &hv::MainWindow::StatusShown,
                     [&](const QString&, const QString& detail, int progress) {
                         if (detail == QLatin1String("Fitting energies"))
                             percents.append(progress);
                     });
    Item(window, "mnuFitLightEnergies")->trigger();
    QVERIFY2(window.LastNotice().startsWith(
                 QStringLiteral("The light energies are fitted already (diffuse error ")),
             qPrintable(window.LastNotice()));
    // The answer adds no undo level and keeps the energies exactly as they were.
    QCOMPARE(window.CurrentUndoLevel(), level);
    QVERIFY(window.RadianceState().keptEnergies->energies.size() == fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i)
        QVERIFY(window.RadianceState().keptEnergies->energies[i].energy == fitted[i].energy);
    // The equations' phase never started: the progress jumps from its start to its end.
    for (const int percent : percents)
        QVERIFY2(percent == 0 || percent == 100, qPrintable(QString::number(percent)));
}

void LightRigCommandsTest::ExportAddsTheEndingOfTheChosenType_data() {
    // 0, 1 and 2 pick JSON, CSV and USD in the filter's order; -1 queues no type at all.
    QTest::addColumn<int>("type");  // the filter's type chosen in the dialog (-1: not told)
    QTest::addColumn<QString>("written");
    QTest::newRow("JSON") << 0 << "lights.json";
    QTest::newRow("CSV") << 1 << "lights.csv";
    QTest::newRow("USD text layer") << 2 << "lights.usda";
    QTest::newRow("type not told") << -1 << "lights.json";
}

void LightRigCommandsTest::ExportAddsTheEndingOfTheChosenType() {
    QFETCH(int, type);
    QFETCH(QString, written);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    window.SetSolution({{450, 60, true}, {100, 200, true}});
    TempFolder folder;
    // The chosen name has no ending, so the ending must come from the type; only one file may
    // appear in the folder.
    fixture->prompter.QueueFile(folder / "lights");
    if (type >= 0)
        fixture->prompter.QueueSaveType(type);
    Item(window, "mnuExportLightRig")->trigger();
    QVERIFY(std::filesystem::exists(folder / written.toStdString()));
    QCOMPARE(hv::testing::FilesIn(folder.path()).size(), std::size_t(1));
    QVERIFY2(window.LastNotice().endsWith(written), qPrintable(window.LastNotice()));
}

void LightRigCommandsTest::ImportSaysOnlyJsonRigsImport_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("CSV") << "lights.csv"
                         << "is a CSV rig";
    QTest::newRow("USD") << "lights.usda"
                         << "is a USD text layer rig";
}

// A rig is first exported as CSV or USD, then that same file is offered to the import. The import
// must refuse it with one prompt that names its kind, says only JSON rigs import and does not
// report a JSON parse error.
void LightRigCommandsTest::ImportSaysOnlyJsonRigsImport() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    window.SetSolution({{450, 60, true}, {100, 200, true}});
    TempFolder folder;
    fixture->prompter.QueueFile(folder / name.toStdString());
    Item(window, "mnuExportLightRig")->trigger();
    const hv::Solution before = window.GetSolution();
    fixture->prompter.QueueFile(folder / name.toStdString());
    Item(window, "mnuImportLightRig")->trigger();
    QCOMPARE(window.GetSolution(), before);
    QCOMPARE(window.LastNotice(), QStringLiteral("No light rig was imported"));
    QCOMPARE(fixture->prompter.shown().size(), std::size_t(1));
    const QString message = QString::fromStdString(fixture->prompter.shown().front().text);
    QVERIFY2(message.contains(kind) && message.contains(QStringLiteral("only JSON light rigs")),
             qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("not valid JSON")));
}

// The rig dialogs open where the user last put a rig, not in the program's folder, and a failed
// export (a folder that cannot take the file) is not remembered.
void LightRigCommandsTest::DialogsOpenInTheLastGoodFolder() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(SunMap(450, 60));
    window.SetSolution({{450, 60, true}, {100, 200, true}});
    TempFolder good;
    // A successful export sets the folder the next rig dialog opens in.
    fixture->prompter.QueueFile(good / "a.json");
    Item(window, "mnuExportLightRig")->trigger();
    QVERIFY(std::filesystem::exists(good / "a.json"));
    // A "folder" that is a file: the write fails.
    TempFolder other;
    WriteWholeFile(other / "file", "not a folder");
    // The path runs through a plain file as if it were a folder, so writing b.json fails.
    fixture->prompter.QueueFile(other / "file" / "b.json");
    // Answers are given in order: this nullopt cancels the third dialog, the one opened by the
    // second export trigger below.
    fixture->prompter.QueueFile(std::nullopt);
    Item(window, "mnuExportLightRig")->trigger();
    QCOMPARE(window.LastNotice(), QStringLiteral("An error occured while exporting the light rig"));
    Item(window, "mnuExportLightRig")->trigger();
    const std::vector<hv::FileDialogRequest>& dialogs = fixture->prompter.dialogs();
    // Three dialogs were opened: the good export, the failed one and the cancelled one. The last
    // must open in the good folder, not in the folder of the failed write.
    QCOMPARE(dialogs.size(), std::size_t(3));
    QCOMPARE(dialogs.back().initialFolder, good.path());
    // Before any rig: not the program's folder (a dialog with no folder opens where the program
    // runs), but the home folder when nothing better is known.
    auto fresh = StartedWindow();
    fresh->window->Buffer().SetRadiance(SunMap(450, 60));
    fresh->window->SetSolution({{450, 60, true}});
    fresh->prompter.QueueFile(std::nullopt);
    Item(*fresh->window, "mnuExportLightRig")->trigger();
    QVERIFY(!fresh->prompter.dialogs().front().initialFolder.empty());
    QVERIFY(std::filesystem::is_directory(fresh->prompter.dialogs().front().initialFolder));
    QVERIFY(fresh->prompter.dialogs().front().initialFolder !=
            fresh->window->Folder().DataFolder());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(LightRigCommandsTest)
#include "light_rig_commands_test.moc"
