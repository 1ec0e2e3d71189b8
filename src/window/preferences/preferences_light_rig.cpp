// The preferences of the light rigs, on the Solution page under the cell rule: the exported rigs'
// frame and rotation, and the colours the lighting data file takes. They live in the radiance
// settings file, so the settings file keeps its layout.

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <initializer_list>
#include <span>
#include <string>

#include "rig/rig_orientation.h"
#include "settings/number_setting.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"
#include "window/preferences/preferences_dialog.h"

namespace hv {
namespace {

// The page's control column, where the other rows' options stand.
constexpr int kRigControlColumn = 1;

/// Options side by side on one row of the page, named "name(0)", "name(1)", ...
QButtonGroup* AddOptionRow(QWidget* owner, QGridLayout* grid, int row, const char* name,
                           std::initializer_list<const char*> captions) {
    auto* group = new QButtonGroup(owner);
    auto* options = new QHBoxLayout;
    int i = 0;
    for (const char* caption : captions) {
        auto* option = new QRadioButton(QString::fromUtf8(caption));
        option->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        group->addButton(option, i++);
        options->addWidget(option);
    }
    options->addStretch();
    grid->addLayout(options, row, kRigControlColumn);
    return group;
}

/// The option of each frame in the row, in the order of ChoosableRigFrames.
int FrameOption(const std::string& frameName) {
    const std::span<const RigFrame> frames = ChoosableRigFrames();
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (RigFrameName(frames[i]) == frameName)
            return static_cast<int>(i);
    return 0;
}

}  // namespace

void PreferencesDialog::BuildLightRigRows(QGridLayout* grid, int& row) {
    AddLabel(grid, row, QStringLiteral("Light rig frame"));
    // In the order of ChoosableRigFrames.
    optRigFrame_ = AddOptionRow(this, grid, row, "optRigFrame", {"Blender", "USD", "Map"});
    optRigFrame_->button(0)->setToolTip(QStringLiteral(
        "JSON and CSV rigs put each light where Blender shows the map as its world (Z up)"));
    optRigFrame_->button(1)->setToolTip(QStringLiteral(
        "JSON and CSV rigs put each light where a USD DomeLight shows the map (Y up); "
        ".usda rigs always do"));
    optRigFrame_->button(2)->setToolTip(QStringLiteral(
        "JSON and CSV rigs keep the dome map's own axes, those of the .5am file (Z up)"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpRigFrame"), PreferencesHelp::LightRigExport);
    connect(optRigFrame_, &QButtonGroup::idClicked, this, [this](int option) {
        const std::span<const RigFrame> frames = ChoosableRigFrames();
        if (option < 0 || static_cast<std::size_t>(option) >= frames.size())
            return;
        document_.RadianceState().settings.exportFrame =
            std::string(RigFrameName(frames[static_cast<std::size_t>(option)]));
        document_.SaveRadianceState();
    });
    ++row;

    txtRigRotation_ = AddValueText(grid, row, QStringLiteral("txtRigRotation"));
    txtRigRotation_->setToolTip(
        QStringLiteral("Exported rigs turn the map about the zenith by this many degrees"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpRigRotation"), PreferencesHelp::LightRigExport);
    cmdSetRigRotation_ = AddChangeButton(grid, row, QStringLiteral("cmdSetRigRotation"));
    connect(cmdSetRigRotation_, &QPushButton::clicked, this, &PreferencesDialog::ChangeRigRotation);
    ++row;

    AddLabel(grid, row, QStringLiteral(".5am colours"));
    optLightColours_ =
        AddOptionRow(this, grid, row, "optLightColours", {"Pixel colour", "Light energy"});
    optLightColours_->button(0)->setToolTip(
        QStringLiteral("Each sample of a saved solution takes the image's colour under it"));
    optLightColours_->button(1)->setToolTip(QStringLiteral(
        "Each sample of a saved solution takes its light's energy, the brightest scaled to 255"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpLightColours"), PreferencesHelp::LightColours);
    connect(optLightColours_, &QButtonGroup::idClicked, this, [this](int option) {
        document_.RadianceState().settings.lightColours = option == 1 ? "energy" : "pixel";
        document_.SaveRadianceState();
    });
    ++row;
}

void PreferencesDialog::ShowLightRigSettings() {
    const RadianceSettings& settings = document_.RadianceState().settings;
    {
        // Showing the rule is no choice of the user's: the file need not be written again.
        const QSignalBlocker quiet(chkRegionCells_);
        chkRegionCells_->setChecked(settings.cellRule == "region");
    }
    optRigFrame_->button(FrameOption(settings.exportFrame))->setChecked(true);
    txtRigRotation_->setText(RigRotationText(settings.exportRotation));
    optLightColours_->button(settings.lightColours == "energy" ? 1 : 0)->setChecked(true);
}

void PreferencesDialog::ChangeRigRotation() {
    RadianceSettings& settings = document_.RadianceState().settings;
    NumberDialogRequest request;
    request.title = "Light rig rotation";
    request.captions = {"Degrees about the zenith", "", "", ""};
    request.value1 = {settings.exportRotation, -360.0, 360.0};
    request.decimals = {1, 0};
    request.enterAccepts = true;
    const std::optional<NumberDialogAnswer> answer = document_.UserPrompter().AskNumbers(request);
    if (!answer) {
        return;
    }
    settings.exportRotation = LimitNumberSetting(answer->value1, -360.0, 360.0, 1);
    document_.SaveRadianceState();
    ShowLightRigSettings();
}

}  // namespace hv
