#include "cli/batch_run.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <system_error>
#include <utility>

#include "base/atomic_write.h"
#include "base/path_kind.h"
#include "base/random.h"
#include "cli/batch_prompter.h"
#include "cli/batch_report.h"
#include "cli/filter_steps.h"
#include "cli/output_folders.h"
#include "cli/output_targets.h"
#include "cli/radiance_steps.h"
#include "cli/solution_steps.h"
#include "cli/step_progress.h"
#include "core/sample.h"
#include "core/solution_holder.h"
#include "files/dome_image_load.h"
#include "files/image_files.h"
#include "files/lighting_file_reader.h"
#include "imaging/image_buffer.h"
#include "imaging/image_file_writer.h"
#include "radiance/radiance_loader.h"
#include "rig/energy_colours.h"
#include "rig/rig_formats.h"
#include "settings/app_settings.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

std::uint32_t SeedFromClock() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::random_device device;
    return static_cast<std::uint32_t>(ticks) ^ device();
}

/// The folder a file is written into: its parent, or the working folder for a bare name.
fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

/// Whether the name ends in ".png", in any letter case.
bool IsPngName(const fs::path& file) {
    std::string ending = file.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".png";
}

/// Whether the name ends in ".exr", in any letter case.
bool IsExrName(const fs::path& file) {
    std::string ending = file.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".exr";
}

/// Whether the name is nothing but an ending that `known` accepts (".json", ".png"): a hidden
/// file's name to the system, a name forgotten to the user.
bool IsOnlyAKnownEnding(const fs::path& file, bool (*known)(const fs::path&)) {
    const std::string name = file.filename().string();
    return name.size() > 1 && name[0] == '.' && name.find('.', 1) == std::string::npos &&
           known(fs::path("x" + name));
}

bool IsRigName(const fs::path& file) {
    return RigFormatOfName(file).has_value();
}

std::string OnlyAnEndingProblem(std::string_view option, const fs::path& file) {
    return std::string(option) + ": " + Quoted(file) +
           " is only an ending; write a name before it (" +
           (file.parent_path() / ("sky" + file.filename().string())).string() + ")";
}

/// Whether anything of the run works on the 8-bit wrapper image: a step that is no radiance
/// step (a filter, a sampler, reduction or simulation of the solution), --solution (placed on
/// the image), -o with the image's colours under the samples, and --export-image. The radiance
/// steps, the meter, --rig, --preview, -o with --5am-colours energy and --write-settings need
/// no wrapper image, and a run that needs none does not make it: its tone mapping and fit cost
/// several times the decoding.
bool NeedsWrapperImage(const BatchOptions& options) {
    const bool otherStep =
        std::any_of(options.steps.begin(), options.steps.end(),
                    [](const BatchStep& step) { return !IsRadianceStep(*step.definition); });
    const bool pixelColours = options.output && options.fiveAmColours == FiveAmColours::Pixel;
    return otherStep || options.solution || pixelColours || options.exportImage;
}

/// One run's state; the members live as long as the run.
class Run {
  public:
    Run(const BatchOptions& options, const BatchEnvironment& environment)
        : options_(options), environment_(environment), random_(0) {}

    BatchReport Go() {
        report_.image = options_.image;
        if (CheckOutputs() && LoadSettingsAndSeed() && LoadImage() && ReadSolution() &&
            RunSteps() && Measure()) {
            WriteOutputs();
        }
        report_.samples = solution_.Count();
        return std::move(report_);
    }

  private:
    void Say(const std::string& line) const {
        if (environment_.say) {
            environment_.say(line);
        }
    }

    bool Fail(int exitCode, std::string error) {
        report_.exitCode = exitCode;
        report_.error = std::move(error);
        return false;
    }

    void KeepNotes() {
        for (std::string& note : prompter_.TakeNotes()) {
            report_.notes.push_back(std::move(note));
        }
    }

    // Output folders are checked before anything runs, so a typing error in a path does not
    // cost a long run.
    bool CheckOutputs() {
        std::vector<std::pair<fs::path, std::string_view>> outputs;
        if (options_.output) {
            outputs.emplace_back(*options_.output, "--output");
        }
        for (const fs::path& rig : options_.rigs) {
            outputs.emplace_back(rig, "--rig");
        }
        if (options_.residual) {
            outputs.emplace_back(*options_.residual, "--residual");
        }
        if (options_.preview) {
            outputs.emplace_back(*options_.preview, "--preview");
        }
        if (options_.exportImage) {
            outputs.emplace_back(*options_.exportImage, "--export-image");
        }
        if (options_.writeSettings) {
            outputs.emplace_back(*options_.writeSettings, "--write-settings");
        }
        std::vector<fs::path> seen;
        for (const auto& [file, option] : outputs) {
            // The rig's format and the preview's come from the ending: a name that says another
            // format is a typing error, said before the run rather than after it.
            if ((option == "--rig" && IsOnlyAKnownEnding(file, IsRigName)) ||
                (option == "--preview" && IsOnlyAKnownEnding(file, IsPngName))) {
                return Fail(kExitUsage, OnlyAnEndingProblem(option, file));
            }
            if (option == "--rig" && !RigFormatOfName(file)) {
                return Fail(kExitUsage, "--rig: " + Quoted(file) +
                                            " is neither .json, .csv nor .usda; the ending "
                                            "chooses the light rig's format");
            }
            if (option == "--residual" && IsOnlyAKnownEnding(file, IsExrName)) {
                return Fail(kExitUsage, OnlyAnEndingProblem(option, file));
            }
            if (option == "--residual" && !IsExrName(file)) {
                return Fail(kExitUsage, "--residual: " + Quoted(file) +
                                            " does not end in .exr; the residual is a "
                                            "floating-point EXR image");
            }
            if (option == "--preview" && !IsPngName(file)) {
                return Fail(kExitUsage, "--preview: " + Quoted(file) +
                                            " does not end in .png; the preview is a PNG picture");
            }
            if (std::string problem = OutputFolderProblem(file, option); !problem.empty()) {
                return Fail(kExitUsage, std::move(problem));
            }
            // A device, a FIFO or a read-only file is not replaced; said before the run.
            if (const std::string refusal = WriteRefusal(file); !refusal.empty()) {
                return Fail(kExitUsage, std::string(option) + ": " + refusal);
            }
            // Two outputs into one file would leave only the last one. Compared as the files
            // they name, also when they do not exist yet ("s7.out" and "./s7.out"), and as the
            // files actually written (an export without a known ending adds ".bmp").
            const std::vector<fs::path> names =
                option == "--export-image" ? ExportTargets(file) : std::vector{file};
            std::vector<fs::path> targets;
            for (const fs::path& name : names) {
                targets.push_back(ComparableTarget(name));
            }
            for (const fs::path& target : targets) {
                if (std::find(seen.begin(), seen.end(), target) != seen.end()) {
                    return Fail(kExitUsage, std::string(option) + ": " + Quoted(file) +
                                                " is already the target of another option");
                }
            }
            seen.insert(seen.end(), targets.begin(), targets.end());
        }
        return true;
    }

    bool LoadSettingsAndSeed() {
        SetProgramInfo(settings_, environment_.programFolder);
        if (options_.settingsFile) {
            const fs::path& file = *options_.settingsFile;
            // LoadSettings would write a missing file with the defaults: a typing error in the
            // name must not create files.
            if (const std::string reason = UnreadableFileReason(file); !reason.empty()) {
                return Fail(kExitUsage, "cannot read the settings file " + Quoted(file) + ": " +
                                            (reason == "does not exist" ? "there is no such file"
                                                                        : "it " + reason));
            }
            // Described first as what it is: the window's warnings would say that defaults are
            // used, but a batch run stops at a damaged file.
            if (const std::vector<std::string> damage = SettingsFileDamage(file); !damage.empty()) {
                return Fail(kExitUsage,
                            "the settings file " + Quoted(file) + " is damaged: " + Joined(damage));
            }
            const bool loaded = LoadSettings(settings_, file, prompter_);
            const std::vector<std::string> problems = prompter_.TakeErrors();
            if (!loaded || !problems.empty()) {
                return Fail(kExitUsage,
                            "the settings file " + Quoted(file) + " is damaged: " +
                                (problems.empty() ? "it could not be read" : Joined(problems)));
            }
            KeepNotes();
            SetProgramInfo(settings_, environment_.programFolder);
        }
        for (const SettingOverride& setting : options_.overrides) {
            if (const Status status = SetFieldByName(settings_, setting.field, setting.value);
                !status) {
                return Fail(kExitUsage, "--set: " + status.message());
            }
        }
        if (options_.half) {
            settings_.completeSphere = false;
        }
        report_.fullDome = settings_.completeSphere;

        report_.seedFromClock = !options_.seed;
        report_.seed = options_.seed
                           ? *options_.seed
                           : (environment_.clockSeed ? environment_.clockSeed() : SeedFromClock());
        random_.Reseed(report_.seed);
        return true;
    }

    // The file is decoded once: into the radiance alone when nothing needs the wrapper image,
    // else into the wrapper image whose load reads the radiance with it.
    bool LoadImage() {
        radiance_.emplace(options_.image, settings_.completeSphere);
        radiance_->SetHorizon(options_.horizon.value_or(kDefaultHorizon));
        if (NeedsWrapperImage(options_) ? !LoadWrapperImage(true) : !LoadRadianceOnly()) {
            return false;
        }
        Say(ImageLine(report_));
        Say(SeedLine(report_));
        return true;
    }

    bool LoadRadianceOnly() {
        const int width = kDomeWidth, height = DomeHeight(settings_.completeSphere);
        RadianceLoadResult loaded = LoadRadianceMap(options_.image, width, height);
        const bool read = loaded.status.ok();
        radiance_->Adopt(std::move(loaded));
        if (read) {
            report_.width = width;
            report_.height = height;
            return true;
        }
        // The wrapper image's load says why a file cannot be loaded, in the words a run always
        // used; a file only the 8-bit reader reads loads as before, and the radiance's failure
        // kept above is said by the steps that need it.
        return LoadWrapperImage(false);
    }

    /// Loads the wrapper image fitted to the dome; with `adoptRadiance` the radiance read with
    /// it becomes the run's.
    bool LoadWrapperImage(bool adoptRadiance) {
        DomeImageLoad loaded = LoadDomeImageDecodingOnce(options_.image, settings_.completeSphere);
        if (!loaded.status) {
            return Fail(kExitUsage, "cannot load the image: " + loaded.status.message());
        }
        // Nobody can undo in a batch run; the history would only hold copies of the image.
        image_.SetUndoLevels(0);
        const std::span<const std::uint8_t> pixels = loaded.image.Pixels();
        image_.Assign(loaded.image.Width(), loaded.image.Height(),
                      std::vector<std::uint8_t>(pixels.begin(), pixels.end()), kNoUndo);
        image_.SetRadiance(loaded.image.Radiance());
        report_.width = image_.Width();
        report_.height = image_.Height();
        if (adoptRadiance) {
            RadianceLoadResult radiance;
            radiance.status = loaded.radianceStatus;
            if (radiance.status) {
                radiance.map = loaded.image.Radiance();
                radiance.cleanedPixels = loaded.cleanedPixels;
                radiance.deepestNegative = loaded.deepestNegative;
                radiance.negativeNoiseOnly = loaded.negativeNoiseOnly;
                radiance.clampedPixels = loaded.clampedPixels;
                radiance.largestFinite = loaded.largestFinite;
            }
            radiance_->Adopt(std::move(radiance));
        }
        return true;
    }

    bool ReadSolution() {
        if (!options_.solution) {
            return true;
        }
        const fs::path& file = *options_.solution;
        const LightingResult result = ReadLightingFile(file, image_, solution_, prompter_, {});
        const std::vector<std::string> problems = prompter_.TakeErrors();
        if (!result.ok()) {
            return Fail(kExitUsage,
                        "cannot read the solution " + Quoted(file) + ": " +
                            (result.message.empty() ? Joined(problems) : result.message));
        }
        if (!problems.empty()) {
            return Fail(kExitUsage,
                        "reading the solution " + Quoted(file) + " raised: " + Joined(problems));
        }
        report_.solutionFile = file;
        report_.importedSamples = solution_.Count();
        Say(SolutionLine(report_));
        return true;
    }

    bool RunSteps() {
        for (std::size_t i = 0; i < options_.steps.size(); ++i) {
            const BatchStep& step = options_.steps[i];
            StepReport stepReport;
            stepReport.step = step.text;
            if (step.definition->parameter != ParameterKind::None) {
                stepReport.value = ValueText(*step.definition, EffectiveValue(step, settings_));
            }
            if (step.definition->kind == StepKind::FitEnergies) {
                stepReport.outcome = radiance_->FitEnergies(solution_.View(), options_.energy);
            } else if (step.definition->kind == StepKind::Keys) {
                stepReport.outcome = radiance_->RunKeys(step, solution_);
            } else if (step.definition->kind == StepKind::Relax) {
                stepReport.outcome = radiance_->Relax(step, solution_);
            } else if (IsRadianceStep(*step.definition)) {
                stepReport.outcome = radiance_->RunSampler(step, solution_);
            } else if (step.definition->family == StepFamily::Filter) {
                stepReport.outcome = RunFilterStep(step, settings_, image_, random_);
            } else {
                SolutionStepContext context{settings_, image_, solution_, random_};
                if (StepProgress* progress = environment_.progress) {
                    progress->Begin(step.text);
                    context.progress = [progress](int done, int total, std::string_view unit) {
                        progress->Advance(done, total, unit);
                    };
                }
                stepReport.outcome = RunSolutionStep(step, context);
                if (environment_.progress != nullptr) {
                    environment_.progress->End();
                }
            }
            // No operation of a step asks anything; if one does, its question went unanswered.
            if (const std::vector<std::string> problems = prompter_.TakeErrors();
                !problems.empty()) {
                stepReport.outcome.ok = false;
                stepReport.outcome.notice +=
                    (stepReport.outcome.notice.empty() ? "" : "; ") + Joined(problems);
            }
            stepReport.samples = solution_.Count();
            Say(StepLine(i + 1, stepReport));
            const StepOutcome outcome = stepReport.outcome;
            report_.steps.push_back(std::move(stepReport));
            if (!outcome.ok) {
                return Fail(kExitFailure,
                            "step " + std::to_string(i + 1) + " (" + step.text +
                                ") failed: " + outcome.status +
                                (outcome.notice.empty() ? "" : " - " + outcome.notice));
            }
        }
        return true;
    }

    // The fidelity meter for the final light set: printed with --meter, in the summary with
    // --json. Without --meter a meter that cannot run is a note, not a failure.
    bool Measure() {
        if (!options_.meter && !options_.json) {
            return true;
        }
        if (!solution_.HasSolution()) {
            if (options_.meter) {
                return Fail(kExitFailure,
                            "there is no lighting solution to measure; start with a "
                            "sampler or --solution");
            }
            return true;
        }
        std::string error;
        const SolutionEnergies* energies = Energies(error);
        if (energies != nullptr) {
            report_.meter = radiance_->Measure(solution_.View(), *energies, error);
        }
        if (!report_.meter) {
            if (options_.meter) {
                return Fail(kExitFailure, "cannot measure the solution: " + error);
            }
            report_.notes.push_back("no meter figures: " + error);
            return true;
        }
        if (options_.meter) {
            for (const std::string& line : MeterLines(*report_.meter)) {
                Say(line);
            }
        }
        return true;
    }

    /// The final solution's energies, worked out once for the meter and every output that
    /// needs them; nullptr, with `error` set, when the radiance cannot be read.
    const SolutionEnergies* Energies(std::string& error) {
        if (!energies_ && energiesError_.empty()) {
            std::string note;
            energies_ =
                radiance_->Energies(solution_.View(), options_.energy, note, energiesError_);
            if (!note.empty()) {
                report_.notes.push_back(note);
            }
        }
        error = energiesError_;
        return energies_ ? &*energies_ : nullptr;
    }

    /// What the outputs take from the radiance, made before any file is written, so that a map
    /// whose radiance cannot be read leaves every output untouched.
    struct RadianceOutputs {
        std::vector<LightingColour> colours;  ///< --5am-colours energy; empty: the image's
        std::optional<LightRig> rig;          ///< --rig
        std::optional<PreviewPicture> preview;
    };

    bool PrepareOutputs(RadianceOutputs& prepared) {
        const bool energyColours =
            options_.output && options_.fiveAmColours == FiveAmColours::Energy;
        // The residual goes with the key lights it was made with; a step after keys that changed
        // the solution (a reduction, an edit) leaves a residual that no longer fits the lights.
        if (options_.residual && !radiance_->KeysHold(solution_.View())) {
            return Fail(kExitFailure,
                        "--residual: the final solution is no longer the key lights of the keys "
                        "step (a later step changed it), so the residual would not go with it");
        }
        const bool needed = energyColours || !options_.rigs.empty() || options_.preview;
        if (!solution_.HasSolution() && (options_.output || needed)) {
            const fs::path& file = options_.output          ? *options_.output
                                   : !options_.rigs.empty() ? options_.rigs.front()
                                                            : *options_.preview;
            return Fail(kExitFailure, "there is no lighting solution to write to " + Quoted(file) +
                                          "; start with a sampler or --solution");
        }
        if (!needed) {
            return true;
        }
        std::string error;
        const SolutionEnergies* energies = Energies(error);
        if (energies == nullptr) {
            return Fail(kExitFailure, "cannot work out the lights' energies: " + error);
        }
        if (energyColours) {
            std::vector<RgbEnergy> rgb;
            rgb.reserve(energies->lights.size());
            for (const LightEnergy& light : energies->lights) {
                rgb.push_back(light.energy);
            }
            for (const EnergyColour& colour : EnergyColours(rgb)) {
                prepared.colours.push_back({colour.red, colour.green, colour.blue});
            }
        }
        if (!options_.rigs.empty()) {
            prepared.rig = radiance_->Rig(solution_.View(), *energies,
                                          {options_.rigFrame, options_.rigRotationDegrees}, error,
                                          options_.residual);
            if (!prepared.rig) {
                return Fail(kExitFailure, "cannot make the light rig: " + error);
            }
        }
        if (options_.preview) {
            prepared.preview = radiance_->Preview(solution_.View(), *energies, error);
            if (!prepared.preview) {
                return Fail(kExitFailure, "cannot make the preview: " + error);
            }
        }
        return true;
    }

    void WriteOutputs() {
        RadianceOutputs prepared;
        if (!PrepareOutputs(prepared)) {
            return;
        }
        if (options_.output) {
            const fs::path& file = *options_.output;
            // No colours: the image's under the samples.
            const LightingResult result = WriteLightingFile(
                FolderOf(file), file.filename().string(), solution_.View(), image_,
                settings_.version, prompter_, environment_.clock, prepared.colours);
            prompter_.TakeErrors();
            if (!result.ok()) {
                Fail(kExitFailure, "cannot write " + Quoted(file) + ": " + result.message);
                return;
            }
            report_.output = file;
            report_.samples = solution_.Count();
            Say(OutputLine(report_));
        }
        // Before the rigs that name it.
        if (options_.residual) {
            if (const Status status = radiance_->WriteResidual(*options_.residual); !status) {
                Fail(kExitFailure, "cannot write the residual " + Quoted(*options_.residual) +
                                       ": " + status.message());
                return;
            }
            report_.residual = *options_.residual;
            Say("Residual: " + options_.residual->string() + " (32-bit float EXR)");
        }
        for (const fs::path& file : options_.rigs) {
            if (const Status status = WriteLightRig(*prepared.rig, file); !status) {
                Fail(kExitFailure,
                     "cannot write the light rig " + Quoted(file) + ": " + status.message());
                return;
            }
            report_.rigs.push_back(file);
            Say("Light rig: " + file.string() + ", " + std::to_string(prepared.rig->lights.size()) +
                (prepared.rig->lights.size() == 1 ? " light" : " lights") + ", " +
                energies_->cells + " energies");
        }
        if (options_.preview) {
            const PreviewPicture& picture = *prepared.preview;
            // Written fast: a library run writes one preview per map.
            const Status status = WriteImageFile(*options_.preview, picture.width, picture.height,
                                                 picture.rgba, ImageFileType::Png, 0, true);
            if (!status) {
                Fail(kExitFailure, "cannot write the preview " + Quoted(*options_.preview) + ": " +
                                       status.message());
                return;
            }
            report_.preview = *options_.preview;
            Say("Preview: " + options_.preview->string());
        }
        if (options_.exportImage) {
            const ExportResult result = ExportImageFile(image_, *options_.exportImage, prompter_);
            prompter_.TakeErrors();
            KeepNotes();
            if (!result.status) {
                Fail(kExitFailure, "cannot export the image to " + Quoted(*options_.exportImage) +
                                       ": " + result.status.message());
                return;
            }
            report_.exportedImage = result.written;
            Say("Image exported: " + result.written.string());
        }
        if (options_.writeSettings) {
            const Status status = SaveSettings(settings_, *options_.writeSettings);
            if (!status) {
                Fail(kExitFailure, "cannot write the settings: " + status.message());
                return;
            }
            report_.settingsWritten = *options_.writeSettings;
            Say("Settings written: " + options_.writeSettings->string());
        }
    }

    const BatchOptions& options_;
    const BatchEnvironment& environment_;
    BatchReport report_;
    BatchPrompter prompter_;
    AppSettings settings_;
    ImageBuffer image_;
    SolutionHolder solution_;
    RandomGenerator random_;
    std::optional<RadianceRun> radiance_;       ///< from the image's load on
    std::optional<SolutionEnergies> energies_;  ///< the final solution's, once worked out
    std::string energiesError_;
};

}  // namespace

BatchReport RunBatch(const BatchOptions& options, const BatchEnvironment& environment) {
    return Run(options, environment).Go();
}

}  // namespace hv::cli
