#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "window/preferences/preferences_page_strip.h"
#include "window/preferences/preferences_texts.h"

namespace hv {

class LightingDocument;
class WindowServices;

/// Shows the preferences dialog of `document` over `window` and returns when the user has
/// closed it.
void ShowPreferences(LightingDocument& document, WindowServices& window);

/// The preferences dialog (window `Preferences`): the settings the toolbars do not reach, on
/// four pages chosen by the page strip at the top, with "Help" and "Close" at the bottom.
///
/// The dialog keeps no state of its own: it shows the document's settings and writes every
/// change into them at once (there is no Cancel), applying at once what the window shows (the
/// sample circles, the histogram, the image undo depth, the toolbars). Numbers are changed through
/// the prompter's numeric settings dialog, the mirror colour through its colour picker, and the
/// "?" buttons show their help through the help viewer (the information window by default).
/// Controls carry their form names; a control of an array is named with its index, as
/// "optAutoLoad(3)".
class PreferencesDialog : public QDialog {
    Q_OBJECT
  public:
    /// Shows a help text under a title.
    using HelpViewer = std::function<void(const QString& text, const QString& title)>;

    /// Builds the dialog over `window` and loads the settings into it (which reports invalid
    /// stored choices); it is not shown yet.
    PreferencesDialog(LightingDocument& document, WindowServices& window);

    void SetHelpViewer(HelpViewer viewer) { helpViewer_ = std::move(viewer); }

    /// Shows the current settings in the controls. Invalid stored values of the start-up
    /// option, the edge detection or the mesh size are reported ("Error in settings") and leave
    /// their option group without a choice.
    void LoadSettingsIntoInterface();

    /// The page shown, 0-3.
    int CurrentPage() const { return pages_->currentIndex(); }
    void ShowPage(int page);
    PreferencesPageStrip* PageStrip() const { return pageStrip_; }

  private:
    /// A number the dialog asks for: its caption, its current value and its range.
    struct AskedNumber {
        const char* caption;
        int value;
        int minimum;
        int maximum;
    };

    // preferences_dialog.cpp: the form.
    QGroupBox* BuildPage(int index, const char* caption);
    void BuildStartupPage();
    void BuildUndoDisplayPage();
    void BuildSolutionPage();
    void BuildFilterPage();
    // preferences_light_rig.cpp: the radiance road's export orientation and ".5am" colours,
    // kept in the radiance settings file.
    void BuildLightRigRows(QGridLayout* grid, int& row);
    /// Shows the radiance settings: the cell rule, the rigs' orientation, the ".5am" colours.
    void ShowLightRigSettings();
    void ChangeRigRotation();
    void BuildButtons();
    QLabel* AddLabel(QGridLayout* grid, int row, const QString& text);
    QPushButton* AddHelpButton(QGridLayout* grid, int row, const QString& name,
                               std::optional<PreferencesHelp> topic);
    QPushButton* AddChangeButton(QGridLayout* grid, int row, const QString& name);
    QLineEdit* AddValueText(QGridLayout* grid, int row, const QString& name);
    QRadioButton* AddOption(QGridLayout* grid, int row, QButtonGroup* group, const QString& name,
                            int index, const QString& caption);

    // preferences_actions.cpp: what the controls do.
    void ConnectControls();
    void ChooseAutoLoad(int option);
    void ChooseRedraw(int option);
    void ChooseMeshSize(int option);
    void ChooseColorize(int option);
    void ChangeUndoSteps();
    void ChangeSampleRadius();
    void ChangeHistogramAlpha();
    void ChangeGoalCounts();
    void ChangeSplatterSize();
    void ChangeBulgeBrush();
    void ChangePinchBrush();
    void ChangeNegativeColour();
    void SetNegativeColour(int colour);
    void ResetPreferences();
    void ShowHelp(PreferencesHelp topic);
    /// Asks for one or two whole numbers; nullopt when the user cancels. Each answer is kept
    /// within its range whatever the dialog returned.
    std::optional<std::array<int, 2>> AskWholeNumbers(const char* title, AskedNumber first,
                                                      std::optional<AskedNumber> second);
    /// Redraws what the display settings change (sample circles, histogram bars).
    void RedrawOverlays();

    // preferences_load.cpp
    void ReportInvalidSetting(const char* what, int value);
    void ShowNegativeColour();

    LightingDocument& document_;
    WindowServices& window_;
    HelpViewer helpViewer_;

    PreferencesPageStrip* pageStrip_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QGroupBox*, 4> frames_{};

    QLineEdit* txtImportImagePath_ = nullptr;
    QLineEdit* txtExportImagePath_ = nullptr;
    QLineEdit* txtSaveSolutionPath_ = nullptr;
    QButtonGroup* optAutoLoad_ = nullptr;
    QCheckBox* chkImportDialog_ = nullptr;
    QPushButton* cmdRemovePreferencesFile_ = nullptr;

    QCheckBox* chkImageUndo_ = nullptr;
    QPushButton* cmdSetUndoSteps_ = nullptr;
    QCheckBox* chkSolutionSelectionUndo_ = nullptr;
    QLineEdit* txtSampleRadius_ = nullptr;
    QPushButton* cmdSetSampleRadius_ = nullptr;
    QLineEdit* txtMarkerRadius_ = nullptr;
    QPushButton* cmdSetMarkerRadius_ = nullptr;
    QLineEdit* txtHistogramAlpha_ = nullptr;
    QPushButton* cmdSetHistogramAlpha_ = nullptr;
    QButtonGroup* optPreview_ = nullptr;

    QLineEdit* txtSolutionGoalCount_ = nullptr;
    QPushButton* cmdSetSolutionGoalCount_ = nullptr;
    QLineEdit* txtPaintSplatterSize_ = nullptr;
    QPushButton* cmdSetPaintSplatterSize_ = nullptr;
    QCheckBox* chkGeoSplatter_ = nullptr;
    QButtonGroup* optMeshSize_ = nullptr;
    QLineEdit* txtBulgeBrush_ = nullptr;
    QPushButton* cmdSetBulgeBrush_ = nullptr;
    QLineEdit* txtPinchBrush_ = nullptr;
    QPushButton* cmdSetPinchBrush_ = nullptr;

    QCheckBox* chkRegionCells_ = nullptr;
    QButtonGroup* optRigFrame_ = nullptr;
    QLineEdit* txtRigRotation_ = nullptr;
    QPushButton* cmdSetRigRotation_ = nullptr;
    QButtonGroup* optLightColours_ = nullptr;

    QButtonGroup* optColorize_ = nullptr;
    QButtonGroup* optScribble_ = nullptr;
    QLabel* lblNegativeColour_ = nullptr;
    QPushButton* cmdDefaultNegativeColour_ = nullptr;
    QPushButton* cmdSetNegativeColour_ = nullptr;

    QPushButton* cmdGlobalHelp_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

}  // namespace hv
