/*
 * Decides the soak's answer to each question the window asks, using the generator set by
 * BeginStep, writes a record line for it, and queues it on the step's ScriptedPrompter before
 * forwarding the call there, so the window gets the answer through the scripted path. BeginStep
 * must come before any question, since Chance, Below and InRange dereference random_. Save dialogs
 * also add each chosen path, and the same path with the extension the program may add, to
 * saveTargets_, which the runner's file check reads after the step. The record and the save
 * targets are cleared at each BeginStep.
 */
#include "soak_prompter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace hv::soak {
namespace fs = std::filesystem;
namespace {

// Share of open, save, settings and colour questions that are answered with a cancel: 15 in 100.
constexpr double kCancelChance = 0.15;

// Flattens a title or message for one record line: carriage returns and line feeds become spaces,
// and text over 90 characters keeps its first 87 plus three dots, so a shortened line is exactly
// 90 long.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text.size() > 90 ? text.substr(0, 87) + "..." : text;
}

// Cancel falls out of the switch to the final return, which also covers any value outside the four
// cases.
const char* AnswerName(PromptAnswer answer) {
    switch (answer) {
        case PromptAnswer::Ok:
            return "OK";
        case PromptAnswer::Yes:
            return "Yes";
        case PromptAnswer::No:
            return "No";
        case PromptAnswer::Cancel:
            break;
    }
    return "Cancel";
}

// A dialog whose filter text contains "5am" is treated as the lighting-file dialog, which is the
// extension lighting save names get below; every other file dialog is treated as an image dialog.
bool IsLightingDialog(const FileDialogRequest& request) {
    return request.filter.find("5am") != std::string::npos;
}

}  // namespace

SoakPrompter::SoakPrompter(Candidates candidates)
    : candidates_(std::move(candidates)), script_(std::make_unique<testing::ScriptedPrompter>()) {}

// A new script each step drops any answer queued but not consumed in an earlier step; the handler
// records a forwarded question that finds nothing queued.
void SoakPrompter::BeginStep(std::mt19937& random) {
    random_ = &random;
    script_ = std::make_unique<testing::ScriptedPrompter>();
    // Every question is answered before it is forwarded; anything else is a fault of the soak.
    script_->SetUnexpectedHandler(
        [this](const std::string& what) { record_.push_back("UNANSWERED " + what); });
    record_.clear();
    saveTargets_.clear();
}

// A uniform draw in [0, 1) compared with the probability, so Chance(0.6) is true about six times
// in ten.
bool SoakPrompter::Chance(double probability) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(*random_) < probability;
}

// A uniform integer from 0 to count - 1, so count must be at least 1; Below(5) yields 0 to 4.
int SoakPrompter::Below(int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(*random_);
}

double SoakPrompter::InRange(double minimum, double maximum, int decimals) {
    if (maximum < minimum) {
        std::swap(minimum, maximum);
    }
    // One draw in ten returns the minimum and one the maximum, so both ends of a range get
    // exercised; the other eight take a uniform value between them.
    const int edge = Below(10);
    double value = edge == 0   ? minimum
                   : edge == 1 ? maximum
                               : std::uniform_real_distribution<double>(minimum, maximum)(*random_);
    // Rounds to the dialog's decimals, e.g. 2 decimals turn 3.14159 into 3.14; the clamp pulls a
    // value that rounding moved past an end back into the range.
    const double scale = std::pow(10.0, decimals);
    value = std::round(value * scale) / scale;
    return std::clamp(value, minimum, maximum);
}

PromptAnswer SoakPrompter::Ask(const std::string& text, const std::string& title,
                               PromptButtons buttons, PromptIcon icon) {
    // An Ok box is recorded as OK with nothing queued; YesNo gives Yes six times in ten;
    // YesNoCancel draws one of five values, two meaning Yes, two No and one Cancel.
    PromptAnswer answer = PromptAnswer::Ok;
    if (buttons == PromptButtons::YesNo) {
        answer = Chance(0.6) ? PromptAnswer::Yes : PromptAnswer::No;
    } else if (buttons == PromptButtons::YesNoCancel) {
        const int pick = Below(5);
        answer = pick < 2 ? PromptAnswer::Yes : pick < 4 ? PromptAnswer::No : PromptAnswer::Cancel;
    }
    if (buttons != PromptButtons::Ok) {
        script_->QueueAnswer(answer);
    }
    record_.push_back("box \"" + OneLine(title) + "\": " + OneLine(text) + " -> " +
                      AnswerName(answer));
    return script_->Ask(text, title, buttons, icon);
}

// The fixed lighting candidates come first, then every entry of the solution folder, where save
// dialogs of earlier steps wrote; a missing or unreadable folder sets the error code, which ends
// the loop and leaves the fixed list.
std::vector<fs::path> SoakPrompter::LightingFilesToOpen() const {
    std::vector<fs::path> files = candidates_.lightingFiles;
    std::vector<fs::path> saved;
    std::error_code error;
    for (fs::directory_iterator it(candidates_.solutionFolder, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        saved.push_back(it->path());
    }
    // Directory order is the file system's; sorted, the choice is the same in every run.
    std::sort(saved.begin(), saved.end());
    files.insert(files.end(), saved.begin(), saved.end());
    return files;
}

// A cancel is queued as an empty optional, as is a choice from an empty list; otherwise one file
// is drawn uniformly from the list the dialog's filter selects.
std::optional<fs::path> SoakPrompter::ChooseFileToOpen(const FileDialogRequest& request) {
    std::optional<fs::path> chosen;
    if (!Chance(kCancelChance)) {
        const std::vector<fs::path> files =
            IsLightingDialog(request) ? LightingFilesToOpen() : candidates_.images;
        if (!files.empty()) {
            chosen = files[std::size_t(Below(int(files.size())))];
        }
    }
    script_->QueueFile(chosen);
    record_.push_back("open \"" + request.title + "\" -> " +
                      (chosen ? chosen->filename().string() : std::string("cancel")));
    return script_->ChooseFileToOpen(request);
}

// Names come from a small set, s0 to s5 or e0 to e3, so later steps often pick a file that exists
// already.
std::optional<fs::path> SoakPrompter::ChooseFileToSave(const FileDialogRequest& request) {
    std::optional<fs::path> chosen;
    if (!Chance(kCancelChance)) {
        if (IsLightingDialog(request)) {
            const bool extension = Chance(0.8);
            chosen = candidates_.solutionFolder /
                     ("s" + std::to_string(Below(6)) + (extension ? ".5am" : ""));
            // Both the name and the name with .5am appended are listed for the program's added
            // extension; when the name already ends in .5am this lists s2.5am and s2.5am.5am.
            saveTargets_.push_back(*chosen);
            saveTargets_.push_back(fs::path(chosen->string() + ".5am"));
        } else {
            // The empty last entry gives an export name without extension, one draw in seven.
            static const char* const kExtensions[] = {".bmp", ".jpg", ".tga", ".png",
                                                      ".tif", ".pcx", ""};
            chosen =
                candidates_.exportFolder / ("e" + std::to_string(Below(4)) + kExtensions[Below(7)]);
            saveTargets_.push_back(*chosen);
            saveTargets_.push_back(fs::path(chosen->string() + ".bmp"));
        }
    }
    script_->QueueFile(chosen);
    record_.push_back("save \"" + request.title + "\" -> " +
                      (chosen ? chosen->filename().string() : std::string("cancel")));
    return script_->ChooseFileToSave(request);
}

std::optional<NumberDialogAnswer> SoakPrompter::AskNumbers(const NumberDialogRequest& request) {
    std::optional<NumberDialogAnswer> answer;
    if (!Chance(kCancelChance)) {
        NumberDialogAnswer values;
        // Index 1 of each value array is read as the lower end and index 2 as the upper; when the
        // second caption is empty, the second value is passed back from index 0 unchanged and left
        // out of the record line. Colours are passed back unchanged.
        values.value1 = InRange(request.value1[1], request.value1[2], request.decimals[0]);
        values.value2 = request.captions[1].empty()
                            ? request.value2[0]
                            : InRange(request.value2[1], request.value2[2], request.decimals[1]);
        values.colour1 = request.colours[0];
        values.colour2 = request.colours[1];
        answer = values;
    }
    script_->QueueNumbers(answer);
    std::ostringstream line;
    line << "settings \"" << request.title << "\" -> ";
    if (answer) {
        line << answer->value1;
        if (!request.captions[1].empty()) {
            line << ", " << answer->value2;
        }
    } else {
        line << "cancel";
    }
    record_.push_back(line.str());
    return script_->AskNumbers(request);
}

std::optional<std::int32_t> SoakPrompter::PickColour(const ColourPickRequest& request) {
    std::optional<std::int32_t> colour;
    if (!Chance(kCancelChance)) {
        // Any value from 0 to 0xFFFFFF, each equally likely; the record shows it in decimal.
        colour = std::uniform_int_distribution<std::int32_t>(0, 0xFFFFFF)(*random_);
    }
    script_->QueueColour(colour);
    record_.push_back("colour picker \"" + request.palette + "\" -> " +
                      (colour ? std::to_string(*colour) : std::string("cancel")));
    return script_->PickColour(request);
}

}  // namespace hv::soak
