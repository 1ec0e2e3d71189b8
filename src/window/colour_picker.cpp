/*
 * Defines ShowColourPicker with a body that ignores all four arguments and returns nullopt on
 * every call.
 */
#include "window/colour_picker.h"

namespace hv {

std::optional<std::int32_t> ShowColourPicker(const ColourPickRequest& request,
                                             const ProgramFolder& folder, Prompter& prompter,
                                             QWidget* owner) {
    (void)request;
    (void)folder;
    (void)prompter;
    (void)owner;
    return std::nullopt;
}

}  // namespace hv
