#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace hv {

class MainWindow;
class AnalysisWindow;
class ErrorCurvePlot;
class FidelityTracker;
class SpherePreviewView;

/// "Lighting fidelity": the radiance road's part of the analysis, a tool window docked right
/// under the lightdome analysis window (it follows that window's moves, its updates, "Auto-update"
/// and "Update", and closes with it), so that the analysis window keeps its own layout. Sections:
/// - "Fidelity": the meter's figures for the current solution (diffuse and glossy error, mean
///   direction, lights and where their energies come from, total energy);
/// - "Diffuse error against lights": the curve of both energy-balanced samplers on this map with
///   the current solution as a point (ErrorCurvePlot);
/// - "Sphere preview": matte and glossy spheres lit by the map and by the lights, with their
///   differences (SpherePreviewView).
///
/// The work is the main window's FidelityTracker's, done off the interface thread; the panel
/// shows what the tracker delivers for the state it last asked for (never a later one while
/// "Auto-update" is off). While the figures for that state are on their way, the earlier ones
/// stay on show; "Measuring..." only before the first.
class FidelityPanel : public QWidget {
    Q_OBJECT
  public:
    FidelityPanel(MainWindow& owner, AnalysisWindow& analysis);
    ~FidelityPanel() override;

    /// Measures the current solution on the wrapper image's radiance, whatever was measured
    /// before (the "Update" button, opening the window).
    void Reload();
    /// The text of the Fidelity section.
    QString Text() const { return text_->text(); }
    /// Whether the figures for the state last asked for are not on show yet.
    bool Busy() const;

    ErrorCurvePlot* Plot() const { return plot_; }
    SpherePreviewView* Preview() const { return preview_; }

  signals:
    /// New figures (or "no solution") are on show.
    void Updated();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void ShowReading();
    void ShowCurve();
    void ShowPreview();
    void Dock();

    MainWindow& owner_;
    // Held as a widget: its events reach the filter while its own destructor runs, when it is
    // no longer an AnalysisWindow.
    QPointer<QWidget> analysis_;
    QPointer<FidelityTracker> tracker_;
    QLabel* text_ = nullptr;
    ErrorCurvePlot* plot_ = nullptr;
    SpherePreviewView* preview_ = nullptr;
    std::uint64_t wanted_ = 0;  ///< the tracker's state number the panel is to show
    std::uint64_t shown_ = 0;   ///< the state number of the figures on show
    bool docked_ = false;
};

/// Opens the fidelity panel under `analysis`, or reloads it when it is open already.
void ShowFidelityPanel(MainWindow& window, AnalysisWindow& analysis);

}  // namespace hv
