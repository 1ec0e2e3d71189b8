#pragma once

#include <QObject>
#include <optional>

#include "core/editing/simulation_run.h"
#include "window/toolbars/toolbar_buttons.h"

namespace hv {

class LightingDocument;
class WindowServices;
class ToolbarWidget;

/// The four simulations of the Solution toolbar (buttons 7-10: repulsion, convergion, noise,
/// brightness attraction) that run for as long as their button is held down.
///
/// A press on one of them, with any mouse button and a solution present, turns the sample
/// display on and the heat diagram off, clears the window's stop request, shows the starting
/// notice and runs one simulation pass after another, each stored as the solution and redrawn
/// in the dynamic drawing of the settings. The redraw lets pending events run, so the release
/// gets through between passes: it sets the stop request and the run ends after the pass in
/// progress (at least one pass always runs). Then a full redraw, the closing notice and one
/// solution undo level for the whole press. Without a solution a press does nothing.
///
/// The run happens inside the press (the toolbar's ButtonPressed), so everything that happens
/// meanwhile (the release, moves, keys) runs nested in it. Each pass starts from the window's
/// solution as it is then, so a change made meanwhile is kept; the run ends early when the
/// solution is gone.
///
/// Any mouse release during the run ends it, wherever it lands: a window opened from the
/// keyboard (Ctrl+O) takes the mouse from the toolbar, and the release then reaches that window
/// instead. A shutdown meanwhile (Ctrl+Q) ends the run too, without storing or drawing.
class HeldSimulation : public QObject {
    Q_OBJECT
  public:
    /// All three are borrowed; the simulation is a child of the window's host widget.
    HeldSimulation(LightingDocument& document, WindowServices& window,
                   ToolbarWidget& solutionToolbar);

    /// The simulation Solution toolbar button `button` holds down; nothing for the others.
    static std::optional<SimulationKind> KindOfButton(int button);

    /// True while a press runs its simulation.
    bool IsRunning() const { return running_; }

    /// Runs one press of `kind` until the window's stop request is set; returns the number of
    /// passes (0 without a solution, or while another press runs).
    int Run(SimulationKind kind);

  signals:
    /// A pass has been stored and redrawn; `passes` counts them from 1 within the press.
    void PassFinished(int passes);

  protected:
    /// While a press runs: sees every mouse release of the program.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnButtonPressed(ToolbarKind kind, int button, Qt::MouseButton mouseButton);

    LightingDocument& document_;
    WindowServices& window_;
    ToolbarWidget& toolbar_;
    bool running_ = false;
    // A release during the run reached some other widget than the toolbar, which therefore
    // still shows its pressed frame.
    bool releasedElsewhere_ = false;
};

}  // namespace hv
