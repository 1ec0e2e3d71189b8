#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sample.h"
#include "radiance/error_curve.h"
#include "radiance/fidelity_meter.h"
#include "radiance/radiance_map.h"
#include "radiance/sphere_preview.h"
#include "window/main/radiance_commands.h"

namespace hv {

class LightingDocument;
class WindowServices;

/// Runs a task away from the interface thread. The window's default hands it to a worker of the
/// program's thread pool; tests hold the tasks and run them when they choose.
using BackgroundExecutor = std::function<void(std::function<void()>)>;

/// The executor the program uses: Qt's global thread pool (which the application waits for when
/// it ends, so no task outlives the program's data).
BackgroundExecutor ThreadPoolExecutor();

/// The meter's figures for one state of the window (solution, radiance map, energy rule).
struct FidelityReading {
    std::uint64_t generation = 0;  ///< FidelityTracker::Follow's number for that state
    bool hasMap = false;
    bool hasSolution = false;
    FidelityFigures figures;
    std::size_t lights = 0;
    EnergySource source = EnergySource::VoronoiCells;  ///< where the lights' energies came from
    double lightsEnergy = 0.0;                         ///< the lights' luminance energy, summed
    double mapEnergy = 0.0;                            ///< the map's luminance energy
    /// What the Fidelity section shows, one line each.
    std::vector<std::string> lines;
};

/// The lines of a reading: the meter's (FidelityLines) and the total energy, or why there are
/// no figures ("No solution to measure.", "No radiance map to measure against.").
std::vector<std::string> ReadingLines(const FidelityReading& reading);

/// The diffuse error as the status line's detail zone shows it: "Diffuse 0.52 %" (two decimals
/// below 10 %, one below 100 %, none above, so that it fits the zone's 94 pixels).
QString StatusFigureText(double diffuseError);

/// The sphere preview's sphere size in the window (the picture is 4 s + 40 by 2 s + 24 pixels).
inline constexpr int kWindowPreviewSize = 128;

/// Follows the document's solution and radiance map with the fidelity meter, off the interface
/// thread. One per window (FidelityTrackerOf), told of every change by the viewport redraw
/// (FollowFidelity), which every command that changes the solution or the map ends with.
///
/// On the interface thread it only copies the solution and the energy state and compares the map
/// with the one it measured (bounded work, no meter). Everything else runs on the executor:
/// - per map, once: the meter's map side (MapResponse); while pictures are wanted (the analysis
///   window's fidelity panel is open) also the error-against-lights curve and the sphere
///   preview's map side. A newer map cancels the curve of an older one between its points.
/// - per solution: the lights' energies (SolutionLightEnergies), the meter's figures and, with
///   pictures wanted and the preview's map side ready, the preview picture.
/// One solution task runs at a time; a change while it runs replaces the waiting one, so only the
/// newest state is measured next (a drag of the brush measures about as often as the meter can,
/// and the figure follows the last change by one measurement).
///
/// Results come back through a mailbox that the interface thread empties on a short timer.
class FidelityTracker : public QObject {
    Q_OBJECT
  public:
    /// A child of the window's host widget; both are borrowed. The newest figure goes to the
    /// window's status line (SetStandingDetail).
    FidelityTracker(LightingDocument& document, WindowServices& window);
    ~FidelityTracker() override;

    /// Replaces the executor (tests); work already handed out still reports back.
    void SetExecutor(BackgroundExecutor executor) { executor_ = std::move(executor); }

    /// Takes the window's state as it is now and measures it (the figures of a state without a
    /// solution or map are known at once). Returns the number of this state; numbers rise.
    std::uint64_t Follow();
    /// Follow, from the viewport redraw (FollowFidelity).
    std::uint64_t FollowRedraw();
    /// For the analysis window's auto-update, which comes with a redraw: the number of the state
    /// that redraw took, or Follow's when the redraw did not tell the tracker.
    std::uint64_t RedrawGeneration();
    /// The number of the last state Follow took.
    std::uint64_t Generation() const { return generation_; }

    /// The light counts of the curve and the preview's sphere size (ErrorCurveCounts() and
    /// kWindowPreviewSize unless told otherwise; tests make them small).
    void SetPictureWork(std::vector<int> curveCounts, int previewSize) {
        curveCounts_ = std::move(curveCounts);
        previewSize_ = previewSize;
    }

    /// Whether the curve and the preview are to be made (an open fidelity panel wants them).
    void SetWantsPictures(bool wanted);

    /// The newest figures delivered (for the current map), if any.
    const std::optional<FidelityReading>& Latest() const { return latest_; }
    /// The curve of the current map, once made.
    const std::optional<std::vector<ErrorCurvePoint>>& Curve() const { return curve_; }
    /// The preview picture of the newest solution measured with pictures, and its state number;
    /// null until the preview's map side is ready.
    const QImage& PreviewPicture() const { return previewPicture_; }
    std::uint64_t PreviewGeneration() const { return previewGeneration_; }
    /// What the status line's detail zone is to show: StatusFigureText of the newest figures,
    /// empty without a solution or a radiance map.
    const QString& StatusFigure() const { return statusFigure_; }

    /// Whether work is under way or waiting (figures, map side, curve or preview).
    bool Working() const;

  signals:
    /// New figures are in Latest().
    void ReadingChanged();
    void CurveChanged();
    void PreviewChanged();
    /// The status figure changed (empty: none).
    void StatusFigureChanged(const QString& text);

  private:
    struct Mailbox;
    struct SolutionInput {
        std::uint64_t generation = 0;
        Solution solution;
        RadianceCommandState state;
    };

    void TakeMap(const RadianceMap& radiance);
    void DropMap();
    void Deliver(FidelityReading reading);
    void SetStatusFigure(const QString& text);
    /// Starts whatever can start: the map's work, the newest waiting solution.
    void StartWork();
    void StartMapTask();
    void StartSolutionTask();
    void Poll();

    LightingDocument& document_;
    WindowServices& window_;
    BackgroundExecutor executor_;
    std::shared_ptr<Mailbox> mailbox_;
    QTimer poll_;
    std::uint64_t generation_ = 0;
    bool wantsPictures_ = false;
    bool redrawFollowed_ = false;
    std::vector<int> curveCounts_ = ErrorCurveCounts();
    int previewSize_ = kWindowPreviewSize;

    // The map measured, its number and what is known of it.
    std::shared_ptr<const RadianceMap> map_;
    std::uint64_t mapGeneration_ = 0;
    std::shared_ptr<const MapResponse> response_;
    std::shared_ptr<const SpherePreview> preview_;
    std::optional<std::vector<ErrorCurvePoint>> curve_;
    bool mapTaskRunning_ = false;

    std::optional<SolutionInput> waiting_;  ///< the newest state not yet handed out
    std::optional<SolutionInput> lastInput_;
    bool solutionTaskRunning_ = false;

    std::optional<FidelityReading> latest_;
    QImage previewPicture_;
    std::uint64_t previewGeneration_ = 0;
    QString statusFigure_;
};

/// The tracker of `document` shown in `window`, made on first use.
FidelityTracker& FidelityTrackerOf(LightingDocument& document, WindowServices& window);

/// Tells the tracker that the document may have changed (the viewport redraw calls it); nothing
/// once the window has shut down.
void FollowFidelity(LightingDocument& document, WindowServices& window);

}  // namespace hv
