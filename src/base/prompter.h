#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace hv {

enum class PromptIcon { None, Information, Warning, Question };
enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

/// What a file dialog is opened with. `filter` uses the "Description|*.a;*.b|Other|*.c" form;
/// an `initialFolder` that does not exist leaves the dialog's own default.
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string fileName;
    std::filesystem::path initialFolder;
};

/// A save dialog's answer: the file and the 0-based type of the filter chosen (-1: unknown).
struct SaveFileChoice {
    std::filesystem::path file;
    int filterIndex = -1;
};

/// What the numeric settings dialog is opened with. An empty caption switches its setting off
/// (captions 3 and 4 are the colour settings, which the program never shows). Each value is a
/// (start, minimum, maximum) triple rounded to its number of decimals.
struct NumberDialogRequest {
    std::string title;
    std::array<std::string, 4> captions;
    std::array<double, 3> value1{1.0, 0.0, 2.0};
    std::array<double, 3> value2{1.0, 0.0, 2.0};
    std::array<int, 2> decimals{0, 0};
    std::array<std::int32_t, 2> colours{0xFFFFFF, 0xFFFFFF};
    std::array<std::string, 2> palettes{"spectrum", "spectrum"};
    /// Help texts of captions 1-4 (empty: none).
    std::array<std::string, 4> captionHelp;
    /// The help text of the whole dialog (empty: none).
    std::string dialogHelp;
    /// Enter in a text box takes the value and answers OK as well (else it only takes it).
    bool enterAccepts = false;
};

/// What the user chose in the numeric settings dialog: both values (limited and rounded) and the
/// two colours as they were passed in.
struct NumberDialogAnswer {
    double value1 = 0.0;
    double value2 = 0.0;
    std::int32_t colour1 = 0xFFFFFF;
    std::int32_t colour2 = 0xFFFFFF;
};

/// What the colour picker is opened with: the starting colour (packed 0xBBGGRR), the
/// saturation bar's position (0-300, 150 = the colour itself) and the palette's name
/// ("Spectrum", "Palette", "Clear", "Forest", "Grey" or "User").
struct ColourPickRequest {
    std::int32_t startColour = 0xFFFFFF;
    int saturationPosition = 150;
    std::string palette = "Spectrum";
};

/// The one way the program talks to the user through a modal box: message boxes, questions and
/// the common file dialog. The window supplies an implementation on Qt; tests and the batch
/// command supply scripted or non-interactive ones, so every command runs without a screen.
class Prompter {
  public:
    virtual ~Prompter() = default;

    /// Shows a message box and returns the button the user chose. Texts may hold line breaks.
    virtual PromptAnswer Ask(const std::string& text, const std::string& title,
                             PromptButtons buttons, PromptIcon icon) = 0;

    /// An open-file dialog; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> ChooseFileToOpen(
        const FileDialogRequest& request) = 0;

    /// A save-file dialog; nullopt when the user cancels. The dialog adds no extension and does
    /// not ask before overwriting: callers do that themselves.
    virtual std::optional<std::filesystem::path> ChooseFileToSave(
        const FileDialogRequest& request) = 0;

    /// ChooseFileToSave that also tells which type of the request's filter the user chose in
    /// the dialog (0 the first; -1 when the dialog does not say), so that a name typed without
    /// an ending can get the chosen type's. By default the type is not known.
    virtual std::optional<SaveFileChoice> ChooseFileAndTypeToSave(
        const FileDialogRequest& request) {
        std::optional<std::filesystem::path> file = ChooseFileToSave(request);
        if (!file) {
            return std::nullopt;
        }
        return SaveFileChoice{std::move(*file), -1};
    }

    /// The numeric settings dialog; nullopt when the user cancels or closes it. Without a screen
    /// nobody can answer, so the default cancels.
    virtual std::optional<NumberDialogAnswer> AskNumbers(const NumberDialogRequest& request) {
        (void)request;
        return std::nullopt;
    }

    /// The colour picker; the chosen packed colour, or nullopt when the user cancels. The
    /// default cancels.
    virtual std::optional<std::int32_t> PickColour(const ColourPickRequest& request) {
        (void)request;
        return std::nullopt;
    }

    /// A message box with only an OK button.
    void Tell(const std::string& text, const std::string& title, PromptIcon icon) {
        Ask(text, title, PromptButtons::Ok, icon);
    }
};

/// The program's report of a failure that it survives: a warning titled "Non-fatal error" naming
/// the procedure, an error number, its source and a description, one per line.
void ReportNonFatalError(Prompter& prompter, const std::string& procedure, long number,
                         const std::string& source, const std::string& description);

}  // namespace hv
