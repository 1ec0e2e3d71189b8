/*
 * Draws the colour picker's four pictures and reads its colours. Every step runs inside Reported,
 * which turns a thrown exception into a non-fatal report through the prompter and a false result,
 * so a failed drawing leaves the picker open. LoadField reads a palette file into the field, then
 * recomputes the hover, base and result colours and redraws everything.
 */
#include <QPalette>
#include <exception>
#include <new>

#include "display/render_primitives.h"

#include "colour/saturation_bar.h"
#include "window/colour_picker/colour_picker_palette_file.h"
#include "window/colour_picker/colour_picker_pictures.h"
#include "window/colour_picker/colour_picker_window.h"

namespace hv {
namespace {

constexpr const char* kErrorSource = "Halvane";
constexpr long kOutOfMemory = 7;
constexpr long kInvalidCall = 5;
constexpr PackedColour kBlack = 0;

}  // namespace

void ColourPicker::Report(const char* procedure, long number, const std::string& description) {
    ReportNonFatalError(prompter_, std::string("ColourPicker.") + procedure, number, kErrorSource,
                        description);
}

// bad_alloc is caught before std::exception, which it derives from, so that memory failures keep
// their own number.
bool ColourPicker::Reported(const char* procedure, const std::function<void()>& draw) {
    try {
        draw();
        return true;
    } catch (const std::bad_alloc&) {
        Report(procedure, kOutOfMemory, "Out of memory");
    } catch (const std::exception& failure) {
        Report(procedure, kInvalidCall, failure.what());
    }
    return false;
}

// True only when nothing threw and the end was reached. An unknown palette name keeps the current
// field but still recomputes and redraws. Each Draw call has its own Reported, so a failed draw is
// reported without making LoadField false.
bool ColourPicker::LoadField(std::string_view strPalette) {
    bool loaded = false;
    const bool ran = Reported("LoadField", [&] {
        if (const auto choice = FindPalette(strPalette)) {
            const auto file = folder_.PaletteFile(std::string(choice->fileName));
            // Pixels that the file does not cover keep the window's background colour.
            PaletteFileResult read =
                ReadPaletteFile(file, FromQRgb(palette().color(QPalette::Window).rgb()));
            if (!read.field) {
                // The field keeps what it showed and the colours stay as they were.
                Report("LoadField", read.errorNumber, read.errorDescription);
                return;
            }
            field_ = std::move(*read.field);
        }
        hoverColour_ = GetCurrentColour(ColourSource::Hover);
        baseColour_ = GetCurrentColour(ColourSource::Target);
        // Result after base: the bar colour is computed from baseColour_.
        resultColour_ = GetCurrentColour(ColourSource::Bar);
        DrawTarget();
        DrawPalette();
        DrawColours();
        DrawDetails();
        loaded = true;
    });
    return ran && loaded;
}

bool ColourPicker::DrawPalette() {
    return Reported("DrawPalette", [&] {
        satBar_->SetPicture(SaturationBarPicture(baseColour_, saturationPosition_));
    });
}

bool ColourPicker::DrawColours() {
    return Reported("DrawColours", [&] {
        picResult_->SetPicture(SwatchesPicture(baseColour_, resultColour_, baseSelected_));
    });
}

bool ColourPicker::DrawDetails() {
    return Reported("DrawDetails",
                    [&] { picDetail_->SetPicture(ChannelBarsPicture(hoverColour_)); });
}

bool ColourPicker::DrawTarget() {
    return Reported("DrawTarget",
                    [&] { bar_->SetPicture(PaletteFieldPicture(field_, targetPoint_)); });
}

PackedColour ColourPicker::GetCurrentColour(ColourSource source) {
    // The colours come from the palette itself rather than from the drawn field, so the ring
    // is never in the way, and the bar colour is computed rather than read back, so the bar's
    // last position (one column past the drawn bar) has its colour too.
    if (source == ColourSource::Bar) {
        return SaturationBarColour(baseColour_, saturationPosition_);
    }
    const FieldPoint point = source == ColourSource::Hover ? hoverPoint_ : targetPoint_;
    if (const auto colour = field_.ColourAt(point)) {
        return *colour;
    }
    // A point with no palette pixel is reported and read as black, so the caller carries on.
    Report(
        "GetCurrentColour", kInvalidCall,
        "No palette pixel at (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")");
    return kBlack;
}

}  // namespace hv
