#include "window/analysis/fidelity_panel.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <mutex>
#include <optional>
#include <thread>

#include "radiance/fidelity_meter.h"
#include "window/analysis/analysis_window.h"
#include "window/main/main_window.h"
#include "window/main/radiance_commands.h"

namespace hv {

// What the worker and the panel share: the worker's inputs are copies, its result is handed
// over under the lock. The worker keeps this alive, so the panel may go while it runs.
struct FidelityPanel::Shared {
    std::mutex lock;
    bool running = false;
    std::optional<QString> result;
    // The map's side of the meter for the last map measured; reused while the map stays.
    RadianceMap responseMap;
    std::shared_ptr<const MapResponse> response;
};

FidelityPanel::FidelityPanel(MainWindow& owner, AnalysisWindow& analysis)
    : QWidget(&owner, Qt::Tool), owner_(owner), shared_(std::make_shared<Shared>()) {
    setObjectName(QStringLiteral("FidelityPanel"));
    setWindowTitle(QStringLiteral("Lighting fidelity"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lblFidelity"));
    text_->setToolTip(QStringLiteral(
        "How well the lights reproduce the radiance map: relative RMS error of the diffuse and "
        "glossy lighting over 4,000 directions, as the energies are and after the best scale"));
    layout->addWidget(text_);
    setFixedWidth(analysis.width());
    const QRect below = analysis.frameGeometry();
    move(below.left(), below.bottom() + 1);

    poll_.setInterval(30);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    connect(&owner_, &MainWindow::AnalysisRefreshRequested, this, [this] { Reload(); });
    connect(analysis.UpdateButton(), &QPushButton::clicked, this, [this] { Reload(); });
    connect(&analysis, &QObject::destroyed, this, &QWidget::close);
}

FidelityPanel::~FidelityPanel() = default;

bool FidelityPanel::Busy() const {
    // Until the poll has shown the worker's result, the figures on show are not the new ones.
    return pending_ || poll_.isActive();
}

void FidelityPanel::Reload() {
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->running) {
            pending_ = true;  // measured again when this run ends
            return;
        }
    }
    Start();
}

void FidelityPanel::Start() {
    pending_ = false;
    const Solution solution = owner_.GetSolution();
    if (solution.empty()) {
        text_->setText(QStringLiteral("No solution to measure."));
        emit Updated();
        return;
    }
    text_->setText(QStringLiteral("Measuring..."));
    RadianceMap map = owner_.Buffer().Radiance();
    if (map.Empty()) {
        owner_.Buffer().SetRadianceFromPixels();
        map = owner_.Buffer().Radiance();
    }
    const RadianceCommandState state = owner_.RadianceState();
    std::shared_ptr<Shared> shared = shared_;
    {
        std::lock_guard guard(shared->lock);
        shared->running = true;
    }
    std::thread([shared, map = std::move(map), solution, state] {
        std::shared_ptr<const MapResponse> response;
        {
            std::lock_guard guard(shared->lock);
            if (shared->response && shared->responseMap == map)
                response = shared->response;
        }
        if (!response)
            response = std::make_shared<const MapResponse>(ComputeMapResponse(map));
        const std::vector<LightEnergy> energies = SolutionLightEnergies(map, solution, state);
        const FidelityFigures figures =
            MeasureFidelity(*response, MeterLightsOf(solution, energies));
        QStringList lines;
        for (const std::string& line :
             FidelityLines(figures, solution.size(), UsesSamplerRegions(map, solution, state))) {
            lines << QString::fromStdString(line);
        }
        std::lock_guard guard(shared->lock);
        shared->responseMap = map;
        shared->response = response;
        shared->result = lines.join(QLatin1Char('\n'));
        shared->running = false;
    }).detach();
    poll_.start();
}

void FidelityPanel::Poll() {
    std::optional<QString> result;
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->running)
            return;
        result.swap(shared_->result);
    }
    poll_.stop();
    if (result)
        text_->setText(*result);
    if (pending_) {
        Start();
        return;
    }
    emit Updated();
}

void ShowFidelityPanel(MainWindow& window, AnalysisWindow& analysis) {
    for (FidelityPanel* open : window.findChildren<FidelityPanel*>(Qt::FindDirectChildrenOnly)) {
        if (open->isVisible()) {
            open->Reload();
            return;
        }
    }
    auto* panel = new FidelityPanel(window, analysis);
    panel->show();
    panel->Reload();
}

}  // namespace hv
