/*
 * Measures how well the document's lights reproduce its radiance map, off the interface thread.
 * Follow numbers each state, copies the map when it has changed and queues the solution; StartWork
 * then runs at most one map task (map response, error curve, sphere preview) and, once the
 * response exists, at most one solution task (figures, preview picture). Workers post closures to
 * a shared Mailbox, and a timer's Poll runs them on the interface thread. Each closure first
 * checks that its map generation is still the tracker's, so results for a replaced map are
 * dropped. ReadingChanged, CurveChanged and PreviewChanged tell the panel, and the status figure
 * goes to the window's standing detail.
 */
#include "window/analysis/fidelity_tracker.h"

#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "window/document/lighting_document.h"
#include "window/document/window_services.h"

namespace hv {

// What the workers and the tracker share. Workers only add deliveries; the tracker runs them on
// the interface thread. The workers keep it alive, so the tracker may go while they run.
struct FidelityTracker::Mailbox {
    std::mutex lock;
    std::vector<std::function<void(FidelityTracker&)>> deliveries;
    /// The map the tracker measures now: work on an older map stops where it can.
    std::atomic<std::uint64_t> mapGeneration{0};

    // Called from worker threads; the lock keeps concurrent posts and Poll's swap apart.
    void Post(std::function<void(FidelityTracker&)> delivery) {
        std::lock_guard guard(lock);
        deliveries.push_back(std::move(delivery));
    }
};

namespace {

// Results come back within this many milliseconds of being ready.
constexpr int kPollInterval = 10;

double LightsEnergy(const std::vector<MeterLight>& lights) {
    double sum = 0.0;
    for (const MeterLight& light : lights)
        sum += light.energy;
    return sum;
}

// Two decimals as the errors have, never an exponent: "14.38", "14380.25"; only energies below
// a hundredth keep three significant digits.
std::string EnergyText(double energy) {
    // For 0.004567, "%.3g" gives "0.00457"; zero takes "%.2f" and reads "0.00".
    char text[64];
    if (std::abs(energy) < 0.01 && energy != 0.0)
        std::snprintf(text, sizeof text, "%.3g", energy);
    else
        std::snprintf(text, sizeof text, "%.2f", energy);
    return text;
}

QImage ToQImage(const hv::PreviewPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        return {};
    // This QImage only wraps the picture's bytes, so the copy below is what lets it outlive
    // `picture`.
    QImage image(picture.rgba.data(), picture.width, picture.height, picture.width * 4,
                 QImage::Format_RGBA8888);
    return image.copy();  // owns its pixels
}

}  // namespace

BackgroundExecutor ThreadPoolExecutor() {
    return
        [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); };
}

std::vector<std::string> ReadingLines(const FidelityReading& reading) {
    if (!reading.hasMap)
        return {"No radiance map to measure against."};
    if (!reading.hasSolution)
        return {"No solution to measure."};
    std::vector<std::string> lines = FidelityLines(reading.figures, reading.lights, reading.source);
    lines.push_back("Total energy " + EnergyText(reading.lightsEnergy) + " (map " +
                    EnergyText(reading.mapEnergy) + ")");
    return lines;
}

QString StatusFigureText(double diffuseError) {
    const double percent = diffuseError * 100.0;
    // For 0.09996, percent is 9.996, so it gets one decimal and reads "Diffuse 10.0 %" rather than
    // "10.00".
    const int decimals = percent < 9.995 ? 2 : percent < 99.95 ? 1 : 0;
    return QStringLiteral("Diffuse %1 %").arg(percent, 0, 'f', decimals);
}

// Parented to the host widget, which is how FidelityTrackerOf finds it again.
FidelityTracker::FidelityTracker(LightingDocument& document, WindowServices& window)
    : QObject(&window.HostWidget()),
      document_(document),
      window_(window),
      executor_(ThreadPoolExecutor()),
      mailbox_(std::make_shared<Mailbox>()) {
    setObjectName(QStringLiteral("FidelityTracker"));
    poll_.setInterval(kPollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
}

// Every task carries a map generation of at least 1, so zero makes each one's current() check
// fail. The shared Mailbox outlives the tracker for the workers that still hold it.
FidelityTracker::~FidelityTracker() {
    // Work under way stops at its next check and its results go nowhere.
    mailbox_->mapGeneration = 0;
}

bool FidelityTracker::Working() const {
    return mapTaskRunning_ || solutionTaskRunning_ || waiting_.has_value();
}

// Every call starts a new generation, even when nothing changed, and returns it so callers can
// tell when their state is on show.
std::uint64_t FidelityTracker::Follow() {
    ++generation_;
    const ImageBuffer& buffer = document_.Buffer();
    const RadianceMap& radiance = buffer.Radiance();
    // A radiance map whose size differs from the image counts as no map at all.
    if (buffer.IsEmpty() || radiance.Empty() || radiance.Width() != buffer.Width() ||
        radiance.Height() != buffer.Height()) {
        DropMap();
        Deliver(FidelityReading{
            generation_, false, false, {}, 0, EnergySource::VoronoiCells, 0.0, 0.0, {}});
        return generation_;
    }
    // Comparing the values is a memory-speed pass over the map, a fraction of a millisecond:
    // the one thing here that grows with the map, and no meter work.
    if (!map_ || !(*map_ == radiance))
        TakeMap(radiance);
    Solution solution = document_.GetSolution();
    // Clearing lastInput_ stops a late preview from rendering a solution that is gone.
    if (solution.empty()) {
        waiting_.reset();
        lastInput_.reset();
        Deliver(FidelityReading{
            generation_, true, false, {}, 0, EnergySource::VoronoiCells, 0.0, 0.0, {}});
        StartWork();  // the pictures of the map need no solution
        return generation_;
    }
    // A queued input that has not started yet is replaced: only the newest state waits.
    waiting_ = SolutionInput{generation_, std::move(solution), document_.RadianceState()};
    lastInput_ = waiting_;
    StartWork();
    return generation_;
}

std::uint64_t FidelityTracker::FollowRedraw() {
    redrawFollowed_ = true;
    return Follow();
}

// This consumes the flag FollowRedraw set, so a refresh after that redraw reuses its generation.
// Without the flag, a new measurement starts.
std::uint64_t FidelityTracker::RedrawGeneration() {
    if (!redrawFollowed_)
        return Follow();
    redrawFollowed_ = false;
    return generation_;
}

void FidelityTracker::SetWantsPictures(bool wanted) {
    wantsPictures_ = wanted;
    if (!wanted)
        return;
    // The preview follows the solution: with its map side at hand, render the newest one.
    if (preview_ && previewGeneration_ < generation_ && lastInput_ && !waiting_)
        waiting_ = lastInput_;
    StartWork();
}

void FidelityTracker::TakeMap(const RadianceMap& radiance) {
    map_ = std::make_shared<const RadianceMap>(radiance);
    // The new number is above every earlier one, so running tasks see current() turn false at
    // their next check.
    mapGeneration_ = mailbox_->mapGeneration + 1;
    mailbox_->mapGeneration = mapGeneration_;
    response_.reset();
    preview_.reset();
    curve_.reset();
    previewPicture_ = QImage();
    previewGeneration_ = 0;
    emit CurveChanged();
    emit PreviewChanged();
}

void FidelityTracker::DropMap() {
    // With nothing shown before, the signals are skipped, so repeated follows without a map stay
    // quiet.
    const bool hadPictures = curve_.has_value() || !previewPicture_.isNull();
    map_.reset();
    mapGeneration_ = mailbox_->mapGeneration + 1;
    mailbox_->mapGeneration = mapGeneration_;
    response_.reset();
    preview_.reset();
    curve_.reset();
    waiting_.reset();
    lastInput_.reset();
    previewPicture_ = QImage();
    previewGeneration_ = 0;
    if (hadPictures) {
        emit CurveChanged();
        emit PreviewChanged();
    }
}

void FidelityTracker::Deliver(FidelityReading reading) {
    reading.lines = ReadingLines(reading);
    const bool figures = reading.hasMap && reading.hasSolution;
    const double error = reading.figures.diffuseError;
    latest_ = std::move(reading);
    emit ReadingChanged();
    SetStatusFigure(figures ? StatusFigureText(error) : QString());
}

void FidelityTracker::SetStatusFigure(const QString& text) {
    // Unchanged text neither touches the window nor signals.
    if (text == statusFigure_)
        return;
    statusFigure_ = text;
    window_.SetStandingDetail(statusFigure_);
    emit StatusFigureChanged(statusFigure_);
}

void FidelityTracker::StartWork() {
    if (!map_)
        return;
    // The curve needs the response too, which the map task computes first when it is missing.
    const bool picturesMissing = wantsPictures_ && (!curve_ || !preview_);
    const bool responseMissing = !response_ && waiting_.has_value();
    if (!mapTaskRunning_ && (responseMissing || picturesMissing))
        StartMapTask();
    // The figures need the map response; a second solution task waits until the running one posts
    // its end.
    if (response_ && waiting_ && !solutionTaskRunning_)
        StartSolutionTask();
}

void FidelityTracker::StartMapTask() {
    mapTaskRunning_ = true;
    const bool wantCurve = wantsPictures_ && !curve_;
    const bool wantPreview = wantsPictures_ && !preview_;
    const std::uint64_t generation = mapGeneration_;
    // The shared pointers keep the map and response alive for the worker even after TakeMap or
    // DropMap resets them.
    executor_([mailbox = mailbox_, map = map_, response = response_, wantCurve, wantPreview,
               generation, counts = curveCounts_, size = previewSize_] {
        const auto current = [&] { return mailbox->mapGeneration == generation; };
        std::shared_ptr<const MapResponse> measured = response;
        if (!measured && current()) {
            measured = std::make_shared<const MapResponse>(ComputeMapResponse(*map));
            mailbox->Post([measured, generation](FidelityTracker& tracker) {
                if (generation != tracker.mapGeneration_)
                    return;
                tracker.response_ = measured;
                tracker.StartWork();
            });
        }
        // `current` is passed in as well, so a long curve computation can stop part-way.
        if (wantCurve && measured && current()) {
            std::vector<ErrorCurvePoint> curve =
                ComputeErrorCurve(*map, *measured, counts, current);
            if (current()) {
                mailbox->Post([curve = std::move(curve), generation](FidelityTracker& tracker) {
                    if (generation != tracker.mapGeneration_)
                        return;
                    tracker.curve_ = curve;
                    emit tracker.CurveChanged();
                });
            }
        }
        // The sphere preview needs only the map, not the response.
        if (wantPreview && current()) {
            auto preview = std::make_shared<const SpherePreview>(*map, size);
            mailbox->Post([preview, generation](FidelityTracker& tracker) {
                if (generation != tracker.mapGeneration_)
                    return;
                tracker.preview_ = preview;
                // Render the newest solution on it.
                if (tracker.lastInput_ && !tracker.waiting_)
                    tracker.waiting_ = tracker.lastInput_;
                tracker.StartWork();
            });
        }
        // Posted last in every case, including stale runs, so the running flag clears and any work
        // for a newer map starts.
        mailbox->Post([](FidelityTracker& tracker) {
            tracker.mapTaskRunning_ = false;
            tracker.StartWork();
        });
    });
    poll_.start();
}

void FidelityTracker::StartSolutionTask() {
    solutionTaskRunning_ = true;
    // Follows during this task fill waiting_ again; that input starts when this task's last post
    // calls StartWork.
    SolutionInput input = std::move(*waiting_);
    waiting_.reset();
    const std::uint64_t mapGeneration = mapGeneration_;
    // Without pictures wanted, the worker skips rendering altogether.
    std::shared_ptr<const SpherePreview> preview = wantsPictures_ ? preview_ : nullptr;
    executor_([mailbox = mailbox_, map = map_, response = response_, preview,
               input = std::move(input), mapGeneration] {
        FidelityReading reading;
        reading.generation = input.generation;
        reading.hasMap = true;
        reading.hasSolution = true;
        reading.lights = input.solution.size();
        const std::vector<LightEnergy> energies =
            SolutionLightEnergies(*map, input.solution, input.state);
        reading.source = SolutionEnergySource(*map, input.solution, input.state);
        const std::vector<MeterLight> lights = MeterLightsOf(input.solution, energies);
        reading.figures = MeasureFidelity(*response, lights);
        reading.lightsEnergy = LightsEnergy(lights);
        reading.mapEnergy = response->energy;
        // The figures first: the preview takes longer and must not hold them up.
        mailbox->Post([reading = std::move(reading), mapGeneration](FidelityTracker& tracker) {
            // A state measured at once (no solution) may be newer than this one.
            if (mapGeneration != tracker.mapGeneration_ ||
                (tracker.latest_ && tracker.latest_->generation > reading.generation))
                return;
            tracker.Deliver(reading);
        });
        // Rendering is skipped once the map changes; the generation posted with the picture lets
        // the panel hold back pictures of states it did not ask for.
        if (preview && mailbox->mapGeneration == mapGeneration) {
            QImage picture = ToQImage(preview->Render(lights, PreviewColours(energies)));
            mailbox->Post([picture = std::move(picture), generation = input.generation,
                           mapGeneration](FidelityTracker& tracker) {
                if (mapGeneration != tracker.mapGeneration_)
                    return;
                tracker.previewPicture_ = picture;
                tracker.previewGeneration_ = generation;
                emit tracker.PreviewChanged();
            });
        }
        // Posted after the figures and the picture, so Poll stops only once both are delivered.
        mailbox->Post([](FidelityTracker& tracker) {
            tracker.solutionTaskRunning_ = false;
            tracker.StartWork();
        });
    });
    poll_.start();
}

void FidelityTracker::Poll() {
    // Swapping out the list lets the deliveries run without the lock held, while workers keep
    // posting.
    std::vector<std::function<void(FidelityTracker&)>> deliveries;
    {
        std::lock_guard guard(mailbox_->lock);
        deliveries.swap(mailbox_->deliveries);
    }
    for (auto& delivery : deliveries)
        delivery(*this);
    // A task's final post clears its flag, so nothing more is due when both are clear; StartWork
    // restarts the timer for new tasks.
    if (!mapTaskRunning_ && !solutionTaskRunning_)
        poll_.stop();
}

FidelityTracker& FidelityTrackerOf(LightingDocument& document, WindowServices& window) {
    // One tracker per host widget, shared by the panel and by redraws.
    if (auto* tracker =
            window.HostWidget().findChild<FidelityTracker*>(QString(), Qt::FindDirectChildrenOnly))
        return *tracker;
    return *new FidelityTracker(document, window);
}

void FollowFidelity(LightingDocument& document, WindowServices& window) {
    // After shutdown no tracker is found or created.
    if (window.IsShutDown())
        return;
    FidelityTrackerOf(document, window).FollowRedraw();
}

}  // namespace hv
