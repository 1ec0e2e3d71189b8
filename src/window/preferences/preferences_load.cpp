// Showing the settings in the preferences dialog's controls.

#include <QAbstractButton>
#include <string>

#include "display/render_primitives.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/preferences/preferences_dialog.h"

namespace hv {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Checks the option `id` of `group` and clears the others; an id of no option clears them all.
void CheckOnly(QButtonGroup* group, int id) {
    // An exclusive group keeps one option checked; clearing them all needs it relaxed.
    group->setExclusive(false);
    for (QAbstractButton* option : group->buttons()) {
        option->setChecked(group->id(option) == id);
    }
    group->setExclusive(true);
}

constexpr int kNoOption = -1;

}  // namespace

void PreferencesDialog::LoadSettingsIntoInterface() {
    const AppSettings& settings = document_.Settings();

    txtImportImagePath_->setText(FromUtf8(settings.importFolder));
    txtExportImagePath_->setText(FromUtf8(settings.exportFolder));
    txtSaveSolutionPath_->setText(FromUtf8(settings.saveFolder));

    // Selecting an option here raises its choice handler as a click does, so the settings end
    // up holding what the dialog shows, even when the file held a state no click can make.
    chkImportDialog_->setEnabled(false);
    switch (settings.autoloadOption) {
        case 0:
        case 1:
        case 2:
            CheckOnly(optAutoLoad_, settings.autoloadOption);
            ChooseAutoLoad(settings.autoloadOption);
            break;
        case 3:
        case 4:
            // "Do not load anything" (3), then the ticked box (4).
            chkImportDialog_->setChecked(settings.autoloadOption == 4);
            CheckOnly(optAutoLoad_, 3);
            ChooseAutoLoad(3);
            break;
        default:
            CheckOnly(optAutoLoad_, kNoOption);
            ReportInvalidSetting("AutoLoad", settings.autoloadOption);
            break;
    }

    // The three options follow their fields in order, each read after the handler of an
    // earlier one has run: of several channels stored as chosen, the first one wins.
    CheckOnly(optColorize_, kNoOption);
    for (int i = 0; i < 3; ++i) {
        const bool chosen[3] = {settings.colorizeHue, settings.colorizeSat, settings.colorizeLum};
        if (chosen[i]) {
            CheckOnly(optColorize_, i);
            ChooseColorize(i);
        }
    }

    if (settings.scribbleFilter <= 3) {
        CheckOnly(optScribble_, settings.scribbleFilter);
    } else {
        CheckOnly(optScribble_, kNoOption);
        ReportInvalidSetting("ScribbleFilter", settings.scribbleFilter);
    }

    ShowNegativeColour();
    ShowLightRigSettings();

    const bool imageUndo = settings.undoLevels > 0;
    chkImageUndo_->setChecked(imageUndo);
    chkImageUndo_->setText(ImageUndoCaption(settings.undoLevels));
    cmdSetUndoSteps_->setEnabled(imageUndo);
    chkSolutionSelectionUndo_->setChecked(settings.selectionUndo);

    txtSampleRadius_->setText(SampleRadiusText(settings.sampleRadius));
    txtMarkerRadius_->setText(MarkerRadiusText(settings.markerRadius));
    txtHistogramAlpha_->setText(HistogramAlphaText(settings.histogramBarAlpha));

    const int redraw = settings.previewMode ? 1 : settings.ultrafastMode ? 2 : 0;
    CheckOnly(optPreview_, redraw);
    ChooseRedraw(redraw);

    txtSolutionGoalCount_->setText(GoalCountsText(settings.solutionCount, settings.reductionCount));
    txtPaintSplatterSize_->setText(SplatterSizeText(settings.paintSpotSize));
    chkGeoSplatter_->setChecked(settings.geometricSplatter);

    int density = kNoOption;
    for (int i = 0; i < 3; ++i) {
        if (settings.meshSize == kMeshSizes[i]) {
            density = i;
        }
    }
    CheckOnly(optMeshSize_, density);
    if (density == kNoOption) {
        ReportInvalidSetting("GridSize", settings.meshSize);
    } else {
        ChooseMeshSize(density);
    }

    txtBulgeBrush_->setText(BulgeBrushText(settings.bulgeRadius, settings.bulgeStrength));
    txtPinchBrush_->setText(PinchBrushText(settings.pinchRadius, settings.pinchStrength));
}

void PreferencesDialog::ReportInvalidSetting(const char* what, int value) {
    document_.UserPrompter().Tell(
        "Error::Settings(" + std::string(what) + ");" + std::to_string(value), "Error in settings",
        PromptIcon::None);
}

void PreferencesDialog::ShowNegativeColour() {
    QPalette colours = lblNegativeColour_->palette();
    colours.setColor(QPalette::Window,
                     QColor::fromRgb(ToQRgb(document_.Settings().negativeColour)));
    lblNegativeColour_->setPalette(colours);
}

}  // namespace hv
