// The radiance road's commands of the main window: the energy-balanced samplers of the Solution
// menu (median cut, variance minimisation), the relaxation of the lights, and the radiance
// settings file. The items are added
// after the menu's own, so the menu table and the toolbars keep their layout.

#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <optional>

#include "base/rounding.h"
#include "files/startup_settings.h"
#include "radiance/light_relaxation.h"
#include "window/main/background_work.h"
#include "window/main/main_menus.h"
#include "window/main/main_window.h"

namespace hv {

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
    if (buffer_.Radiance().Empty() || buffer_.Radiance().Width() != buffer_.Width() ||
        buffer_.Radiance().Height() != buffer_.Height()) {
        buffer_.SetRadianceFromPixels();
    }
    return buffer_.Radiance();
}

void MainWindow::RunEnergySampler(EnergySampler sampler) {
    SolutionViewOn();
    EnableForm({}, false);
    NumberDialogRequest request;
    request.title = sampler == EnergySampler::MedianCut ? "Median cut sampling variables"
                                                        : "Variance minimisation variables";
    request.captions = {"Number of lights...", "", "", ""};
    request.value1 = {double(radiance_.settings.lightCount), double(kMinLightCount),
                      double(kMaxLightCount)};
    const std::optional<NumberDialogAnswer> answer = prompter_.AskNumbers(request);
    if (!answer) {
        EnableForm({}, true);
        return;
    }
    radiance_.settings.lightCount = RoundToInt(
        std::clamp<double>(answer->value1, double(kMinLightCount), double(kMaxLightCount)));
    (void)SaveProgramRadianceSettings(radiance_.settings, RadianceSettingsFile());

    const RadianceMap& map = CommandRadiance();
    EnergySampling sampling = SampleByEnergy(map, sampler, radiance_.settings.lightCount);
    const bool done = !sampling.samples.empty() && SetSolution(sampling.samples);
    if (done) {
        // Kept before the redraw, which hands the solution to the fidelity figures: they must
        // see the sampler's regions, not the Voronoi cells of a solution they do not know.
        radiance_.lastSampling = RadianceCommandState::Sampling{
            solution_.GetSolution(), std::move(sampling.regions), map.Width(), map.Height()};
        ShowStatus(QString::fromUtf8(SamplerCompletedNotice(sampler).data(),
                                     qsizetype(SamplerCompletedNotice(sampler).size())),
                   QString(), 1);
        RedrawViewport(RedrawMode::Full());
    } else {
        ShowStatus(QString::fromUtf8(SamplerFailedNotice(sampler).data(),
                                     qsizetype(SamplerFailedNotice(sampler).size())),
                   QString(), 1);
    }
    StoreSolutionUndoLevel();
    EnableForm({}, true);
    ClampHeldSolution();
}

void MainWindow::CmdRelaxLights() {
    if (!RigCommandReady()) {
        return;
    }
    SolutionViewOn();
    EnableForm({}, false);
    const QString step = QStringLiteral("Relaxing lights");
    ShowStatus(QString(), step, 0);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    // The worker gets copies; the window keeps painting meanwhile, and hears of each whole
    // percent through its event loop.
    const Solution solution = solution_.GetSolution();
    const RadianceMap map = CommandRadiance();
    std::optional<SolutionRelaxation> relaxed;
    RunInBackground([&] {
        int shown = 0;
        relaxed = RelaxSolution(map, solution, kDefaultRelaxationPasses, [&](double fraction) {
            const int percent = std::clamp(RoundToInt(100.0 * fraction), 0, 100);
            if (percent > shown) {
                shown = percent;
                QMetaObject::invokeMethod(
                    this, [this, step, percent] { ShowStatus(QString(), step, percent); },
                    Qt::QueuedConnection);
            }
        });
    });
    QGuiApplication::restoreOverrideCursor();
    if (shutDown_) {
        return;
    }

    if (solution_.GetSolution() != solution) {
        ShowStatus(QStringLiteral("The solution changed during the relaxation: the lights were "
                                  "not moved"),
                   QString(), 1);
    } else if (relaxed->samples == solution) {
        ShowStatus(QStringLiteral("The lights are relaxed already: none moved"), QString(), 1);
    } else if (SetSolution(relaxed->samples)) {
        StoreSolutionUndoLevel();
        ShowStatus(relaxed->passes == 1
                       ? QStringLiteral("Lights relaxed in 1 pass")
                       : QStringLiteral("Lights relaxed in %1 passes").arg(relaxed->passes),
                   QString(), 1);
        RedrawViewport(RedrawMode::Full());
    }
    EnableForm({}, true);
    ClampHeldSolution();
}

std::filesystem::path MainWindow::RadianceSettingsFile() const {
    return folder_.DataFolder() / std::string(kRadianceSettingsFileName);
}

void MainWindow::LoadRadianceState() {
    LoadProgramRadianceSettings(radiance_.settings, RadianceSettingsFile(), prompter_);
}

void MainWindow::SaveRadianceState() {
    if (const Status saved =
            SaveProgramRadianceSettings(radiance_.settings, RadianceSettingsFile());
        !saved) {
        prompter_.Tell("The radiance settings could not be saved.\r\n" + saved.message(), "Halvane",
                       PromptIcon::Warning);
    }
}

}  // namespace hv
