#include "files/lighting_data_commands.h"

#include "files/folder_paths.h"
#include "imaging/image_buffer.h"

namespace hv {

LightingResult SaveLightingData(LightingDataContext& context,
                                std::span<const LightingColour> colours) {
    FileDialogRequest request;
    request.title = "Save *.5am lighting data...";
    request.filter = "Lighting data|*.5am|";
    request.fileName = "HVSolution";
    request.initialFolder = context.settings.saveFolder;
    std::optional<std::filesystem::path> chosen = context.prompter.ChooseFileToSave(request);
    if (!chosen) {
        return LightingResult::Cancelled("No file name was chosen.");
    }
    // A name typed without an extension gets the file type's own, so that the import dialog,
    // which lists "*.5am", shows the file; a name with any other extension is kept as typed.
    if (!chosen->filename().has_extension()) {
        *chosen += ".5am";
    }
    const std::filesystem::path folder = FolderOfPath(*chosen);
    LightingResult result = WriteLightingFile(
        folder, chosen->filename().string(), context.solution.View(), context.image,
        context.settings.version, context.prompter, context.clock, colours);
    context.settings.saveFolder = folder.string();
    return result;
}

LightingResult ImportLightingData(const std::filesystem::path& initialFolder,
                                  LightingDataContext& context) {
    FileDialogRequest request;
    request.title = "Import existing lighting solution";
    request.filter = "Halvane lighting data|*.5am";
    if (IsExistingFolder(initialFolder)) {
        request.initialFolder = initialFolder;
    }
    const std::optional<std::filesystem::path> chosen = context.prompter.ChooseFileToOpen(request);
    if (!chosen) {
        return LightingResult::Cancelled("No file was chosen.");
    }
    if (context.runPendingEvents) {
        // The dialog leaves the screen before the file is read.
        context.runPendingEvents();
    }
    LightingResult result = ReadLightingFile(*chosen, context.image, context.solution,
                                             context.prompter, context.progress);
    context.settings.importFolder = FolderOfPath(*chosen).string();
    return result;
}

}  // namespace hv
