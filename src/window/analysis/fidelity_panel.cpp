#include "window/analysis/fidelity_panel.h"

#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "window/analysis/analysis_window.h"
#include "window/analysis/error_curve_plot.h"
#include "window/analysis/fidelity_tracker.h"
#include "window/analysis/figure_lines.h"
#include "window/analysis/sphere_preview_view.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"

namespace hv {
namespace {

// Room for the five lines of figures, a plot and the spheres at the analysis window's width.
constexpr int kDefaultHeight = 470;
// The least height docking gives it: room for its tallest section, the spheres, which the
// sections scroll into view.
constexpr int kMinimumDockedHeight = 220;

// The column of sections in the scroll area. Its wrapped figures make the scroll area ask it
// for a height at its width; it answers with its least height there, so that the window's own
// height decides how much the plot and the spheres get, and the column scrolls only in a window
// shorter than that (a box layout would answer with its preferred height and scroll always).
class SectionColumn : public QWidget {
  public:
    int heightForWidth(int width) const override {
        return layout() != nullptr ? layout()->totalMinimumHeightForWidth(width)
                                   : QWidget::heightForWidth(width);
    }
};

QGroupBox* Section(const char* title, const char* name, QWidget* content) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    box->setObjectName(QString::fromUtf8(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(content);
    return box;
}

}  // namespace

PanelPlacement DockedPanelPlacement(const QRect& analysis, int wantedHeight, int minimumHeight,
                                    int frameHeight, const QRect& room) {
    int top = analysis.bottom() + 1;
    // The height that fits between the analysis window and the foot of the screen.
    const int below = room.bottom() + 1 - top - frameHeight;
    const int height = std::max(minimumHeight, std::min(wantedHeight, below));
    if (top + frameHeight + height - 1 > room.bottom())
        top = std::max(room.top(), room.bottom() + 1 - frameHeight - height);
    return {QPoint(analysis.left(), top), height};
}

FidelityPanel::FidelityPanel(LightingDocument& document, WindowServices& window,
                             AnalysisWindow& analysis)
    : QWidget(&window.HostWidget(), Qt::Tool),
      document_(document),
      analysis_(&analysis),
      tracker_(&FidelityTrackerOf(document, window)) {
    setObjectName(QStringLiteral("FidelityPanel"));
    setWindowTitle(QStringLiteral("Lighting fidelity"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Each line of figures stays one line: cut with "..." in a narrow window, whole in the
    // tooltip, never wrapped between a figure and its unit.
    text_ = new FigureLines(QStringLiteral(
        "How well the lights reproduce the radiance map: relative RMS error of the diffuse and "
        "glossy lighting over 4,000 directions, as the energies are and after the best scale"));
    text_->SetLines(QStringLiteral("Measuring..."));
    text_->setObjectName(QStringLiteral("lblFidelity"));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    plot_ = new ErrorCurvePlot;
    preview_ = new SpherePreviewView;

    // One column as wide as the analysis window; widening the window enlarges the plot and the
    // spheres (up to the preview's own size). A window too short for the sections' least sizes
    // scrolls them.
    auto* sections = new SectionColumn;
    sections->setObjectName(QStringLiteral("frmSections"));
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(Section("Fidelity", "frmFidelity", text_));
    column->addWidget(Section("Diffuse error against lights", "frmErrorCurve", plot_), 1);
    column->addWidget(Section("Sphere preview", "frmSpherePreview", preview_), 1);
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("scrSections"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(sections);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);

    connect(tracker_, &FidelityTracker::ReadingChanged, this, [this] { ShowReading(); });
    connect(tracker_, &FidelityTracker::CurveChanged, this, [this] { ShowCurve(); });
    connect(tracker_, &FidelityTracker::PreviewChanged, this, [this] { ShowPreview(); });
    // Auto-update: the redraw that asks the analysis window to reload has told the tracker of
    // the change already; the panel takes whatever it measures for that state.
    connect(&document_, &LightingDocument::AnalysisRefreshRequested, this, [this] {
        wanted_ = tracker_->RedrawGeneration();
        ShowReading();
    });
    connect(analysis.UpdateButton(), &QPushButton::clicked, this, [this] { Reload(); });
    // Turned on, "Auto-update" catches up with the solution at once, as the analysis does.
    connect(analysis.AutoUpdateButton(), &QPushButton::clicked, this, [this](bool on) {
        if (on)
            Reload();
    });
    connect(&analysis, &QObject::destroyed, this, &QWidget::close);
    analysis.installEventFilter(this);
    tracker_->SetWantsPictures(true);
    ShowCurve();
    wantedHeight_ = kDefaultHeight;
    resize(analysis.width(), kDefaultHeight);
}

void FidelityPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The user dragged an edge: later dockings keep that height where the screen has room.
    if (docked_ && event->size().height() != dockedHeight_)
        wantedHeight_ = event->size().height();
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
    const int panelWidth = std::max(analysis_->width(), minimumSizeHint().width());
    const QScreen* display = analysis_->screen();
    if (display == nullptr) {
        dockedHeight_ = wantedHeight_;
        resize(panelWidth, wantedHeight_);
        move(above.left(), above.bottom() + 1);
        return;
    }
    // On a short screen it gets shorter rather than running past the screen's foot.
    const PanelPlacement placement =
        DockedPanelPlacement(above, wantedHeight_, kMinimumDockedHeight,
                             frameGeometry().height() - height(), display->availableGeometry());
    dockedHeight_ = placement.height;
    resize(panelWidth, placement.height);
    move(placement.position);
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
    text_->SetLines(lines.join(QLatin1Char('\n')));
    // The curves follow the cell rule that measured these figures.
    plot_->SetRegionEnergies(document_.RadianceState().settings.cellRule == "region");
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
        // A picture may be in already (or never come for this state): say which.
        ShowPreview();
    }
    emit Updated();
}

void FidelityPanel::ShowCurve() {
    plot_->SetRegionEnergies(document_.RadianceState().settings.cellRule == "region");
    plot_->SetCurve(tracker_->Curve());
}

void FidelityPanel::ShowPreview() {
    // The picture of a state the panel was not asked for waits, as the figures do; a new map's
    // missing picture shows the placeholder at once.
    if (tracker_->PreviewPicture().isNull()) {
        preview_->SetPicture(QImage());
        return;
    }
    if (tracker_->PreviewGeneration() <= wanted_) {
        preview_->SetPicture(tracker_->PreviewPicture());
    } else if (preview_->Picture().isNull()) {
        // The tracker previews only the newest state; the one asked for will never come, and
        // "Computing..." would stand for good.
        preview_->SetPlaceholder(QStringLiteral("Changed since the last update: press Update."));
    }
}

void ShowFidelityPanel(LightingDocument& document, WindowServices& window,
                       AnalysisWindow& analysis) {
    for (FidelityPanel* open :
         window.HostWidget().findChildren<FidelityPanel*>(Qt::FindDirectChildrenOnly)) {
        if (open->isVisible()) {
            open->Reload();
            return;
        }
    }
    auto* panel = new FidelityPanel(document, window, analysis);
    panel->show();
    panel->Reload();
}

}  // namespace hv
