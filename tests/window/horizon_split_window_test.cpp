// The horizon split in the main window: the samplers' dialog offers it beside the light count
// and keeps the choice in the radiance settings file; a split solution relaxes within its
// sides; the Lighting fidelity figures show the floor figure.

#include <QtTest>

#include "radiance/energy_samplers.h"
#include "radiance/horizon.h"
#include "radiance/light_relaxation.h"
#include "settings/radiance_settings.h"
#include "window/main/radiance_commands.h"
#include "window_test_support.h"

using hv::testing::StartedWindow;

namespace {

QAction* Item(hv::MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

// A dim sky and ground, a bright band just above the horizon and a lamp just below it: free
// cells round the horizon would mix the two.
hv::RadianceMap HorizonSky() {
    hv::RadianceMap map(600, 300);
    for (int y = 0; y < 300; ++y) {
        const float band = y > 135 && y < 150 ? 40.0f : 1.0f;
        for (int x = 0; x < 600; ++x)
            map.Set(x, y, {0.2f * band, 0.25f * band, 0.3f * band});
    }
    map.Set(300, 152, {900.0f, 900.0f, 900.0f});
    return map;
}

bool EveryRegionOnOneSide(const std::vector<hv::MapRegion>& regions, int horizonRow) {
    for (const hv::MapRegion& r : regions) {
        if (r.y0 < horizonRow && r.y1 > horizonRow)
            return false;
    }
    return true;
}

}  // namespace

class HorizonSplitWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void DialogOffersTheSplitAndKeepsTheChoice_data();
    void DialogOffersTheSplitAndKeepsTheChoice();
    void SplitSolutionRelaxesWithinItsSides();
};

void HorizonSplitWindowTest::DialogOffersTheSplitAndKeepsTheChoice_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("answer");  // the dialog's second value
    QTest::addColumn<QString>("kept");   // the file's "Horizon" afterwards
    QTest::newRow("variance minimisation, split") << "mnuVarianceMinimisation" << 1.0 << "split";
    QTest::newRow("median cut, free") << "mnuMedianCut" << 0.0 << "free";
}

void HorizonSplitWindowTest::DialogOffersTheSplitAndKeepsTheChoice() {
    QFETCH(QString, item);
    QFETCH(double, answer);
    QFETCH(QString, kept);
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(HorizonSky());
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{24.0, answer});
    Item(window, item.toUtf8().constData())->trigger();

    QCOMPARE(fixture->prompter.numberDialogs().size(), std::size_t(1));
    const hv::NumberDialogRequest& request = fixture->prompter.numberDialogs().front();
    QCOMPARE(QString::fromStdString(request.captions[1]),
             QStringLiteral("Split at the horizon (1 yes, 0 no)..."));
    QCOMPARE(request.value2[0], 1.0);  // split by default
    QCOMPARE(request.value2[2], 1.0);
    QVERIFY(!request.captionHelp[1].empty());

    QCOMPARE(int(window.GetSolution().size()), 24);
    const auto& sampling = window.RadianceState().lastSampling;
    QVERIFY(sampling.has_value());
    const bool split = kept == QLatin1String("split");
    QCOMPARE(sampling->horizonSplit, split);
    QCOMPARE(EveryRegionOnOneSide(sampling->regions, 150), split);
    QCOMPARE(hv::SplitAtHorizon(window.Buffer().Radiance(), window.GetSolution(),
                                window.RadianceState()),
             split);
    const hv::RadianceSettingsRead read = hv::ReadRadianceSettings(window.RadianceSettingsFile());
    QCOMPARE(QString::fromStdString(read.settings.horizon), kept);

    // The next dialog starts from the choice.
    fixture->prompter.QueueNumbers(std::nullopt);
    Item(window, item.toUtf8().constData())->trigger();
    QCOMPARE(fixture->prompter.numberDialogs().back().value2[0], answer);
}

// The split sampler's solution relaxes as the model relaxes it within the sides, stays split
// (its Voronoi cells too), and its figures show the floor figure.
void HorizonSplitWindowTest::SplitSolutionRelaxesWithinItsSides() {
    auto fixture = StartedWindow();
    hv::MainWindow& window = *fixture->window;
    window.Buffer().SetRadiance(HorizonSky());
    fixture->prompter.QueueNumbers(hv::NumberDialogAnswer{32.0, 1.0});
    Item(window, "mnuVarianceMinimisation")->trigger();
    const hv::Solution sampled = window.GetSolution();
    Item(window, "mnuRelaxLights")->trigger();

    const hv::SolutionRelaxation expected = hv::RelaxSolution(
        HorizonSky(), sampled, hv::kDefaultRelaxationPasses, {}, hv::Horizon::Split);
    QVERIFY(expected.samples != sampled);
    QCOMPARE(window.GetSolution(), expected.samples);
    const hv::RadianceMap& map = window.Buffer().Radiance();
    QVERIFY(hv::SplitAtHorizon(map, window.GetSolution(), window.RadianceState()));
    const std::vector<hv::LightEnergy> energies =
        hv::SolutionLightEnergies(map, window.GetSolution(), window.RadianceState());
    const std::vector<hv::LightEnergy> split =
        hv::VoronoiLightEnergies(map, window.GetSolution(), hv::Horizon::Split);
    QCOMPARE(energies.size(), split.size());
    for (std::size_t i = 0; i < energies.size(); ++i)
        QVERIFY(energies[i].energy == split[i].energy);

    hv::FidelityFigures figures;
    figures.floorDiffuseError = 0.0042;
    const std::vector<std::string> lines =
        hv::FidelityLines(figures, 32, hv::EnergySource::VoronoiCells);
    QCOMPARE(QString::fromStdString(lines.at(1)),
             QStringLiteral("On a floor 0.42 % (light from below the horizon blocked)"));
}

QTEST_MAIN(HorizonSplitWindowTest)
#include "horizon_split_window_test.moc"
