#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/prompter.h"
#include "scripted_prompter.h"

namespace hv::soak {

/// The soak's answers to every box, dialog, settings dialog and colour picker: drawn at random
/// from the step's generator when the question comes (so a settings dialog is answered with
/// values inside the range it offers), and handed to the window through a ScriptedPrompter that
/// is renewed at each step and records what was shown.
///
/// Open dialogs get one of the candidate files (images or lighting files, by the dialog's
/// filter); save dialogs get a name in the soak's own output folders, sometimes one that exists
/// already, sometimes without an extension. Any dialog may be cancelled.
class SoakPrompter : public Prompter {
  public:
    struct Candidates {
        std::vector<std::filesystem::path> images;
        /// Lighting files to open besides the ones saved so far.
        std::vector<std::filesystem::path> lightingFiles;
        std::filesystem::path solutionFolder;
        std::filesystem::path exportFolder;
    };

    explicit SoakPrompter(Candidates candidates);

    /// Starts a step: answers come from `random`, which must outlive the step.
    void BeginStep(std::mt19937& random);
    /// What was asked in this step and how it was answered, one line each.
    const std::vector<std::string>& Record() const { return record_; }
    /// The files handed to save dialogs in this step (with the extensions the program may add).
    const std::vector<std::filesystem::path>& SaveTargets() const { return saveTargets_; }

    PromptAnswer Ask(const std::string& text, const std::string& title, PromptButtons buttons,
                     PromptIcon icon) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) override;
    std::optional<NumberDialogAnswer> AskNumbers(const NumberDialogRequest& request) override;
    std::optional<std::int32_t> PickColour(const ColourPickRequest& request) override;

  private:
    bool Chance(double probability);
    int Below(int count);
    /// A value in [minimum, maximum] with `decimals` decimals, now and then an end of the range.
    double InRange(double minimum, double maximum, int decimals);
    std::vector<std::filesystem::path> LightingFilesToOpen() const;

    Candidates candidates_;
    std::mt19937* random_ = nullptr;
    std::unique_ptr<testing::ScriptedPrompter> script_;
    std::vector<std::string> record_;
    std::vector<std::filesystem::path> saveTargets_;
};

}  // namespace hv::soak
