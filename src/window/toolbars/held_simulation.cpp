#include "window/toolbars/held_simulation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include "display/display_toggles.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/toolbars/toolbar_widget.h"

namespace hv {

HeldSimulation::HeldSimulation(LightingDocument& document, WindowServices& window,
                               ToolbarWidget& solutionToolbar)
    : QObject(&window.HostWidget()),
      document_(document),
      window_(window),
      toolbar_(solutionToolbar) {
    connect(&toolbar_, &ToolbarWidget::ButtonPressed, this, &HeldSimulation::OnButtonPressed);
    // Any release on the toolbar ends a running press; the flag is read between passes.
    connect(&toolbar_, &ToolbarWidget::SimulationStopRequested, this,
            [this] { window_.SetStopSimulation(true); });
}

std::optional<SimulationKind> HeldSimulation::KindOfButton(int button) {
    switch (button) {
        case 7:
            return SimulationKind::Disperse;
        case 8:
            return SimulationKind::Converge;
        case 9:
            return SimulationKind::AddNoise;
        case 10:
            return SimulationKind::BrightnessAttraction;
        default:
            return std::nullopt;
    }
}

void HeldSimulation::OnButtonPressed(ToolbarKind kind, int button,
                                     Qt::MouseButton /*mouseButton*/) {
    if (kind != ToolbarKind::Solution) {
        return;
    }
    if (const std::optional<SimulationKind> simulation = KindOfButton(button)) {
        Run(*simulation);
    }
}

int HeldSimulation::Run(SimulationKind kind) {
    // A second mouse button pressed while the first is held would otherwise start a run nested
    // inside this one: both would end on the first release, each with its own undo level.
    if (running_ || document_.GetSolution().empty()) {
        return 0;
    }
    running_ = true;
    releasedElsewhere_ = false;
    QCoreApplication::instance()->installEventFilter(this);
    // A release over a window that a modal dialog blocks reaches no widget at all; only the
    // program's record of the held buttons tells of it. Followed when the press is recorded
    // there (a press made by the window system, not one sent straight to the toolbar).
    const bool buttonsRecorded = QGuiApplication::mouseButtons() != Qt::NoButton;

    DisplayToggles toggles = document_.GetDisplaySettings();
    toggles.samples = true;
    toggles.heat = false;
    document_.SetDisplaySettings(toggles);
    window_.SetStopSimulation(false);

    SimulationRun run(kind);
    window_.ShowStatus(QString::fromUtf8(run.StartingText()), QString(), 1);
    SolutionHolder working;
    do {
        // From the window's solution as it is now: commands that ran during the last redraw
        // (the release's fitting into the image among them) may have changed it.
        working.SetSolution(document_.GetSolution());
        if (!run.Step(working, {document_.Buffer(), document_.Settings().completeSphere,
                                document_.Random()})) {
            break;  // the solution went away meanwhile
        }
        document_.SetSolution(working.GetSolution());
        // A press has no end known in advance: the detail zone counts its passes, so a long
        // run shows that it is working. The closing notice clears it.
        window_.ShowStatus(QString(), QStringLiteral("Pass %1").arg(run.Passes()), 0);
        // The redraw is where the release gets through; without a picture to draw, the events
        // still have to run or the loop would never see the stop request.
        if (!window_.RedrawViewport(RedrawMode::Dynamic(document_.Settings()))) {
            window_.RunPendingEvents();
        }
        emit PassFinished(run.Passes());
        if (buttonsRecorded && QGuiApplication::mouseButtons() == Qt::NoButton) {
            window_.SetStopSimulation(true);
            releasedElsewhere_ = true;
        }
    } while (!window_.StopSimulation());
    QCoreApplication::instance()->removeEventFilter(this);
    if (window_.IsShutDown()) {
        // The settings, the undo store and the backup image are final: leave them so.
        running_ = false;
        return run.Passes();
    }
    if (releasedElsewhere_) {
        toolbar_.ClearDrawings();
    }

    window_.RedrawViewport(RedrawMode::Full());
    window_.ShowStatus(QString::fromUtf8(run.ClosingText()), QString(), 1);
    // One level for the whole press; a command that took the solution away stored its own.
    if (!document_.GetSolution().empty()) {
        document_.StoreSolutionUndoLevel();
    }
    running_ = false;
    return run.Passes();
}

bool HeldSimulation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        window_.SetStopSimulation(true);
        if (watched != &toolbar_ && watched->isWidgetType()) {
            releasedElsewhere_ = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace hv
