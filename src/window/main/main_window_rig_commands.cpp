// The main window's light rig commands: File "Import light rig..." and "Export light rig...",
// Solution "Fit light energies", and the energy colours of the lighting data file. The items are
// added beside the menus' own, so the menu table and the toolbars keep their layout.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/rounding.h"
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

/// The endings of kRigFilter's types, in its order.
constexpr const char* kRigEndings[] = {".json", ".csv", ".usda"};

/// Where a rig dialog opens: the folder of the last rig this run, else the picture's, else the
/// folder the settings remember for such files, else the home folder; never one that is gone,
/// nor the program's own (where a dialog without a folder would open).
std::filesystem::path RigDialogFolder(const RadianceCommandState& state,
                                      const std::string& remembered) {
    std::vector<std::filesystem::path> candidates{state.rigFolder};
    if (!state.picture.file.empty()) {
        candidates.push_back(FolderOfPath(state.picture.file));
    }
    candidates.emplace_back(remembered);
    for (const std::filesystem::path& folder : candidates) {
        if (!folder.empty() && IsExistingFolder(folder)) {
            return folder;
        }
    }
    const QString home = QDir::homePath();
    return std::filesystem::path(QFile::encodeName(home).toStdString());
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
    if (document_.Buffer().IsEmpty()) {
        ShowStatus(QStringLiteral("There is no image at this time"), QString(), 1);
        return false;
    }
    if (!document_.HasSolution()) {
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
        RigDialogFolder(document_.RadianceState(), document_.Settings().saveFolder);
    const std::optional<SaveFileChoice> choice = prompter_.ChooseFileAndTypeToSave(request);
    RunPendingEvents();
    if (!choice) {
        EnableForm({}, true);
        return;
    }
    std::optional<std::filesystem::path> chosen = choice->file;
    // A name typed without an ending gets the type chosen in the dialog (JSON, the one format
    // that reads back, when the dialog does not say).
    if (!chosen->filename().has_extension()) {
        const bool known = choice->filterIndex >= 0 && choice->filterIndex < 3;
        *chosen += kRigEndings[known ? choice->filterIndex : 0];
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
    std::error_code error;
    if (std::filesystem::exists(*chosen, error) &&
        prompter_.Ask("Are you sure you want to overwrite\r\nthe existing light rig?",
                      "Careful now...", PromptButtons::YesNo,
                      PromptIcon::Question) != PromptAnswer::Yes) {
        ShowStatus(failed, QString(), 1);
        EnableForm({}, true);
        return;
    }

    const Solution solution = document_.GetSolution();
    const RadianceMap& map = CommandRadiance();
    const RigOrientation orientation = ExportOrientation(document_.RadianceState().settings);
    const RigMap rigMap{RigMapFileFor(RigMapFile(document_.RadianceState(), map), *chosen),
                        map.Width(), map.Height(), map.IsFullDome(), MapEnergy(map)};
    const LightRig rig =
        MakeLightRig(solution, SolutionLightEnergies(map, solution, document_.RadianceState()),
                     rigMap, orientation);
    if (const Status written = WriteLightRig(rig, *chosen); !written) {
        ShowStatus(QStringLiteral("An error occured while exporting the light rig"), QString(), 1);
        prompter_.Tell("The light rig could not be written.\r\n" + written.message(), kExportTitle,
                       PromptIcon::Warning);
    } else {
        // Only a folder that took a rig is remembered: a failed export's may be read-only.
        document_.RadianceState().rigFolder = FolderOfPath(*chosen).string();
        ShowStatus(Utf8("Light rig exported: " + LightsText(solution.size()) + ", " +
                        OrientationText({WrittenRigFrame(*format, orientation.frame),
                                         orientation.rotationDegrees}) +
                        ", to " + chosen->filename().string()),
                   QString(), 1);
    }
    EnableForm({}, true);
}

void MainWindow::CmdImportLightRig() {
    if (document_.Buffer().IsEmpty()) {
        ShowStatus(QStringLiteral("There is no image at this time"), QString(), 1);
        return;
    }
    EnableForm({}, false);
    FileDialogRequest request;
    request.title = kImportTitle;
    request.filter = "JSON light rig|*.json";
    request.initialFolder =
        RigDialogFolder(document_.RadianceState(), document_.Settings().importFolder);
    const std::optional<std::filesystem::path> chosen = prompter_.ChooseFileToOpen(request);
    RunPendingEvents();
    if (!chosen) {
        EnableForm({}, true);
        return;
    }
    document_.RadianceState().rigFolder = FolderOfPath(*chosen).string();
    // The CSV and USD rigs are for other programs: they lack what an import needs (the map's
    // record, the orientation), and the JSON reader would only call them broken JSON.
    if (const std::optional<RigFormat> format = RigFormatOfName(*chosen);
        format && *format != RigFormat::Json) {
        ShowStatus(QStringLiteral("No light rig was imported"), QString(), 1);
        prompter_.Tell("\"" + chosen->filename().string() + "\" is a " +
                           (*format == RigFormat::Csv ? "CSV" : "USD text layer") +
                           " rig: only JSON light rigs (.json) import. Export the rig as JSON to "
                           "bring it back.",
                       kImportTitle, PromptIcon::Warning);
        EnableForm({}, true);
        return;
    }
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
    const bool fullDome = document_.Settings().completeSphere;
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

    // A rig made from this very map brings its energies along (fitted ones, say), as long as
    // its solution stands unchanged; another map's energies would not fit this one, and
    // energies that do not add up to the map's total (a file edited by hand) would mislead the
    // meter and every later export.
    const RadianceMap& map = CommandRadiance();
    const bool madeFromMap = RigMadeFrom(read.rig, map);
    const std::string sumProblem = madeFromMap ? RigEnergySumProblem(read.rig) : std::string();
    const bool ownEnergies = madeFromMap && sumProblem.empty();
    if (ownEnergies) {
        std::vector<LightEnergy> energies;
        energies.reserve(read.rig.lights.size());
        for (const RigLight& light : read.rig.lights) {
            energies.push_back(
                {light.energy, light.solidAngle, light.angularDiameter * std::numbers::pi / 360.0});
        }
        document_.RadianceState().keptEnergies =
            RadianceCommandState::KeptEnergies{document_.GetSolution(), std::move(energies),
                                               MapFingerprint(map), EnergySource::LightRig};
    }
    // Stored with the energies, so that undo and redo bring them back with the lights.
    StoreRadianceUndoLevel();
    // Drawn once the energies are settled: the redraw hands them to the fidelity figures.
    RedrawViewport(RedrawMode::Full());
    std::string notice = "Light rig imported: " + LightsText(read.rig.lights.size()) + " from " +
                         chosen->filename().string() +
                         (ownEnergies ? ", with its energies" : ", energies from this map");
    if (!sumProblem.empty()) {
        notice += " (its own " + sumProblem + ")";
    }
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
    const Solution solution = document_.GetSolution();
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
    const RadianceMap& shown = CommandRadiance();
    if (SolutionEnergySource(shown, solution, document_.RadianceState()) == EnergySource::Fitted) {
        // The fit is deterministic and its optimum unique: fitting fitted energies on the map
        // they were fitted to gives them back. Said at once, not after the better part of a
        // minute of equations.
        const std::uint64_t fingerprint = MapFingerprint(shown);
        std::shared_ptr<const MapResponse> response =
            KeptFitResponse(document_.RadianceState(), fingerprint);
        if (!response) {
            response = std::make_shared<const MapResponse>(ComputeMapResponse(shown));
            document_.RadianceState().fitResponse =
                RadianceCommandState::FitResponse{fingerprint, response};
        }
        SolutionEnergyFit settled;
        settled.energies = SolutionLightEnergies(shown, solution, document_.RadianceState());
        settled.settled = true;
        settled.before = MeasureFidelity(*response, MeterLightsOf(solution, settled.energies));
        settled.after = settled.before;
        ShowStatus(Utf8(EnergyFitNotice(settled)), QString(), 1);
        return;
    }
    // File > Quit stays: Ctrl+Q ends the program, and the fit with it.
    EnableForm({QStringLiteral("mnuFile"), QStringLiteral("mnuQuit")}, false);
    const QString step = QStringLiteral("Fitting energies");
    ShowStatus(QStringLiteral("Fitting light energies... (Esc stops it)"), step, 0);

    // The worker gets copies of everything; the window keeps painting meanwhile (its controls
    // are disabled and character keys wait, so nothing it holds changes).
    const RadianceMap map = CommandRadiance();
    const std::uint64_t fingerprint = MapFingerprint(map);
    const std::vector<LightEnergy> current =
        SolutionLightEnergies(map, solution, document_.RadianceState());
    // The map's side of the fit is made once per map; a map it does not belong to lets it go.
    std::shared_ptr<const MapResponse> response =
        KeptFitResponse(document_.RadianceState(), fingerprint);
    if (!response) {
        document_.RadianceState().fitResponse.reset();
    }
    std::optional<SolutionEnergyFit> fit;
    RunRadianceWork(QStringLiteral("Fitting light energies"), [&] {
        // The map's side takes a tenth of a second; the fit's equations the rest.
        const int fitFrom = response ? 0 : 3;
        int shown = 0;
        const auto report = [&](int percent) {
            if (percent > shown) {
                shown = percent;
                QMetaObject::invokeMethod(
                    this, [this, step, percent] { ShowStatus(QString(), step, percent); },
                    Qt::QueuedConnection);
            }
        };
        if (!response) {
            response = std::make_shared<const MapResponse>(ComputeMapResponse(map));
            report(fitFrom);
        }
        EnergyFitControl control;
        control.progress = [&](double fraction) {
            report(fitFrom + RoundToInt((100 - fitFrom) * std::clamp(fraction, 0.0, 1.0)));
        };
        control.cancelled = [this] { return stopWork_.load(); };
        fit = FitSolutionEnergies(map, *response, solution, current, control);
    });
    if (shutDown_) {
        return;
    }
    // Kept by the fingerprint of the copy it was made from, so it serves that map only.
    document_.RadianceState().fitResponse =
        RadianceCommandState::FitResponse{fingerprint, response};

    if (document_.GetSolution() != solution || MapFingerprint(CommandRadiance()) != fingerprint) {
        ShowStatus(QStringLiteral("The solution changed during the fit: the energies were not "
                                  "kept"),
                   QString(), 1);
    } else {
        if (fit->improved && !fit->cancelled) {
            document_.RadianceState().keptEnergies = RadianceCommandState::KeptEnergies{
                solution, fit->energies, fingerprint, EnergySource::Fitted};
            // A level of its own: one undo takes back the fit alone, the energies before it
            // come back with the level before (ExactUndoLevels).
            StoreRadianceUndoLevel();
        }
        ShowStatus(Utf8(EnergyFitNotice(*fit)), QString(), 1);
    }
    EnableForm({}, true);
    // The analysis window's figures follow the new energies.
    RedrawViewport(RedrawMode::Full());
}

std::vector<LightingColour> MainWindow::SolutionFileColours() {
    if (document_.RadianceState().settings.lightColours != "energy" ||
        document_.Buffer().IsEmpty() || !document_.HasSolution()) {
        return {};
    }
    const Solution solution = document_.GetSolution();
    const std::vector<LightEnergy> energies =
        SolutionLightEnergies(CommandRadiance(), solution, document_.RadianceState());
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
