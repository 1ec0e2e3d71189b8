#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>

#include "window/analysis/figure_lines.h"

namespace hv {

class LightingDocument;
class WindowServices;
class AnalysisWindow;
class ErrorCurvePlot;
class FidelityTracker;
class SpherePreviewView;

/// Where the Lighting fidelity window docks: the top-left corner of its frame and its height
/// (inside the frame).
struct PanelPlacement {
    QPoint position;
    int height = 0;
};

/// Places the docked window right under the analysis window's frame `analysis`, at its left
/// edge, `wantedHeight` tall where the screen's free area `room` allows and shorter where it
/// does not, down to `minimumHeight` (its sections then scroll); with less room than that below
/// the analysis window it moves up over the analysis window's foot, never off the screen's top.
/// `frameHeight` is what the window system's frame adds to the height (0 without one).
PanelPlacement DockedPanelPlacement(const QRect& analysis, int wantedHeight, int minimumHeight,
                                    int frameHeight, const QRect& room);

/// "Lighting fidelity": the radiance road's part of the analysis, a tool window docked right
/// under the lightdome analysis window (it follows that window's moves, its updates, "Auto-update"
/// and "Update", and closes with it), so that the analysis window keeps its own layout. Sections:
/// - "Fidelity": the meter's figures for the current solution (diffuse and glossy error, mean
///   direction, lights and where their energies come from, total energy);
/// - "Diffuse error against lights": the curve of both energy-balanced samplers on this map with
///   the current solution as a point (ErrorCurvePlot);
/// - "Sphere preview": matte and glossy spheres lit by the map and by the lights, with their
///   differences (SpherePreviewView).
/// The sections stand in a scroll area, so that the window fits under the analysis window on a
/// short screen and its figures may grow without pushing it past the screen's foot.
///
/// The work is the document's FidelityTracker's, done off the interface thread; the panel
/// shows what the tracker delivers for the state it last asked for (never a later one while
/// "Auto-update" is off). While the figures for that state are on their way, the earlier ones
/// stay on show; "Measuring..." only before the first.
class FidelityPanel : public QWidget {
    Q_OBJECT
  public:
    /// A child of the window's host widget; all three are borrowed.
    FidelityPanel(LightingDocument& document, WindowServices& window, AnalysisWindow& analysis);
    ~FidelityPanel() override;

    /// Measures the current solution on the wrapper image's radiance, whatever was measured
    /// before (the "Update" button, opening the window).
    void Reload();
    /// The text of the Fidelity section.
    QString Text() const { return text_->Lines(); }
    /// The Fidelity section's label.
    FigureLines* Figures() const { return text_; }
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
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowReading();
    void ShowCurve();
    void ShowPreview();
    void Dock();

    LightingDocument& document_;
    // Held as a widget: its events reach the filter while its own destructor runs, when it is
    // no longer an AnalysisWindow.
    QPointer<QWidget> analysis_;
    QPointer<FidelityTracker> tracker_;
    FigureLines* text_ = nullptr;
    ErrorCurvePlot* plot_ = nullptr;
    SpherePreviewView* preview_ = nullptr;
    std::uint64_t wanted_ = 0;  ///< the tracker's state number the panel is to show
    std::uint64_t shown_ = 0;   ///< the state number of the figures on show
    bool docked_ = false;
    /// The height the window takes where the screen has room: its first height, or the one the
    /// user gave it by dragging its edge.
    int wantedHeight_ = 0;
    /// The height the last docking gave it (a resize to any other is the user's).
    int dockedHeight_ = -1;
};

/// Opens the fidelity panel under `analysis`, or reloads it when it is open already.
void ShowFidelityPanel(LightingDocument& document, WindowServices& window,
                       AnalysisWindow& analysis);

}  // namespace hv
