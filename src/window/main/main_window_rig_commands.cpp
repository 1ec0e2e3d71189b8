// The main window's light rig commands: File "Import light rig..." and "Export light rig...",
// Solution "Fit light energies", and the energy colours of the lighting data file. The items are
// added beside the menus' own, so the menu table and the toolbars keep their layout.

#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "files/folder_paths.h"
#include "files/lighting_file.h"
#include "radiance/energy_samplers.h"
#include "rig/energy_colours.h"
#include "rig/rig_formats.h"
#include "window/main/background_work.h"
#include "window/main/main_window.h"

namespace hv {
namespace {

constexpr const char* kRigFilter = "JSON light rig|*.json|CSV|*.csv|USD text layer|*.usda";
constexpr const char* kExportTitle = "Export light rig...";
constexpr const char* kImportTitle = "Import light rig";

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

RigOrientation ExportOrientation(const RadianceSettings& settings) {
    return {ParseRigFrame(settings.exportFrame).value_or(kDefaultRigFrame),
            settings.exportRotation};
}

/// "blender frame" or "usd frame, turned 30°".
std::string OrientationText(const RigOrientation& orientation) {
    std::string text = std::string(RigFrameName(orientation.frame)) + " frame";
    if (orientation.rotationDegrees != 0.0) {
        char degrees[48];
        std::snprintf(degrees, sizeof degrees, ", turned %g\xC2\xB0", orientation.rotationDegrees);
        text += degrees;
    }
    return text;
}

std::string LightsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " light" : " lights");
}

/// Whether a rig's energies were measured on `map`: the same size and the same total energy
/// (to the rounding of a sum). Energies of another map would mislead the meter and the export.
bool RigMadeFrom(const LightRig& rig, const RadianceMap& map) {
    if (rig.map.width != map.Width() || rig.map.height != map.Height()) {
        return false;
    }
    const RgbEnergy total = MapEnergy(map);
    const auto same = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
    };
    return same(total.r, rig.map.totalEnergy.r) && same(total.g, rig.map.totalEnergy.g) &&
           same(total.b, rig.map.totalEnergy.b);
}

}  // namespace

void MainWindow::AddLightRigCommands() {
    const auto make = [this](const char* name, const char* caption, void (MainWindow::*handler)()) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    if (QMenu* file = menus_->Menu("mnuFile")) {
        // A group of their own just above Preferences and Quit.
        QAction* before = Action("mnuPreferences");
        const QList<QAction*> items = file->actions();
        const qsizetype at = items.indexOf(before);
        if (at > 0 && items.at(at - 1)->isSeparator()) {
            before = items.at(at - 1);
        }
        file->insertSeparator(before);
        file->insertAction(before, make("mnuImportLightRig", "Import light rig...",
                                        &MainWindow::CmdImportLightRig));
        file->insertAction(before, make("mnuExportLightRig", "Export light rig...",
                                        &MainWindow::CmdExportLightRig));
    }
    if (QMenu* solution = menus_->Menu("mnuSolution")) {
        solution->addAction(
            make("mnuFitLightEnergies", "Fit light energies", &MainWindow::CmdFitLightEnergies));
    }
}

bool MainWindow::RigCommandReady() {
    if (buffer_.IsEmpty()) {
        ShowStatus(QStringLiteral("There is no image at this time"), QString(), 1);
        return false;
    }
    if (!solution_.HasSolution()) {
        ShowStatus(QStringLiteral("There is no solution at this time"), QString(), 1);
        return false;
    }
    return true;
}

void MainWindow::CmdExportLightRig() {
    if (!RigCommandReady()) {
        return;
    }
    EnableForm({}, false);
    FileDialogRequest request;
    request.title = kExportTitle;
    request.filter = kRigFilter;
    request.fileName = "HVLightRig.json";
    request.initialFolder =
        radiance_.rigFolder.empty() ? settings_.saveFolder : radiance_.rigFolder;
    std::optional<std::filesystem::path> chosen = prompter_.ChooseFileToSave(request);
    RunPendingEvents();
    if (!chosen) {
        EnableForm({}, true);
        return;
    }
    // A name typed without an ending gets the one format that reads back.
    if (!chosen->filename().has_extension()) {
        *chosen += ".json";
    }
    const QString failed = QStringLiteral("No light rig was exported");
    const std::optional<RigFormat> format = RigFormatOfName(*chosen);
    if (!format) {
        ShowStatus(failed, QString(), 1);
        prompter_.Tell("\"" + chosen->filename().string() +
                           "\": a light rig is written as JSON (.json), CSV (.csv) or a USD "
                           "text layer (.usda).",
                       kExportTitle, PromptIcon::Warning);
        EnableForm({}, true);
        return;
    }
    radiance_.rigFolder = FolderOfPath(*chosen).string();
    std::error_code error;
    if (std::filesystem::exists(*chosen, error) &&
        prompter_.Ask("Are you sure you want to overwrite\r\nthe existing light rig?",
                      "Careful now...", PromptButtons::YesNo,
                      PromptIcon::Question) != PromptAnswer::Yes) {
        ShowStatus(failed, QString(), 1);
        EnableForm({}, true);
        return;
    }

    const Solution solution = solution_.GetSolution();
    const RadianceMap& map = CommandRadiance();
    const RigOrientation orientation = ExportOrientation(radiance_.settings);
    const RigMap rigMap{RigMapFile(radiance_, map), map.Width(), map.Height(), map.IsFullDome(),
                        MapEnergy(map)};
    const LightRig rig = MakeLightRig(solution, SolutionLightEnergies(map, solution, radiance_),
                                      rigMap, orientation);
    if (const Status written = WriteLightRig(rig, *chosen); !written) {
        ShowStatus(QStringLiteral("An error occured while exporting the light rig"), QString(), 1);
        prompter_.Tell("The light rig could not be written.\r\n" + written.message(), kExportTitle,
                       PromptIcon::Warning);
    } else {
        ShowStatus(Utf8("Light rig exported: " + LightsText(solution.size()) + ", " +
                        OrientationText({WrittenRigFrame(*format, orientation.frame),
                                         orientation.rotationDegrees}) +
                        ", to " + chosen->filename().string()),
                   QString(), 1);
    }
    EnableForm({}, true);
}

void MainWindow::CmdImportLightRig() {
    if (buffer_.IsEmpty()) {
        ShowStatus(QStringLiteral("There is no image at this time"), QString(), 1);
        return;
    }
    EnableForm({}, false);
    FileDialogRequest request;
    request.title = kImportTitle;
    request.filter = "JSON light rig|*.json";
    request.initialFolder =
        radiance_.rigFolder.empty() ? settings_.importFolder : radiance_.rigFolder;
    const std::optional<std::filesystem::path> chosen = prompter_.ChooseFileToOpen(request);
    RunPendingEvents();
    if (!chosen) {
        EnableForm({}, true);
        return;
    }
    radiance_.rigFolder = FolderOfPath(*chosen).string();
    const RigReadResult read = ReadLightRigJson(*chosen);
    if (!read.status) {
        // The solution stays as it was.
        ShowStatus(QStringLiteral("No light rig was imported"), QString(), 1);
        prompter_.Tell(read.status.message(), kImportTitle, PromptIcon::Warning);
        EnableForm({}, true);
        return;
    }

    // The lights go where their directions point on this window's dome; on a half dome a light
    // below the horizon can only stand on it.
    const bool fullDome = settings_.completeSphere;
    Solution samples;
    samples.reserve(read.rig.lights.size());
    std::size_t belowHorizon = 0;
    for (const RigLight& light : read.rig.lights) {
        Sample sample = DirectionToSample(light.direction, fullDome);
        sample.unlocked = !light.locked;
        samples.push_back(sample);
        belowHorizon += !fullDome && light.direction.z < 0.0 ? 1 : 0;
    }
    if (!SetSolution(std::move(samples))) {
        ShowStatus(QStringLiteral("No light rig was imported"), QString(), 1);
        prompter_.Tell("\"" + chosen->string() + "\" holds more lights than a solution can.",
                       kImportTitle, PromptIcon::Warning);
        EnableForm({}, true);
        return;
    }
    ClampHeldSolution();
    SolutionViewOn();
    StoreSolutionUndoLevel();

    // A rig made from this very map brings its energies along (fitted ones, say), as long as
    // its solution stands unchanged; another map's energies would not fit this one.
    const RadianceMap& map = CommandRadiance();
    const bool ownEnergies = RigMadeFrom(read.rig, map);
    if (ownEnergies) {
        std::vector<LightEnergy> energies;
        energies.reserve(read.rig.lights.size());
        for (const RigLight& light : read.rig.lights) {
            energies.push_back(
                {light.energy, light.solidAngle, light.angularDiameter * std::numbers::pi / 360.0});
        }
        radiance_.keptEnergies =
            RadianceCommandState::KeptEnergies{solution_.GetSolution(), std::move(energies),
                                               MapFingerprint(map), EnergySource::LightRig};
    }
    // Drawn once the energies are settled: the redraw hands them to the fidelity figures.
    RedrawViewport(RedrawMode::Full());
    std::string notice = "Light rig imported: " + LightsText(read.rig.lights.size()) + " from " +
                         chosen->filename().string() +
                         (ownEnergies ? ", with its energies" : ", energies from this map");
    if (belowHorizon > 0) {
        notice += "; " + std::to_string(belowHorizon) + " below the horizon placed on it";
    }
    ShowStatus(Utf8(notice), QString(), 1);
    EnableForm({}, true);
}

void MainWindow::CmdFitLightEnergies() {
    if (!RigCommandReady()) {
        return;
    }
    const Solution solution = solution_.GetSolution();
    if (solution.size() > std::size_t(kMaxEnergyLights)) {
        // The fit's equations grow with the square of the lights: beyond the samplers' largest
        // count they would take minutes and gigabytes.
        ShowStatus(QStringLiteral("Light energies not fitted"), QString(), 1);
        prompter_.Tell("Fit light energies works on up to " + std::to_string(kMaxEnergyLights) +
                           " lights; this solution has " + std::to_string(solution.size()) +
                           ".\r\nReduce the solution and fit again.",
                       "Fit light energies", PromptIcon::Warning);
        return;
    }
    EnableForm({}, false);
    ShowStatus(QString(), QStringLiteral("Fitting energies"), 0);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    // The worker gets copies of everything; the window keeps painting meanwhile (its controls
    // are disabled, so nothing it holds changes unless a key does it, which is checked after).
    const RadianceMap map = CommandRadiance();
    const std::uint64_t fingerprint = MapFingerprint(map);
    const std::vector<LightEnergy> current = SolutionLightEnergies(map, solution, radiance_);
    // The map's side of the fit is made once per map; a map it does not belong to lets it go.
    std::shared_ptr<const MapResponse> response = KeptFitResponse(radiance_, fingerprint);
    if (!response) {
        radiance_.fitResponse.reset();
    }
    std::optional<SolutionEnergyFit> fit;
    RunInBackground([&] {
        if (!response) {
            response = std::make_shared<const MapResponse>(ComputeMapResponse(map));
        }
        fit = FitSolutionEnergies(map, *response, solution, current);
    });
    QGuiApplication::restoreOverrideCursor();
    if (shutDown_) {
        return;
    }
    // Kept by the fingerprint of the copy it was made from, so it serves that map only.
    radiance_.fitResponse = RadianceCommandState::FitResponse{fingerprint, response};

    if (solution_.GetSolution() != solution || MapFingerprint(CommandRadiance()) != fingerprint) {
        ShowStatus(QStringLiteral("The solution changed during the fit: the energies were not "
                                  "kept"),
                   QString(), 1);
    } else {
        if (fit->improved) {
            radiance_.keptEnergies = RadianceCommandState::KeptEnergies{
                solution, fit->energies, fingerprint, EnergySource::Fitted};
        }
        ShowStatus(Utf8(EnergyFitNotice(*fit)), QString(), 1);
    }
    EnableForm({}, true);
    // The analysis window's figures follow the new energies.
    RedrawViewport(RedrawMode::Full());
}

std::vector<LightingColour> MainWindow::SolutionFileColours() {
    if (radiance_.settings.lightColours != "energy" || buffer_.IsEmpty() ||
        !solution_.HasSolution()) {
        return {};
    }
    const Solution solution = solution_.GetSolution();
    const std::vector<LightEnergy> energies =
        SolutionLightEnergies(CommandRadiance(), solution, radiance_);
    std::vector<RgbEnergy> rgb;
    rgb.reserve(energies.size());
    for (const LightEnergy& energy : energies) {
        rgb.push_back(energy.energy);
    }
    std::vector<LightingColour> colours;
    colours.reserve(rgb.size());
    for (const EnergyColour& colour : EnergyColours(rgb)) {
        colours.push_back({colour.red, colour.green, colour.blue});
    }
    return colours;
}

}  // namespace hv
