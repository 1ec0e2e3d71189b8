#pragma once

#include <filesystem>
#include <functional>

#include "base/prompter.h"
#include "core/solution_holder.h"
#include "files/lighting_file.h"
#include "files/lighting_file_reader.h"
#include "settings/app_settings.h"

namespace hv {

class ImageBuffer;

/// What the save and import commands work on. Nothing is owned: every reference must outlive the
/// call. The callbacks may be empty.
struct LightingDataContext {
    Prompter& prompter;
    AppSettings& settings;
    SolutionHolder& solution;
    ImageBuffer& image;
    StatusProgress progress;                 ///< the status line's detail and percentage
    std::function<void()> runPendingEvents;  ///< lets the window repaint after a dialog closes
    TimestampSource clock;                   ///< empty: the current local time
};

/// "Save solution": asks for a file name ("Save *.5am lighting data...", starting with
/// "HVSolution" in settings.saveFolder) and writes the current solution with the image's colours
/// (WriteLightingFile). A name without an extension gets ".5am" ("HVSolution" writes
/// "HVSolution.5am"); any other name is used as chosen. settings.saveFolder takes the chosen
/// file's folder whether or not the write succeeds. Cancelling the dialog writes nothing,
/// changes nothing and gives Cancelled; declining to overwrite gives Declined. Non-empty
/// `colours` (one per sample) are written in place of the image's colours.
LightingResult SaveLightingData(LightingDataContext& context,
                                std::span<const LightingColour> colours = {});

/// "Import solution": asks for a lighting data file ("Import existing lighting solution",
/// starting in `initialFolder` when that folder exists) and reads it (ReadLightingFile).
/// settings.importFolder takes the chosen file's folder whatever the read gives. Cancelling the
/// dialog changes nothing and gives Cancelled.
LightingResult ImportLightingData(const std::filesystem::path& initialFolder,
                                  LightingDataContext& context);

}  // namespace hv
