// What the preferences dialog's controls do: every change goes into the settings at once.

#include "base/rounding.h"
#include "files/startup_settings.h"
#include "settings/number_setting.h"
#include "settings/radiance_settings.h"
#include "settings/settings_file.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/preferences/preferences_dialog.h"

namespace hv {

// Each control writes into the document's settings as soon as it is used, so Close only has to
// accept. The lambdas write single fields, and the named handlers also ask for values or refresh
// the window.
void PreferencesDialog::ConnectControls() {
    AppSettings& settings = document_.Settings();
    connect(pageStrip_, &PreferencesPageStrip::PageChosen, this, &PreferencesDialog::ShowPage);

    connect(optAutoLoad_, &QButtonGroup::idClicked, this, &PreferencesDialog::ChooseAutoLoad);
    // ChooseAutoLoad enables this box only when option 3 is picked, so the tick only switches the
    // stored option between 3 (unticked) and 4 (ticked).
    connect(chkImportDialog_, &QCheckBox::clicked, this,
            [&settings](bool ticked) { settings.autoloadOption = ticked ? 4 : 3; });
    connect(cmdRemovePreferencesFile_, &QPushButton::clicked, this,
            &PreferencesDialog::ResetPreferences);

    // The tick only shows whether image undo is on; the number of steps decides that.
    connect(chkImageUndo_, &QCheckBox::clicked, this,
            [this, &settings] { chkImageUndo_->setChecked(settings.undoLevels > 0); });
    // The value rows' "..." buttons open a number prompt, and their read-only texts change only
    // through the handlers wired here.
    connect(cmdSetUndoSteps_, &QPushButton::clicked, this, &PreferencesDialog::ChangeUndoSteps);
    connect(chkSolutionSelectionUndo_, &QCheckBox::clicked, this,
            [&settings](bool ticked) { settings.selectionUndo = ticked; });
    connect(cmdSetSampleRadius_, &QPushButton::clicked, this,
            &PreferencesDialog::ChangeSampleRadius);
    connect(cmdSetHistogramAlpha_, &QPushButton::clicked, this,
            &PreferencesDialog::ChangeHistogramAlpha);
    connect(optPreview_, &QButtonGroup::idClicked, this, &PreferencesDialog::ChooseRedraw);

    connect(cmdSetSolutionGoalCount_, &QPushButton::clicked, this,
            &PreferencesDialog::ChangeGoalCounts);
    connect(cmdSetPaintSplatterSize_, &QPushButton::clicked, this,
            &PreferencesDialog::ChangeSplatterSize);
    connect(chkGeoSplatter_, &QCheckBox::clicked, this,
            [&settings](bool ticked) { settings.geometricSplatter = ticked; });
    connect(optMeshSize_, &QButtonGroup::idClicked, this, &PreferencesDialog::ChooseMeshSize);
    connect(cmdSetBulgeBrush_, &QPushButton::clicked, this, &PreferencesDialog::ChangeBulgeBrush);
    connect(cmdSetPinchBrush_, &QPushButton::clicked, this, &PreferencesDialog::ChangePinchBrush);

    connect(optColorize_, &QButtonGroup::idClicked, this, &PreferencesDialog::ChooseColorize);
    // The group's ids are the option indexes 0 to 3 given by AddOption, and they are stored as
    // they are.
    connect(optScribble_, &QButtonGroup::idClicked, this, [&settings](int option) {
        settings.scribbleFilter = static_cast<std::uint8_t>(option);
    });
    // Default goes through the same range check as a picked colour and stores kWhite.
    connect(cmdDefaultNegativeColour_, &QPushButton::clicked, this,
            [this] { SetNegativeColour(kWhite); });
    connect(cmdSetNegativeColour_, &QPushButton::clicked, this,
            &PreferencesDialog::ChangeNegativeColour);

    connect(cmdGlobalHelp_, &QPushButton::clicked, this,
            [this] { ShowHelp(PreferencesHelp::Global); });
    // Nothing is left to save on Close: every change is already in the settings.
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
}

// Example: picking option 3 with the import box ticked stores 4, and unticked stores 3. Picking 0
// stores 0 and greys the box, but leaves its tick unchanged.
void PreferencesDialog::ChooseAutoLoad(int option) {
    const bool importOption = option == 3;
    chkImportDialog_->setEnabled(importOption);
    // "Do not load anything" goes with the tick as it stands, so that what the dialog shows is
    // what the next start does.
    document_.Settings().autoloadOption =
        static_cast<std::uint8_t>(importOption && chkImportDialog_->isChecked() ? 4 : option);
}

// Option 0 clears both flags (full redraw), 1 sets only preview and 2 sets only ultrafast, so the
// two flags are never set together.
void PreferencesDialog::ChooseRedraw(int option) {
    AppSettings& settings = document_.Settings();
    settings.previewMode = option == 1;
    settings.ultrafastMode = option == 2;
}

// The option id indexes kMeshSizes. The three options give ids 0 to 2, and the chosen size is
// stored as a byte.
void PreferencesDialog::ChooseMeshSize(int option) {
    document_.Settings().meshSize = static_cast<std::uint8_t>(kMeshSizes[option]);
}

// For ids 0 to 2 exactly one channel flag is set, and the other two are cleared.
void PreferencesDialog::ChooseColorize(int option) {
    AppSettings& settings = document_.Settings();
    settings.colorizeHue = option == 0;
    settings.colorizeSat = option == 1;
    settings.colorizeLum = option == 2;
}

// Asks for one or two whole numbers in one prompt and returns std::nullopt when the prompt is
// cancelled. Otherwise each answer is limited to its own minimum and maximum and rounded. The
// second slot is 0 when only one number was asked.
std::optional<std::array<int, 2>> PreferencesDialog::AskWholeNumbers(
    const char* title, AskedNumber first, std::optional<AskedNumber> second) {
    NumberDialogRequest request;
    request.title = title;
    // The prompt takes four captions: the unused ones stay empty, and so does the second when only
    // one number is asked.
    request.captions = {first.caption, second ? second->caption : "", "", ""};
    request.value1 = {static_cast<double>(first.value), static_cast<double>(first.minimum),
                      static_cast<double>(first.maximum)};
    if (second) {
        request.value2 = {static_cast<double>(second->value), static_cast<double>(second->minimum),
                          static_cast<double>(second->maximum)};
    }
    // Zero decimals for both fields, since every setting asked here is whole.
    request.decimals = {0, 0};
    const std::optional<NumberDialogAnswer> answer = document_.UserPrompter().AskNumbers(request);
    if (!answer) {
        return std::nullopt;
    }
    // The fields are small whole numbers: an answer outside the range must not wrap round.
    const auto whole = [](double value, const AskedNumber& asked) {
        // Example: 300 typed for undo steps (range 1 to 255) becomes 255, not the 44 a byte cast
        // of 300 would leave.
        return RoundToInt(LimitNumberSetting(value, asked.minimum, asked.maximum, 0));
    };
    return std::array<int, 2>{whole(answer->value1, first),
                              second ? whole(answer->value2, *second) : 0};
}

void PreferencesDialog::ChangeUndoSteps() {
    AppSettings& settings = document_.Settings();
    const auto answer = AskWholeNumbers(
        "Undo settings", {"Amount of steps to cache", settings.undoLevels, 1, 255}, std::nullopt);
    if (!answer) {
        return;
    }
    settings.undoLevels = static_cast<std::uint8_t>((*answer)[0]);
    // The image buffer's undo depth follows the new count at once, not at the next start.
    document_.Buffer().SetUndoLevels(settings.undoLevels);
    // Refreshes the page so that its value texts and the undo caption show the new setting.
    LoadSettingsIntoInterface();
}

void PreferencesDialog::ChangeSampleRadius() {
    AppSettings& settings = document_.Settings();
    const auto answer = AskWholeNumbers(
        "Sample radius", {"Sample circle radius in pixels", settings.sampleRadius, 2, 25},
        std::nullopt);
    if (!answer) {
        return;
    }
    settings.sampleRadius = static_cast<std::uint8_t>((*answer)[0]);
    LoadSettingsIntoInterface();
    // The sample circles are drawn as viewport overlays, so they are redrawn at once with the new
    // radius.
    RedrawOverlays();
}

void PreferencesDialog::ChangeHistogramAlpha() {
    AppSettings& settings = document_.Settings();
    const auto answer = AskWholeNumbers(
        "Histogram transparancy", {"Bar transparancy in %", settings.histogramBarAlpha, 0, 100},
        std::nullopt);
    if (!answer) {
        return;
    }
    settings.histogramBarAlpha = static_cast<std::uint8_t>((*answer)[0]);
    LoadSettingsIntoInterface();
    // The histogram bars are an overlay too, so the new transparency shows at once.
    RedrawOverlays();
}

void PreferencesDialog::ChangeGoalCounts() {
    AppSettings& settings = document_.Settings();
    const auto answer = AskWholeNumbers(
        "Solution goal counts", {"Sampling goal count", settings.solutionCount, 40, 300},
        AskedNumber{"Reduction goal count", settings.reductionCount, 30, 300});
    if (!answer) {
        return;
    }
    // Both counts are stored without a cast. Their ranges (40 to 300 and 30 to 300) are already
    // enforced by AskWholeNumbers.
    settings.solutionCount = (*answer)[0];
    settings.reductionCount = (*answer)[1];
    LoadSettingsIntoInterface();
}

void PreferencesDialog::ChangeSplatterSize() {
    AppSettings& settings = document_.Settings();
    const auto answer = AskWholeNumbers(
        "Paint splatter size", {"Radius in pixels", settings.paintSpotSize, 3, 50}, std::nullopt);
    if (!answer) {
        return;
    }
    // The splatter radius is kept in 16 bits, and its range 3 to 50 fits.
    settings.paintSpotSize = static_cast<std::int16_t>((*answer)[0]);
    LoadSettingsIntoInterface();
}

void PreferencesDialog::ChangeBulgeBrush() {
    AppSettings& settings = document_.Settings();
    const auto answer =
        AskWholeNumbers("Bulge brush properties", {"Brush size", settings.bulgeRadius, 20, 200},
                        AskedNumber{"Motion factor", settings.bulgeStrength, 1, 20});
    if (!answer) {
        return;
    }
    // Size 20 to 200 and factor 1 to 20 both fit their byte fields.
    settings.bulgeRadius = static_cast<std::uint8_t>((*answer)[0]);
    settings.bulgeStrength = static_cast<std::uint8_t>((*answer)[1]);
    LoadSettingsIntoInterface();
}

void PreferencesDialog::ChangePinchBrush() {
    AppSettings& settings = document_.Settings();
    const auto answer =
        AskWholeNumbers("Pinch brush properties", {"Brush size", settings.pinchRadius, 20, 200},
                        AskedNumber{"Motion factor", settings.pinchStrength, 1, 20});
    if (!answer) {
        return;
    }
    settings.pinchRadius = static_cast<std::uint8_t>((*answer)[0]);
    settings.pinchStrength = static_cast<std::uint8_t>((*answer)[1]);
    LoadSettingsIntoInterface();
}

// The picker opens on the stored colour. A cancelled pick leaves the setting and the swatch as
// they are.
void PreferencesDialog::ChangeNegativeColour() {
    ColourPickRequest request;
    request.startColour = document_.Settings().negativeColour;
    request.saturationPosition = 150;
    request.palette = "Spectrum";
    if (const std::optional<std::int32_t> colour = document_.UserPrompter().PickColour(request)) {
        SetNegativeColour(*colour);
    }
}

// Example: -1, or any value above kWhite, is dropped without a message, and the swatch is not
// redrawn.
void PreferencesDialog::SetNegativeColour(int colour) {
    // Only a packed colour is stored: the filter would read anything else as black.
    if (colour < 0 || colour > kWhite) {
        return;
    }
    document_.Settings().negativeColour = colour;
    ShowNegativeColour();
}

// Loads the default settings, keeps the dome flag of the loaded image and saves the settings file.
// It then resets and saves the radiance settings and refreshes everything that shows a setting.
void PreferencesDialog::ResetPreferences() {
    AppSettings& settings = document_.Settings();
    // The dome describes the wrapper image that is loaded, not a preference: a default full
    // dome over a half-dome image would send the samplers and brushes outside the image.
    const bool completeSphere = settings.completeSphere;
    (void)LoadDefaultSettings(settings, false, document_.Folder().SettingsFile());
    // Put back after the defaults are loaded, so the defaults cannot replace it.
    settings.completeSphere = completeSphere;
    // A failed save only warns. The defaults stay in force in memory for this session.
    if (const Status saved = SaveProgramSettings(settings, document_.Folder()); !saved) {
        document_.UserPrompter().Tell("The settings could not be saved.\r\n" + saved.message(),
                                      "Halvane", PromptIcon::Warning);
    }
    // The radiance road's settings (light count, cell rule, the rigs' orientation, the ".5am"
    // colours) are preferences too, kept in a file of their own: back to their defaults as well,
    // and that file rewritten at once like the settings file.
    document_.RadianceState().settings = RadianceSettings{};
    document_.SaveRadianceState();
    // What the window shows follows the settings at once: the toolbars, the image undo depth,
    // the sample circles and the histogram.
    document_.Buffer().SetUndoLevels(settings.undoLevels);
    // Rebuilds the main window's layout, which follows the settings (the toolbars).
    window_.LayoutMainWindow();
    LoadSettingsIntoInterface();
    // The analysis window's "Auto-update" is a setting too: it must not show a state the
    // redraws no longer follow.
    document_.NoteSettingsReplaced();
    // Redraws the overlays last, after the settings they read are in place.
    RedrawOverlays();
    // The message goes in the status line's message zone. A progress of 1 draws the bar's smallest
    // fill.
    window_.ShowStatus(QStringLiteral("Preferences reset to default"), QString(), 1);
}

// Does nothing when no help viewer is set. The help text is built with the settings' version
// string.
void PreferencesDialog::ShowHelp(PreferencesHelp topic) {
    if (!helpViewer_) {
        return;
    }
    const HelpText help =
        PreferencesHelpText(topic, QString::fromStdString(document_.Settings().version));
    helpViewer_(help.text, help.title);
}

void PreferencesDialog::RedrawOverlays() {
    // Redraws only the overlays: the sample circles, the histogram and the figures drawn over the
    // image.
    window_.RedrawViewport(RedrawMode::Overlay());
}

}  // namespace hv
