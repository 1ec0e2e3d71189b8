/*
 * Builds and runs the lightdome analysis tool window. ShowAnalysisWindow raises a visible existing
 * instance or creates one and calls Open, which places it beside the host, marks the analysis as
 * shown in the document and calls Reload. Reload takes AnalysisFigures from AnalyseSolution and
 * spreads them over the two swatches, the twelve number boxes and the two picture boxes, reporting
 * drawing failures without stopping. The document's AnalysisRefreshRequested signal triggers
 * Reload and SettingsReplaced resynchronises the Auto-update button; closing sets HideAnalysis
 * back to true and, through WA_DeleteOnClose, deletes the window.
 */
#include "window/analysis/analysis_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPalette>
#include <exception>
#include <new>
#include <string>

#include "base/prompter.h"
#include "display/render_primitives.h"
#include "window/analysis/analysis_window_pictures.h"
#include "window/analysis/fidelity_panel.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/widgets/picture_box.h"
#include "window/widgets/sunken_frame.h"

namespace hv {
namespace {

constexpr std::array<const char*, 6> kRgbTips{"Average red channel",  "Average green channel",
                                              "Average blue channel", "Contra red channel",
                                              "Contra green channel", "Contra blue channel"};
constexpr std::array<const char*, 6> kHslTips{
    "Average hue channel", "Average saturation channel", "Average luminosity channel",
    "Contra hue channel",  "Contra saturation channel",  "Contra luminosity channel"};
// Left edges of the number boxes by index; 0-2 sit under the average swatch (x 8) and 3-5 under
// the contra swatch (x 160), matching ShowColour's firstBox.
constexpr std::array<int, 6> kNumberColumns{8, 56, 104, 160, 208, 256};

// The drawing steps report a failure as a non-fatal error and carry on, so that one broken
// picture does not keep the rest of the window from updating.
template <typename Draw>
bool DrawReportingFailure(Prompter& prompter, const char* procedure, Draw draw) {
    try {
        return draw();
    } catch (const std::bad_alloc&) {
        ReportNonFatalError(prompter, procedure, 7, "Halvane", "Out of memory");
    } catch (const std::exception& error) {
        ReportNonFatalError(prompter, procedure, 5, "Halvane", error.what());
    }
    // False both when the step itself returns false and after a reported exception, so the caller
    // can draw a fallback.
    return false;
}

QLabel* MakeSwatch(QWidget* parent, const char* name, const char* tip, int x) {
    auto* swatch = new QLabel(parent);
    swatch->setObjectName(QString::fromUtf8(name));
    swatch->setToolTip(QString::fromUtf8(tip));
    swatch->setGeometry(x, 24, 137, 25);
    swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    swatch->setAutoFillBackground(true);
    return swatch;
}

QLineEdit* MakeNumberBox(QWidget* parent, const QString& name, const char* tip, int x, int y) {
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(name);
    box->setToolTip(QString::fromUtf8(tip));
    box->setGeometry(x, y, 41, 19);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignCenter);
    box->setTextMargins(0, 0, 0, 0);
    return box;
}

PictureBox* MakePictureBox(QWidget* parent, const char* name, const char* tip, QRect geometry) {
    auto* box = new PictureBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setToolTip(QString::fromUtf8(tip));
    box->setGeometry(geometry);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    // Buttons sit in one row at y 352, below the 345-pixel group box.
    button->setGeometry(x, 352, 97, 25);
    return button;
}

// Pictures are sized to the interior of the sunken border, not the whole widget.
QSize DrawingArea(const QWidget& box) {
    return SunkenFrameInterior(box.size()).size();
}

}  // namespace

// Parented to the host widget, which is where ShowAnalysisWindow's findChildren looks for it.
AnalysisWindow::AnalysisWindow(LightingDocument& document, WindowServices& window)
    : QWidget(&window.HostWidget(), Qt::Tool | Qt::MSWindowsFixedSizeDialogHint),
      document_(document),
      window_(window) {
    setObjectName(QStringLiteral("Analysis"));
    setWindowTitle(QStringLiteral("Lightdome analysis"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    BuildControls();
    // The connections use `this` as context, so they are dropped when the window is deleted after
    // closing.
    connect(&document_, &LightingDocument::AnalysisRefreshRequested, this, [this] { Reload(); });
    connect(&document_, &LightingDocument::SettingsReplaced, this,
            [this] { ShowAutoUpdateSetting(); });
}

void AnalysisWindow::ShowAutoUpdateSetting() {
    const bool autoUpdate = document_.Settings().updateAnalysis;
    chkAutoUpdate_->setChecked(autoUpdate);
    cmdUpdate_->setEnabled(!autoUpdate);
}

void AnalysisWindow::BuildControls() {
    auto* frame = new QGroupBox(QStringLiteral("Colour information"), this);
    frame->setObjectName(QStringLiteral("frmColourInformation"));
    frame->setGeometry(0, 0, 305, 345);

    lblColour_ = MakeSwatch(frame, "lblColour", "Average colour", 8);
    lblNegativecolour_ = MakeSwatch(frame, "lblNegativecolour", "Contra colour", 160);
    for (std::size_t i = 0; i < txtRGB_.size(); ++i) {
        const QString index = QString::number(i);
        txtRGB_[i] = MakeNumberBox(frame, QStringLiteral("txtRGB") + index, kRgbTips[i],
                                   kNumberColumns[i], 56);
        txtHSL_[i] = MakeNumberBox(frame, QStringLiteral("txtHSL") + index, kHslTips[i],
                                   kNumberColumns[i], 80);
    }
    picAddedLuminance_ =
        MakePictureBox(frame, "picAddedLuminance", "Total luminosity", QRect(8, 112, 289, 49));
    // The bare scale shows until the first Reload puts a marker on it.
    picAddedLuminance_->SetPicture(LuminanceScalePicture(DrawingArea(*picAddedLuminance_)));
    picHueHistogram_ =
        MakePictureBox(frame, "picHueHistogram", "Hue histogram", QRect(8, 168, 289, 169));
    picHueHistogram_->SetBackgroundColour(Qt::white);

    chkAutoUpdate_ = MakeButton(this, "chkAutoUpdate", "Auto-update", 0);
    chkAutoUpdate_->setCheckable(true);
    cmdUpdate_ = MakeButton(this, "cmdUpdate", "Update", 96);
    cmdOK_ = MakeButton(this, "cmdOK", "Ok", 208);
    // clicked(bool) carries the new checked state of the checkable button.
    connect(chkAutoUpdate_, &QPushButton::clicked, this,
            [this](bool on) { AutoUpdateClicked(on); });
    connect(cmdUpdate_, &QPushButton::clicked, this, [this] { Reload(); });
    // "Ok" goes through close(), so closeEvent resets HideAnalysis just as the close box does.
    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
}

void AnalysisWindow::Open() {
    // Synchronised before showing, so the buttons never appear in a stale state.
    ShowAutoUpdateSetting();
    const QRect mainFrame = window_.HostWidget().frameGeometry();
    // QRect::right() is the last pixel inside the frame, so +1 puts the left edge just past it.
    move(mainFrame.right() + 1, mainFrame.top());
    show();
    document_.SetHideAnalysis(false);
    if (!Reload()) {
        // Opened without a solution: say so rather than show an empty white box.
        DrawNoDataMark();
    }
}

bool AnalysisWindow::Reload() {
    const std::optional<AnalysisFigures> figures =
        AnalyseSolution(document_.GetSolution(), document_.Buffer());
    if (!figures) {
        return false;
    }
    // The luminance bar's result is ignored: its drawing returns true and a failure is only
    // reported.
    DrawReportingFailure(document_.UserPrompter(), "Analysis.DrawLuminanceBar",
                         [&] { return DrawLuminanceBar(figures->markerX); });
    ShowColour(figures->average, lblColour_, 0);
    ShowColour(figures->contra, lblNegativecolour_, 3);
    // No plot (no hue) and a failed drawing both end in the no-data mark.
    if (!DrawReportingFailure(document_.UserPrompter(), "Analysis.DrawHueHistogram",
                              [&] { return DrawHueHistogram(figures->hueHistogram); })) {
        DrawNoDataMark();
    }
    return true;
}

void AnalysisWindow::ShowColour(const ColourReadout& colour, QLabel* swatch, int firstBox) {
    QPalette palette = swatch->palette();
    // Window is the role an auto-filled label paints its background with (MakeSwatch sets
    // autoFillBackground).
    palette.setColor(QPalette::Window, QColor::fromRgb(ToQRgb(colour.colour)));
    swatch->setPalette(palette);
    const std::array<int, 3> rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
    const std::array<int, 3> hsl{colour.hsl.hue, colour.hsl.saturation, colour.hsl.luminance};
    for (std::size_t i = 0; i < 3; ++i) {
        // firstBox 3 with i 2 writes box 5, the contra colour's third channel.
        const std::size_t box = static_cast<std::size_t>(firstBox) + i;
        txtRGB_[box]->setText(QString::number(rgb[i]));
        txtHSL_[box]->setText(QString::number(hsl[i]));
    }
}

bool AnalysisWindow::DrawLuminanceBar(int markerX) {
    picAddedLuminance_->SetPicture(LuminanceBarPicture(DrawingArea(*picAddedLuminance_), markerX));
    return true;
}

bool AnalysisWindow::DrawHueHistogram(const std::optional<HueHistogramPlot>& plot) {
    if (!plot) {
        return false;
    }
    picHueHistogram_->SetPicture(HueHistogramPicture(DrawingArea(*picHueHistogram_), *plot));
    return true;
}

void AnalysisWindow::DrawNoDataMark() {
    picHueHistogram_->SetPicture(NoDataPicture(DrawingArea(*picHueHistogram_)));
}

void AnalysisWindow::AutoUpdateClicked(bool on) {
    // The setting is written straight into the document's settings; nothing here emits a signal
    // for it.
    document_.Settings().updateAnalysis = on;
    cmdUpdate_->setEnabled(!on);
    // Following from now on starts from the solution as it is now.
    if (on) {
        Reload();
    }
}

// accept() lets the close go ahead; WA_DeleteOnClose then schedules the deletion.
void AnalysisWindow::closeEvent(QCloseEvent* event) {
    // From now on the redraws leave the window alone; it is deleted once closed.
    document_.SetHideAnalysis(true);
    event->accept();
}

void ShowAnalysisWindow(LightingDocument& document, WindowServices& window) {
    // Only direct children of the host are searched, which is where the constructor places each
    // window.
    for (AnalysisWindow* open :
         window.HostWidget().findChildren<AnalysisWindow*>(Qt::FindDirectChildrenOnly)) {
        // A window that was just closed waits hidden for its deletion: it does not count.
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    // Owned by the host through Qt's parent; it deletes itself on close.
    auto* analysis = new AnalysisWindow(document, window);
    analysis->Open();
    // The radiance road's figures stand under it, in a window of their own.
    ShowFidelityPanel(document, window, *analysis);
}

}  // namespace hv
