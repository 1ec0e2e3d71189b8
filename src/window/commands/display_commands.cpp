/*
 * Each command flips one display flag in the document's toggles, shows a status message and then
 * asks for a full viewport redraw. The flag is flipped first, so the redraw paints the new state.
 * The grid, intensity and samples flags are independent.
 */
#include "window/commands/display_commands.h"

#include <QString>

#include "window/document/lighting_document.h"
#include "window/document/window_services.h"

namespace hv {

void DisplayCommands::ToggleGrid() {
    document_.Toggles().grid = !document_.Toggles().grid;
    window_.ShowStatus(QStringLiteral("Grid display toggled..."), QString(), 1);
    window_.RedrawViewport(RedrawMode::Full());
}

void DisplayCommands::ToggleIntensity() {
    document_.Toggles().intensity = !document_.Toggles().intensity;
    window_.ShowStatus(QStringLiteral("Lum-channel display toggled..."), QString(), 1);
    window_.RedrawViewport(RedrawMode::Full());
}

void DisplayCommands::ToggleSolution() {
    document_.Toggles().samples = !document_.Toggles().samples;
    window_.ShowStatus(QStringLiteral("Solution display toggled..."), QString(), 1);
    window_.RedrawViewport(RedrawMode::Full());
}

}  // namespace hv
