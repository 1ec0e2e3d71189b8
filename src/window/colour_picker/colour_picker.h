#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "base/prompter.h"
#include "files/program_folder.h"

namespace hv {

/// Opens the colour picker over `owner`, modally, with the palettes of `folder`, and returns
/// the chosen packed colour, or nullopt when the user cancels. Failures inside the picker are
/// reported through `prompter` and never end it.
std::optional<std::int32_t> ShowColourPicker(const ColourPickRequest& request,
                                             const ProgramFolder& folder, Prompter& prompter,
                                             QWidget* owner = nullptr);

}  // namespace hv
