// The image filters of the Filters menu and of the Filters/Effects toolbar. Each filter
// procedure records its own image undo level and returns its notice; the commands here collect
// the parameters (settings dialog, colour picker, settings), keep them and redraw.

#include "window/commands/filter_commands.h"

#include <QString>
#include <algorithm>
#include <array>
#include <optional>

#include "base/prompter.h"
#include "base/rounding.h"
#include "imaging/filters/filter_procedures.h"
#include "window/document/lighting_document.h"
#include "window/document/window_services.h"

namespace hv {
namespace {

using FilterCall = std::string (*)(ImageBuffer& buffer, const AppSettings& settings,
                                   RandomGenerator& random, double value1, double value2);

/// A Filters menu item that asks for its value first and keeps value 1 in a setting.
struct FilterDialogCommand {
    // The Filters menu item's name, given out per row by DialogFilterItem.
    const char* item;
    const char* title;
    const char* caption1;
    // The range for value 1; RunDialogFilter clamps the answer to it.
    double minimum;
    double maximum;
    // Decimal places for value 1; only the gamma factor uses 2, and the rest take whole numbers.
    int decimals;
    const char* help;
    // Reads the setting that value 1 starts from.
    double (*current)(const AppSettings& settings);
    // Writes value 1 back after the filter has run; whole-number settings are rounded first.
    void (*keep)(AppSettings& settings, double value);
    // Runs the filter and returns its notice; value 2 matters only to the filter that has a
    // caption2.
    FilterCall apply;
    /// Caption and (start, minimum, maximum) of a second value; none when the caption is null.
    const char* caption2 = nullptr;
    // Kept even without caption2, so value 2 is always clamped to 0 ... 2 and then ignored by the
    // filter.
    std::array<double, 3> value2{1.0, 0.0, 2.0};
};

// Rounds to a whole number, e.g. 49.6 gives 50, for the filters and settings that take integers.
int Whole(double value) {
    return RoundToInt(value);
}

// Built once on the first call; a command's index is the row that RunDialogFilter and
// DialogFilterItem take.
const std::array<FilterDialogCommand, 12>& FilterDialogCommands() {
    static const std::array<FilterDialogCommand, 12> commands{{
        {"mnuGaussianBlur", "Gaussian blur", "Blur strength", 50, 500, 0,
         "Control the strenght of the gaussian blur filter.",
         [](const AppSettings& s) { return double(s.blurRadius); },
         [](AppSettings& s, double v) { s.blurRadius = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             // Blur strength 50 ... 500 reaches the filter rounded and is kept in blurRadius.
             return ApplyGaussianBlur(b, Whole(v));
         }},
        {"mnuWindBlur",
         "Directional blur",
         "Blur strength",
         0,
         20,
         0,
         "",
         [](const AppSettings& s) { return double(s.windStrength); },
         [](AppSettings& s, double v) { s.windStrength = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double angle) {
             // The angle is passed unrounded, 0 ... 360, starting at 90; no setting keeps it.
             return ApplyDirectionalBlur(b, Whole(v), angle);
         },
         "Blur angle",
         {90, 0, 360}},
        {"mnuSharpen", "Sharpen filter", "Sharpen radius", 1, 19, 0, "",
         [](const AppSettings& s) { return double(s.sharpenRadius); },
         [](AppSettings& s, double v) { s.sharpenRadius = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             // Sharpen and unsharp mask read and keep the same sharpenRadius, so each starts from
             // the other's last value.
             return ApplySharpen(b, Whole(v));
         }},
        {"mnuUnsharpMask", "Unsharp mask", "Mask aperture", 1, 19, 0, "",
         [](const AppSettings& s) { return double(s.sharpenRadius); },
         [](AppSettings& s, double v) { s.sharpenRadius = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             return ApplyUnsharpMask(b, Whole(v));
         }},
        {"mnuIntensifyContrast", "Find transitions", "Edge darkness", 0, 100, 0, "",
         [](const AppSettings& s) { return double(s.scribbleDarkness); },
         [](AppSettings& s, double v) { s.scribbleDarkness = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings& s, RandomGenerator&, double v, double) {
             // Edge darkness comes from the dialog; the scribbleFilter setting is read as it
             // stands.
             return ApplyFindTransitions(b, Whole(v), s.scribbleFilter);
         }},
        {"mnuGamma", "Gamma adjustment", "Gamma factor", 0, 5, 2, "",
         [](const AppSettings& s) { return s.gammaFactor; },
         [](AppSettings& s, double v) { s.gammaFactor = v; },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             // Gamma keeps its two decimals: 1.35 reaches both the filter and the setting
             // unrounded.
             return ApplyGamma(b, v);
         }},
        {"mnuIntensity", "Intensity adjustment", "Intensity factor", 0, 100, 0, "",
         [](const AppSettings& s) { return double(s.intensifyFactor); },
         [](AppSettings& s, double v) { s.intensifyFactor = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             return ApplyIntensity(b, Whole(v));
         }},
        {"mnuDetensify", "Intensity adjustment", "Detensity factor", 0, 100, 0, "",
         [](const AppSettings& s) { return double(s.detensifyFactor); },
         [](AppSettings& s, double v) { s.detensifyFactor = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             // The same intensity filter with the value negated, e.g. 30 becomes -30; detensify
             // keeps its own setting.
             return ApplyIntensity(b, -Whole(v));
         }},
        {"mnuHistogramStretch", "Histogram stretch", "Limitational percent", 0, 100, 0, "",
         [](const AppSettings& s) { return double(s.stretchPercent); },
         [](AppSettings& s, double v) { s.stretchPercent = std::uint8_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             // 0 ... 100 fits the 8-bit stretchPercent.
             return ApplyHistogramStretch(b, Whole(v));
         }},
        {"mnuMosaic", "Mosaic filter", "Tile size", 2, 200, 0,
         "The length and width of the mosaic tiles in pixels.",
         [](const AppSettings& s) { return double(s.mosaicBlocksize); },
         [](AppSettings& s, double v) { s.mosaicBlocksize = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings& s, RandomGenerator&, double v, double) {
             // Tile size 2 ... 200; completeSphere is read from the settings.
             return ApplyMosaic(b, Whole(v), s.completeSphere);
         }},
        {"mnuPosterize", "Posterize filter", "Posterize levels", 3, 255, 0,
         "Amount of colours to use in posterize reduction.",
         [](const AppSettings& s) { return double(s.posterizeLevels); },
         [](AppSettings& s, double v) { s.posterizeLevels = std::uint8_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator& r, double v, double) {
             // 3 ... 255 fits in 8 bits; the document's random generator is passed in.
             return ApplyPosterize(b, std::uint8_t(Whole(v)), r);
         }},
        {"mnuShiftChannels", "Shift channels", "Shift distance in pixels", 1, 300, 0, "",
         [](const AppSettings& s) { return double(s.shiftDistance); },
         [](AppSettings& s, double v) { s.shiftDistance = std::int16_t(Whole(v)); },
         [](ImageBuffer& b, const AppSettings&, RandomGenerator&, double v, double) {
             return ApplyChannelShift(b, Whole(v));
         }},
    }};
    return commands;
}

/// A one-value settings dialog of the Filters/Effects toolbar.
NumberDialogRequest ToolbarDialog(const char* title, const char* caption,
                                  std::array<double, 3> value, const char* help) {
    // Only the first caption and help are filled in; the other request fields keep the values the
    // request starts with.
    NumberDialogRequest request;
    request.title = title;
    request.captions = {caption, "", "", ""};
    request.value1 = value;
    request.captionHelp = {help, "", "", ""};
    return request;
}

/// A chosen colour, or nothing for a cancelled picker (or a value that is no colour).
std::optional<PackedColour> Chosen(const std::optional<std::int32_t>& colour) {
    // Only 0 ... 0xFFFFFF passes: an empty answer, -1 and 0x1000000 all give nothing.
    if (!colour || *colour < 0 || *colour > 0xFFFFFF) {
        return std::nullopt;
    }
    return *colour;
}

// Built from colorizeHue, colorizeSat and colorizeLum, in that order.
filters::ColorizeChannels ChannelsOf(const AppSettings& settings) {
    return {settings.colorizeHue, settings.colorizeSat, settings.colorizeLum};
}

}  // namespace

FilterCommands::FilterCommands(LightingDocument& document, Prompter& prompter,
                               WindowServices& window)
    : document_(document), prompter_(prompter), window_(window) {}

// Twelve, the size of the table.
int FilterCommands::DialogFilterCount() {
    return int(FilterDialogCommands().size());
}

// row must lie in 0 ... DialogFilterCount() - 1, because it indexes the table directly.
const char* FilterCommands::DialogFilterItem(int row) {
    return FilterDialogCommands()[std::size_t(row)].item;
}

// Common ending for every filter that ran: marks the image changed, shows the filter's notice and
// redraws in full.
void FilterCommands::Finish(const std::string& notice) {
    document_.NoteImageChanged();
    window_.ShowStatus(QString::fromStdString(notice), QString(), 1);
    window_.RedrawViewport(RedrawMode::Full());
}

// Example for the Gaussian blur row: a blurRadius of 120 opens the dialog at 120 within 50 ...
// 500. An answer of 600 is clamped to 500, the blur runs with 500 and blurRadius becomes 500.
void FilterCommands::RunDialogFilter(int row) {
    const FilterDialogCommand& command = FilterDialogCommands()[std::size_t(row)];
    NumberDialogRequest request;
    request.title = command.title;
    request.captions = {command.caption1, command.caption2 ? command.caption2 : "", "", ""};
    // The dialog starts from the setting as stored, which may lie outside the range.
    request.value1 = {command.current(document_.Settings()), command.minimum, command.maximum};
    request.value2 = command.value2;
    // Value 2 always takes whole numbers.
    request.decimals = {command.decimals, 0};
    request.captionHelp = {command.help, "", "", ""};
    const std::optional<NumberDialogAnswer> answer = prompter_.AskNumbers(request);
    // Cancelled: nothing runs and the setting is left unchanged.
    if (!answer) {
        return;
    }
    // The dialog limits its values; an answer from elsewhere is held to the same ranges.
    const double value1 = std::clamp(answer->value1, command.minimum, command.maximum);
    // Value 2 is clamped to the table's range, 0 ... 360 for the blur angle.
    const double value2 = std::clamp(answer->value2, command.value2[1], command.value2[2]);
    const std::string notice =
        command.apply(document_.Buffer(), document_.Settings(), document_.Random(), value1, value2);
    // The setting changes only after the filter has run; value 2 is never kept.
    command.keep(document_.Settings(), value1);
    Finish(notice);
}

void FilterCommands::EqualizeHistogram() {
    // An empty image gives no notice and no redraw.
    if (document_.Buffer().IsEmpty()) {
        return;
    }
    Finish(ApplyHistogramEqualize(document_.Buffer()));
}

// Runs on any image, with the colour from the negativeColour setting.
void FilterCommands::Negative() {
    Finish(ApplyNegative(document_.Buffer(), document_.Settings().negativeColour));
}

// Opens the picker from white, 0xFFFFFF, in the Spectrum palette. A cancelled pick changes
// nothing, and the chosen colour is stored in colorizeColour only after the filter has run.
void FilterCommands::Colorize() {
    const std::optional<PackedColour> colour =
        Chosen(prompter_.PickColour({0xFFFFFF, 150, "Spectrum"}));
    if (!colour) {
        return;
    }
    const std::string notice =
        ApplyColorize(document_.Buffer(), *colour, ChannelsOf(document_.Settings()));
    document_.Settings().colorizeColour = *colour;
    Finish(notice);
}

// Checks for an empty image before opening the picker. The picker starts from the last duotone
// colour in the Clear palette, and the new colour is kept.
void FilterCommands::Duotone() {
    if (document_.Buffer().IsEmpty()) {
        return;
    }
    const std::optional<PackedColour> colour =
        Chosen(prompter_.PickColour({document_.Settings().duotoneColour, 150, "Clear"}));
    if (!colour) {
        return;
    }
    const std::string notice = ApplyDuotone(document_.Buffer(), *colour);
    document_.Settings().duotoneColour = *colour;
    Finish(notice);
}

void FilterCommands::GeometricCorrection() {
    Finish(ApplyGeometricCorrection(document_.Buffer(), document_.Settings().completeSphere));
}

// button is the toolbar button's number. Returns true when the click was handled, even if its
// dialog was cancelled. Returns false for mouse buttons other than left and right, and for numbers
// without a case, such as 3 or 12.
bool FilterCommands::ToolbarFilter(int button, Qt::MouseButton mouseButton) {
    if (mouseButton != Qt::LeftButton && mouseButton != Qt::RightButton) {
        return false;
    }
    const bool left = mouseButton == Qt::LeftButton;
    switch (button) {
        case 1: {
            if (left) {
                // Left click: fixed strength 50, no dialog, and the setting is not changed.
                Finish(ApplyGaussianBlur(document_.Buffer(), 50));
                return true;
            }
            // Starts below its minimum: the dialog shows it at 50. The setting is not changed.
            const auto answer = prompter_.AskNumbers(
                ToolbarDialog("Gaussian blur", "Blur strength", {2, 50, 500},
                              "Control the strenght of the gaussian blur filter."));
            // The answer is clamped to 50 ... 500 before rounding.
            if (answer) {
                Finish(ApplyGaussianBlur(document_.Buffer(),
                                         Whole(std::clamp(answer->value1, 50.0, 500.0))));
            }
            return true;
        }
        case 2:
            // Strength 3; a left click blurs at 90 degrees, a right click at 0.
            Finish(ApplyDirectionalBlur(document_.Buffer(), 3, left ? 90.0 : 0.0));
            return true;
        case 4:
            // Gamma 1.35 on a left click, 0.85 on a right click.
            Finish(ApplyGamma(document_.Buffer(), left ? 1.35 : 0.85));
            return true;
        case 5:
            // Intensity +5 on a left click, -5 on a right click.
            Finish(ApplyIntensity(document_.Buffer(), left ? 5 : -5));
            return true;
        case 6:
            // Left stretches with a 1 percent limit and right equalizes; unlike EqualizeHistogram,
            // there is no empty-image check here.
            Finish(left ? ApplyHistogramStretch(document_.Buffer(), 1)
                        : ApplyHistogramEqualize(document_.Buffer()));
            return true;
        case 7: {
            // From here the last colour is the start and stays as it was.
            const auto colour = Chosen(
                prompter_.PickColour({document_.Settings().colorizeColour, 150, "Spectrum"}));
            if (colour) {
                Finish(
                    ApplyColorize(document_.Buffer(), *colour, ChannelsOf(document_.Settings())));
            }
            return true;
        }
        case 8: {
            // Both mouse buttons open the picker at the last duotone colour; the choice is not
            // stored back.
            const auto colour =
                Chosen(prompter_.PickColour({document_.Settings().duotoneColour, 150, "Clear"}));
            if (colour) {
                Finish(ApplyDuotone(document_.Buffer(), *colour));
            }
            return true;
        }
        case 9: {
            if (left) {
                // Left click: tile size 50 with no dialog.
                Finish(ApplyMosaic(document_.Buffer(), 50, document_.Settings().completeSphere));
                return true;
            }
            const auto answer = prompter_.AskNumbers(
                ToolbarDialog("Mosaic filter", "Tile size", {50, 2, 200},
                              "The length and width of the mosaic tiles in pixels."));
            if (answer) {
                Finish(ApplyMosaic(document_.Buffer(),
                                   Whole(std::clamp(answer->value1, 2.0, 200.0)),
                                   document_.Settings().completeSphere));
            }
            return true;
        }
        case 10: {
            // Both mouse buttons open the dialog; its start of 2 lies below the 10 ... 255 range,
            // as with the blur dialog.
            const auto answer = prompter_.AskNumbers(
                ToolbarDialog("Posterize filter", "Posterize levels", {2, 10, 255},
                              "Amount of colours to use in posterize reduction."));
            if (answer) {
                // The dialog leaves the screen before the long filter starts.
                window_.RunPendingEvents();
                // Clamped to 10 ... 255 before the 8-bit cast, so the value fits.
                const auto levels = std::uint8_t(Whole(std::clamp(answer->value1, 10.0, 255.0)));
                Finish(ApplyPosterize(document_.Buffer(), levels, document_.Random()));
            }
            return true;
        }
        // Either mouse button runs it, with completeSphere taken from the settings.
        case 11:
            Finish(
                ApplyGeometricCorrection(document_.Buffer(), document_.Settings().completeSphere));
            return true;
        // Numbers without a case, such as 3, are left to the caller.
        default:
            return false;
    }
}

}  // namespace hv
