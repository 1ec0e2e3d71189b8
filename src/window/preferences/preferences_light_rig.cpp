// The preferences of the light rigs, on the Solution page under the cell rule: the exported rigs'
// up axis and rotation, and the colours the lighting data file takes. They live in the radiance
// settings file, so the settings file keeps its layout.

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "settings/number_setting.h"
#include "window/main/main_window.h"
#include "window/preferences/preferences_dialog.h"

namespace hv {
namespace {

// The page's control column, where the other rows' options stand.
constexpr int kRigControlColumn = 1;

/// Two options side by side on one row of the page, named "name(0)" and "name(1)".
QButtonGroup* AddOptionPair(QWidget* owner, QGridLayout* grid, int row, const char* name,
                            const char* first, const char* second) {
    auto* group = new QButtonGroup(owner);
    auto* pair = new QHBoxLayout;
    const char* captions[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(captions[i]));
        option->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        group->addButton(option, i);
        pair->addWidget(option);
    }
    pair->addStretch();
    grid->addLayout(pair, row, kRigControlColumn);
    return group;
}

}  // namespace

void PreferencesDialog::BuildLightRigRows(QGridLayout* grid, int& row) {
    AddLabel(grid, row, QStringLiteral("Light rig export"));
    optRigUp_ = AddOptionPair(this, grid, row, "optRigUp", "Z up", "Y up");
    optRigUp_->button(0)->setToolTip(
        QStringLiteral("Exported rigs keep the dome's axes: Z to the zenith (as the .5am file)"));
    optRigUp_->button(1)->setToolTip(
        QStringLiteral("Exported rigs have Y to the zenith (USD, most animation packages)"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpRigUp"), PreferencesHelp::LightRigExport);
    connect(optRigUp_, &QButtonGroup::idClicked, this, [this](int option) {
        window_.RadianceState().settings.exportUpAxis = option == 1 ? "Y" : "Z";
        window_.SaveRadianceState();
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
        AddOptionPair(this, grid, row, "optLightColours", "Pixel colour", "Light energy");
    optLightColours_->button(0)->setToolTip(
        QStringLiteral("Each sample of a saved solution takes the image's colour under it"));
    optLightColours_->button(1)->setToolTip(QStringLiteral(
        "Each sample of a saved solution takes its light's energy, the brightest scaled to 255"));
    AddHelpButton(grid, row, QStringLiteral("cmdHelpLightColours"), PreferencesHelp::LightColours);
    connect(optLightColours_, &QButtonGroup::idClicked, this, [this](int option) {
        window_.RadianceState().settings.lightColours = option == 1 ? "energy" : "pixel";
        window_.SaveRadianceState();
    });
    ++row;
}

void PreferencesDialog::ShowLightRigSettings() {
    const RadianceSettings& settings = window_.RadianceState().settings;
    {
        // Showing the rule is no choice of the user's: the file need not be written again.
        const QSignalBlocker quiet(chkRegionCells_);
        chkRegionCells_->setChecked(settings.cellRule == "region");
    }
    optRigUp_->button(settings.exportUpAxis == "Y" ? 1 : 0)->setChecked(true);
    txtRigRotation_->setText(RigRotationText(settings.exportRotation));
    optLightColours_->button(settings.lightColours == "energy" ? 1 : 0)->setChecked(true);
}

void PreferencesDialog::ChangeRigRotation() {
    RadianceSettings& settings = window_.RadianceState().settings;
    NumberDialogRequest request;
    request.title = "Light rig rotation";
    request.captions = {"Degrees about the zenith", "", "", ""};
    request.value1 = {settings.exportRotation, -360.0, 360.0};
    request.decimals = {1, 0};
    request.enterAccepts = true;
    const std::optional<NumberDialogAnswer> answer = window_.UserPrompter().AskNumbers(request);
    if (!answer) {
        return;
    }
    settings.exportRotation = LimitNumberSetting(answer->value1, -360.0, 360.0, 1);
    window_.SaveRadianceState();
    ShowLightRigSettings();
}

}  // namespace hv
