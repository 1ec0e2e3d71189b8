/*
 * Runs a modal ColourPicker over the owner with the request's start colour and palette, and with
 * its saturation position limited by LimitSaturationPosition.
 */
#include "window/colour_picker/colour_picker.h"

#include "colour/saturation_bar.h"
#include "window/colour_picker/colour_picker_window.h"

namespace hv {

std::optional<std::int32_t> ShowColourPicker(const ColourPickRequest& request,
                                             const ProgramFolder& folder, Prompter& prompter,
                                             QWidget* owner) {
    ColourPicker picker(folder, prompter, owner);
    const PackedColour chosen = picker.InitializeColourPicker(
        request.startColour, LimitSaturationPosition(request.saturationPosition), request.palette);
    // The picker returns kNoColour for a cancelled pick, so that value becomes nullopt.
    if (chosen == kNoColour) {
        return std::nullopt;
    }
    return chosen;
}

}  // namespace hv
