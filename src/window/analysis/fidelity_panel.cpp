#include "window/analysis/fidelity_panel.h"

#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "window/analysis/analysis_window.h"
#include "window/analysis/error_curve_plot.h"
#include "window/analysis/fidelity_tracker.h"
#include "window/analysis/sphere_preview_view.h"
#include "window/main/main_window.h"

namespace hv {
namespace {

// Room for the five lines of figures, a plot and the spheres at the analysis window's width.
constexpr int kDefaultHeight = 470;

QGroupBox* Section(const char* title, const char* name, QWidget* content) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    box->setObjectName(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(content);
    return box;
}

}  // namespace

FidelityPanel::FidelityPanel(MainWindow& owner, AnalysisWindow& analysis)
    : QWidget(&owner, Qt::Tool),
      owner_(owner),
      analysis_(&analysis),
      tracker_(&FidelityTrackerOf(owner)) {
    setObjectName(QStringLiteral("FidelityPanel"));
    setWindowTitle(QStringLiteral("Lighting fidelity"));
    setAttribute(Qt::WA_DeleteOnClose);

    text_ = new QLabel(QStringLiteral("Measuring..."));
    text_->setObjectName(QStringLiteral("lblFidelity"));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setWordWrap(true);
    text_->setToolTip(QStringLiteral(
        "How well the lights reproduce the radiance map: relative RMS error of the diffuse and "
        "glossy lighting over 4,000 directions, as the energies are and after the best scale"));
    plot_ = new ErrorCurvePlot;
    preview_ = new SpherePreviewView;

    // One column as wide as the analysis window; widening the window enlarges the plot and the
    // spheres (up to the preview's own size).
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Section("Fidelity", "frmFidelity", text_));
    layout->addWidget(Section("Diffuse error against lights", "frmErrorCurve", plot_), 1);
    layout->addWidget(Section("Sphere preview", "frmSpherePreview", preview_), 1);

    connect(tracker_, &FidelityTracker::ReadingChanged, this, [this] { ShowReading(); });
    connect(tracker_, &FidelityTracker::CurveChanged, this, [this] { ShowCurve(); });
    connect(tracker_, &FidelityTracker::PreviewChanged, this, [this] { ShowPreview(); });
    // Auto-update: the redraw that asks the analysis window to reload has told the tracker of
    // the change already; the panel takes whatever it measures for that state.
    connect(&owner_, &MainWindow::AnalysisRefreshRequested, this, [this] {
        wanted_ = tracker_->RedrawGeneration();
        ShowReading();
    });
    connect(analysis.UpdateButton(), &QPushButton::clicked, this, [this] { Reload(); });
    connect(&analysis, &QObject::destroyed, this, &QWidget::close);
    analysis.installEventFilter(this);
    tracker_->SetWantsPictures(true);
    ShowCurve();
    resize(analysis.width(), kDefaultHeight);
}

void FidelityPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placed once its sections know their sizes; afterwards it follows the analysis window.
    if (!docked_) {
        docked_ = true;
        Dock();
    }
}

FidelityPanel::~FidelityPanel() {
    if (tracker_)
        tracker_->SetWantsPictures(false);
}

void FidelityPanel::Dock() {
    if (!analysis_)
        return;
    const QRect above = analysis_->frameGeometry();
    if (layout() != nullptr)
        layout()->activate();
    resize(std::max(analysis_->width(), minimumSizeHint().width()),
           std::max(height(), minimumSizeHint().height()));
    move(above.left(), above.bottom() + 1);
    // A screen too short for it: shorter, as far as the sections allow, then up over the
    // analysis window's foot rather than off the screen.
    if (const QScreen* display = analysis_->screen()) {
        const QRect room = display->availableGeometry();
        const int frame = frameGeometry().height() - height();
        if (frameGeometry().bottom() > room.bottom()) {
            resize(width(),
                   std::max(minimumSizeHint().height(), room.bottom() - above.bottom() - frame));
            if (frameGeometry().bottom() > room.bottom())
                move(x(), room.bottom() - frameGeometry().height() + 1);
        }
    }
}

bool FidelityPanel::eventFilter(QObject* watched, QEvent* event) {
    // Docked: where the analysis window goes, the panel goes.
    if (event->type() == QEvent::Move && watched == analysis_)
        Dock();
    return QWidget::eventFilter(watched, event);
}

bool FidelityPanel::Busy() const {
    return shown_ < wanted_;
}

void FidelityPanel::Reload() {
    wanted_ = tracker_->Follow();
    ShowReading();
    ShowPreview();
}

void FidelityPanel::ShowReading() {
    const std::optional<FidelityReading>& reading = tracker_->Latest();
    // Never ahead of what was asked for: with "Auto-update" off the panel keeps the figures
    // of the last update while the user edits on.
    if (!reading || reading->generation > wanted_ || reading->generation <= shown_)
        return;
    shown_ = reading->generation;
    QStringList lines;
    for (const std::string& line : reading->lines)
        lines << QString::fromStdString(line);
    text_->setText(lines.join(QLatin1Char('\n')));
    if (reading->hasMap && reading->hasSolution)
        plot_->SetSolutionPoint(QPointF(double(reading->lights), reading->figures.diffuseError));
    else
        plot_->SetSolutionPoint(std::nullopt);
    if (!reading->hasMap) {
        plot_->SetPlaceholder(QStringLiteral("No radiance map."));
        preview_->SetPlaceholder(QStringLiteral("No radiance map."));
    } else if (!reading->hasSolution) {
        plot_->SetPlaceholder(QStringLiteral("Computing..."));
        preview_->SetPlaceholder(QStringLiteral("No solution to preview."));
        preview_->SetPicture(QImage());
    } else {
        plot_->SetPlaceholder(QStringLiteral("Computing..."));
        preview_->SetPlaceholder(QStringLiteral("Computing..."));
    }
    emit Updated();
}

void FidelityPanel::ShowCurve() {
    plot_->SetCurve(tracker_->Curve());
}

void FidelityPanel::ShowPreview() {
    // The picture of a state the panel was not asked for waits, as the figures do; a new map's
    // missing picture shows the placeholder at once.
    if (tracker_->PreviewPicture().isNull()) {
        preview_->SetPicture(QImage());
        return;
    }
    if (tracker_->PreviewGeneration() <= wanted_)
        preview_->SetPicture(tracker_->PreviewPicture());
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
