#pragma once

#include <QWidget>
#include <optional>

#include "base/prompter.h"

namespace hv {

/// Opens the numeric settings dialog over `owner`, modally, and returns what the user chose:
/// both values limited to their ranges and rounded to their decimals, and the colours as passed
/// in; nullopt when the user cancels or closes the window.
std::optional<NumberDialogAnswer> ShowSettingsDialog(const NumberDialogRequest& request,
                                                     QWidget* owner = nullptr);

}  // namespace hv
