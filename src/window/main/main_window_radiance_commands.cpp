// The radiance road's commands of the main window: the energy-balanced samplers of the Solution
// menu (median cut, variance minimisation), the relaxation of the lights, and the radiance
// settings file. The items are added
// after the menu's own, so the menu table and the toolbars keep their layout.

#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <optional>
#include <utility>

#include "base/rounding.h"
#include "files/startup_settings.h"
#include "radiance/light_relaxation.h"
#include "window/main/background_work.h"
#include "window/main/main_menus.h"
#include "window/main/main_window.h"
#include "window/toolbars/toolbar_widget.h"

namespace hv {
namespace {

/// The diffuse error of the solution before the relaxation (its energies as the meter takes
/// them) and after (the relaxed lights' Voronoi energies, which a moved solution gets).
std::pair<double, double> RelaxedDiffuseErrors(const RadianceMap& map, const MapResponse& response,
                                               const Solution& before,
                                               const RadianceCommandState& state,
                                               const Solution& after) {
    const FidelityFigures was =
        MeasureFidelity(response, MeterLightsOf(before, SolutionLightEnergies(map, before, state)));
    const FidelityFigures now =
        MeasureFidelity(response, MeterLightsOf(after, VoronoiLightEnergies(map, after)));
    return {was.diffuseError, now.diffuseError};
}

QString RelaxNotice(int passes, const std::optional<std::pair<double, double>>& diffuse) {
    QString notice = passes == 1 ? QStringLiteral("Lights relaxed in 1 pass")
                                 : QStringLiteral("Lights relaxed in %1 passes").arg(passes);
    if (!diffuse) {
        return notice;
    }
    const QString before = QString::fromStdString(PercentText(diffuse->first));
    const QString after = QString::fromStdString(PercentText(diffuse->second));
    // The relaxation lowers the spread of the map about the lights, not the diffuse error
    // itself: where the error rises (cells cut by the half dome's horizon, energies of the
    // sampler's regions given up for Voronoi cells) the user must hear it.
    if (diffuse->second > diffuse->first) {
        return notice + QStringLiteral("; diffuse error rose %1 \u2192 %2").arg(before, after);
    }
    return notice + QStringLiteral(", diffuse error %1 \u2192 %2").arg(before, after);
}

}  // namespace

void MainWindow::AddRadianceCommands() {
    QMenu* menu = menus_->Menu("mnuSolution");
    if (menu == nullptr) {
        return;
    }
    menu->addSeparator();
    const auto add = [this, menu](const char* name, const char* caption,
                                  void (MainWindow::*handler)()) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromUtf8(name));
        menu->addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    add("mnuMedianCut", "Median cut sampling...", &MainWindow::CmdMedianCut);
    add("mnuVarianceMinimisation", "Variance minimisation sampling...",
        &MainWindow::CmdVarianceMinimisation);
    add("mnuRelaxLights", "Relax lights", &MainWindow::CmdRelaxLights);
    AddLightRigCommands();
}

void MainWindow::CmdMedianCut() {
    RunEnergySampler(EnergySampler::MedianCut);
}

void MainWindow::CmdVarianceMinimisation() {
    RunEnergySampler(EnergySampler::VarianceMinimisation);
}

const RadianceMap& MainWindow::CommandRadiance() {
    // Every way in sets the radiance; a picture that somehow came without one is taken as it
    // shows, decoded from sRGB.
    if (document_.Buffer().Radiance().Empty() ||
        document_.Buffer().Radiance().Width() != document_.Buffer().Width() ||
        document_.Buffer().Radiance().Height() != document_.Buffer().Height()) {
        document_.Buffer().SetRadianceFromPixels();
    }
    return document_.Buffer().Radiance();
}

void MainWindow::RunEnergySampler(EnergySampler sampler) {
    SolutionViewOn();
    EnableForm({}, false);
    const RadianceMap& map = CommandRadiance();
    // On a half dome nothing lies below the horizon: the choice is moot and not offered.
    const bool fullDome = map.IsFullDome();
    NumberDialogRequest request;
    request.title = sampler == EnergySampler::MedianCut ? "Median cut sampling variables"
                                                        : "Variance minimisation variables";
    request.captions = {"Number of lights...",
                        fullDome ? "Split at the horizon (1 yes, 0 no)..." : "", "", ""};
    request.value1 = {double(document_.RadianceState().settings.lightCount), double(kMinLightCount),
                      double(kMaxLightCount)};
    request.enterAccepts = true;
    request.value2 = {document_.RadianceState().settings.horizon == "free" ? 0.0 : 1.0, 0.0, 1.0};
    request.captionHelp[1] =
        "1: every light's cell lies wholly above or wholly below the horizon, so that a floor "
        "in the scene hides whole lights and none carries ground light into the sky or sky "
        "light under the floor. The figure on a floor drops; the one without a floor rises "
        "a little.\r\n0: cells may span the horizon (the sampler's cuts go wherever it finds "
        "best).";
    const std::optional<NumberDialogAnswer> answer = prompter_.AskNumbers(request);
    if (!answer) {
        EnableForm({}, true);
        return;
    }
    document_.RadianceState().settings.lightCount = RoundToInt(
        std::clamp<double>(answer->value1, double(kMinLightCount), double(kMaxLightCount)));
    if (fullDome) {
        document_.RadianceState().settings.horizon = answer->value2 >= 0.5 ? "split" : "free";
    }
    (void)SaveProgramRadianceSettings(document_.RadianceState().settings, RadianceSettingsFile());

    const Horizon horizon =
        document_.RadianceState().settings.horizon == "free" ? Horizon::Free : Horizon::Split;
    EnergySampling sampling =
        SampleByEnergy(map, sampler, document_.RadianceState().settings.lightCount, horizon);
    const bool done = !sampling.samples.empty() && SetSolution(sampling.samples);
    if (done) {
        // Kept before the redraw, which hands the solution to the fidelity figures: they must
        // see the sampler's regions, not the Voronoi cells of a solution they do not know.
        document_.RadianceState().lastSampling =
            RadianceCommandState::Sampling{document_.GetSolution(), std::move(sampling.regions),
                                           map.Width(), map.Height(), sampling.horizonSplit};
        ShowStatus(QString::fromUtf8(SamplerCompletedNotice(sampler).data(),
                                     qsizetype(SamplerCompletedNotice(sampler).size())),
                   QString(), 1);
        RedrawViewport(RedrawMode::Full());
    } else {
        ShowStatus(QString::fromUtf8(SamplerFailedNotice(sampler).data(),
                                     qsizetype(SamplerFailedNotice(sampler).size())),
                   QString(), 1);
    }
    StoreRadianceUndoLevel();
    EnableForm({}, true);
    ClampHeldSolution();
}

void MainWindow::RunRadianceWork(const QString& why, const std::function<void()>& work) {
    stopWork_ = shutDown_;
    backgroundWork_ = true;
    const QString tip = why + QStringLiteral(": the toolbars wait for it (Esc stops it)");
    for (ToolbarWidget* toolbar : {toolbarFileDisplay_, toolbarFiltersEffects_, toolbarSolution_}) {
        toolbar->SetBusy(true, tip);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    RunInBackground(work);
    QGuiApplication::restoreOverrideCursor();
    for (ToolbarWidget* toolbar : {toolbarFileDisplay_, toolbarFiltersEffects_, toolbarSolution_}) {
        toolbar->SetBusy(false);
    }
    backgroundWork_ = false;
}

void MainWindow::CmdRelaxLights() {
    if (!RigCommandReady()) {
        return;
    }
    const Solution solution = document_.GetSolution();
    if (std::none_of(solution.begin(), solution.end(),
                     [](const Sample& sample) { return sample.unlocked; })) {
        ShowStatus(QStringLiteral("Every sample is locked: no light was moved"), QString(), 1);
        return;
    }
    SolutionViewOn();
    // File > Quit stays: Ctrl+Q ends the program at once, the relaxation with it.
    EnableForm({QStringLiteral("mnuFile"), QStringLiteral("mnuQuit")}, false);
    const QString step = QStringLiteral("Relaxing lights");
    ShowStatus(QString(), step, 0);

    // The worker gets copies; the window keeps painting meanwhile, and hears of each whole
    // percent through its event loop.
    const RadianceMap map = CommandRadiance();
    const RadianceCommandState state = document_.RadianceState();
    // A split solution relaxes within the sides of the horizon and stays split.
    const bool split = SplitAtHorizon(map, solution, document_.RadianceState());
    std::optional<SolutionRelaxation> relaxed;
    std::optional<std::pair<double, double>> diffuse;
    RunRadianceWork(QStringLiteral("Relaxing lights"), [&] {
        int shown = 0;
        // The meter's map side first (a tenth of the time): the notice compares the diffuse
        // error before and after, which the relaxation does not promise to lower.
        const MapResponse response = ComputeMapResponse(map);
        relaxed = RelaxSolution(
            map, solution, kDefaultRelaxationPasses,
            [&](double fraction) {
                const int percent = std::clamp(RoundToInt(99.0 * fraction), 0, 99);
                if (percent > shown) {
                    shown = percent;
                    QMetaObject::invokeMethod(
                        this, [this, step, percent] { ShowStatus(QString(), step, percent); },
                        Qt::QueuedConnection);
                }
            },
            split ? Horizon::Split : Horizon::Free);
        if (relaxed->samples != solution) {
            diffuse = RelaxedDiffuseErrors(map, response, solution, state, relaxed->samples);
        }
        QMetaObject::invokeMethod(
            this, [this, step] { ShowStatus(QString(), step, 100); }, Qt::QueuedConnection);
    });
    if (shutDown_) {
        return;
    }

    if (document_.GetSolution() != solution) {
        ShowStatus(QStringLiteral("The solution changed during the relaxation: the lights were "
                                  "not moved"),
                   QString(), 1);
    } else if (relaxed->samples == solution) {
        ShowStatus(QStringLiteral("The lights are relaxed already: none moved"), QString(), 1);
    } else if (SetSolution(relaxed->samples)) {
        if (split) {
            document_.RadianceState().relaxedSplit = RadianceCommandState::RelaxedSplit{
                document_.GetSolution(), map.Width(), map.Height()};
        }
        StoreRadianceUndoLevel();
        ShowStatus(RelaxNotice(relaxed->passes, diffuse), QString(), 1);
        RedrawViewport(RedrawMode::Full());
    }
    EnableForm({}, true);
    ClampHeldSolution();
}

}  // namespace hv
