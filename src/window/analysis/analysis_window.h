#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "window/analysis/analysis_window_figures.h"

namespace hv {

class LightingDocument;
class WindowServices;
class PictureBox;

/// The "Lightdome analysis" window: the colours of the current lighting solution (the average
/// colour of the wrapper image under the samples and its contra colour, as swatches with their
/// RGB and HSL numbers), how bright the samples are together (a marker on a scale) and a hue
/// histogram with its peaks. A fixed 306 x 378 tool window beside the main window, not modal;
/// a child of the main window, deleted when closed.
///
/// While it is open the document's HideAnalysis is false, so that a viewport redraw asks it
/// to reload (with "Auto-update" on); closing it, by "Ok" or its close box, sets HideAnalysis
/// back to true.
class AnalysisWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 306;
    static constexpr int kHeight = 378;

    /// A child of the window's host widget; both are borrowed.
    AnalysisWindow(LightingDocument& document, WindowServices& window);

    /// Shows the window beside the main window (its top at the main window's top, its left at
    /// the main window's right edge), sets "Auto-update" from the settings, marks the window open
    /// (HideAnalysis false) and reloads.
    void Open();

    /// Recomputes and redraws everything from the document's solution and wrapper image.
    /// False, with nothing changed, when there is no solution.
    bool Reload();

    QLabel* ColourSwatch() const { return lblColour_; }
    QLabel* ContraSwatch() const { return lblNegativecolour_; }
    /// The RGB and HSL number boxes: 0-2 the average's, 3-5 the contra colour's.
    QLineEdit* RgbBox(int index) const { return txtRGB_.at(static_cast<std::size_t>(index)); }
    QLineEdit* HslBox(int index) const { return txtHSL_.at(static_cast<std::size_t>(index)); }
    PictureBox* LuminanceBox() const { return picAddedLuminance_; }
    PictureBox* HueHistogramBox() const { return picHueHistogram_; }
    QPushButton* AutoUpdateButton() const { return chkAutoUpdate_; }
    QPushButton* UpdateButton() const { return cmdUpdate_; }
    QPushButton* OkButton() const { return cmdOK_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void ShowColour(const ColourReadout& colour, QLabel* swatch, int firstBox);
    bool DrawLuminanceBar(int markerX);
    bool DrawHueHistogram(const std::optional<HueHistogramPlot>& plot);
    void DrawNoDataMark();
    void AutoUpdateClicked(bool on);
    /// "Auto-update" and "Update" as the settings say (on opening, after a reset).
    void ShowAutoUpdateSetting();

    LightingDocument& document_;
    WindowServices& window_;
    QLabel* lblColour_ = nullptr;
    QLabel* lblNegativecolour_ = nullptr;
    std::array<QLineEdit*, 6> txtRGB_{};
    std::array<QLineEdit*, 6> txtHSL_{};
    PictureBox* picAddedLuminance_ = nullptr;
    PictureBox* picHueHistogram_ = nullptr;
    QPushButton* chkAutoUpdate_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
};

/// Opens the lightdome analysis window of `document` beside `window` without waiting, or brings
/// it forward when it is open already.
void ShowAnalysisWindow(LightingDocument& document, WindowServices& window);

}  // namespace hv
