/*
 * Moves the wrapper image between files and the image buffer: the import and export commands, the
 * start-up choice, the backup kept for the next run, and the palette and default-wrapper saves. A
 * load goes through LoadDomeImage into a separate buffer and only replaces the caller's image once
 * it has succeeded. A successful load then writes the backup, when the program has a data folder.
 * Restoring the backup refuses a symbolic link, as writing it does. The dialog commands read and
 * update the import and export folders in AppSettings, and reach the user only through the
 * Prompter.
 */
#include "files/image_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

#include "base/path_kind.h"
#include "core/sample.h"
#include "files/dome_image_load.h"
#include "files/folder_paths.h"
#include "files/radiance_backup.h"

namespace hv {
namespace fs = std::filesystem;

// Each entry is a label followed by its semicolon-joined patterns, every part closed by "|"; HDR
// and EXR appear only on the import side.
const char* const kImageImportFilter =
    "All Supported Images|*.jpg;*.jpeg;*.bmp;*.png;*.psd;*.tif;*.tiff;*.pcx;*.tga;*.hdr;*.exr|"
    "JPEG|*.jpg;*.jpeg|Bitmap|*.bmp|PONG|*.png|Photoshop|*.psd|Tagged Image File|*.tif;*.tiff|"
    "ZSoft PaintBrush|*.pcx|Truevision Targa|*.tga|Radiance HDR|*.hdr|OpenEXR|*.exr|";

// Lists exactly the six types ExportTypeOfName recognises, so any entry picked here saves in its
// own format.
const char* const kImageExportFilter =
    "Bitmap|*.bmp|JPEG|*.jpg|Truevision targa|*.tga|Network graphics|*.png|"
    "Tagged image file|*.tif|ZSoft paintbrush|*.pcx|";

namespace {

/// A buffer with the same pixels and no undo history: the scratch copy the savers resize.
ImageBuffer PixelCopy(const ImageBuffer& image) {
    // Undo levels go to 0 before Assign so the copy records no history, and progress events are
    // switched off for this scratch buffer.
    ImageBuffer copy;
    copy.SetUndoLevels(0);
    copy.SetFireProgressEvent(false);
    copy.Assign(image.Width(), image.Height(),
                std::vector<std::uint8_t>(image.Pixels().begin(), image.Pixels().end()), kNoUndo);
    return copy;
}

/// Puts `source`'s pixels into `image` with an emptied undo history, then restores the number
/// of undo levels.
void ReplaceWithoutHistory(ImageBuffer& image, const ImageBuffer& source, int undoLevels) {
    // Dropping the undo levels to 0 before Assign empties the old history; restoring them
    // afterwards lets later edits be undone, while the load itself cannot be.
    image.SetUndoLevels(0);
    image.Assign(source.Width(), source.Height(),
                 std::vector<std::uint8_t>(source.Pixels().begin(), source.Pixels().end()),
                 kNoUndo);
    image.SetUndoLevels(undoLevels);
}

Status EnsureParentFolder(const fs::path& file) {
    std::error_code error;
    // With an error code this overload does not throw, and a folder that already exists is no
    // error.
    fs::create_directories(file.parent_path(), error);
    if (error) {
        return Status::Error("Cannot create the folder \"" + file.parent_path().string() +
                             "\": " + error.message() + ".");
    }
    return Status::Ok();
}

}  // namespace

Status FitImageToDome(ImageBuffer& image, bool completeSphere) {
    return image.Resize(kDomeWidth, DomeHeight(completeSphere),
                        completeSphere ? ResizeMethod::CatmullRom : ResizeMethod::Sinc, kNoUndo);
}

std::string CleanedPixelsNotice(std::int64_t cleanedPixels) {
    // Zero or a negative count gives an empty string, meaning there is nothing to report.
    if (cleanedPixels <= 0) {
        return {};
    }
    // The singular is used for exactly 1 only, so 2 gives "2 pixels ...".
    return std::to_string(cleanedPixels) + (cleanedPixels == 1 ? " pixel" : " pixels") +
           " without a valid radiance (not a number, infinite or negative) counted as black";
}

std::string NegativeNoiseNotice(std::int64_t cleanedPixels, float deepestNegative) {
    if (cleanedPixels <= 0) {
        return {};
    }
    char deepest[32];
    // deepestNegative holds a size, so it is negated for display; %.2g keeps two significant
    // digits, e.g. 0.0032 prints as "-0.0032".
    std::snprintf(deepest, sizeof deepest, "%.2g", -double(deepestNegative));
    return std::to_string(cleanedPixels) + (cleanedPixels == 1 ? " pixel" : " pixels") +
           " slightly below 0 (down to " + deepest + ", compression noise) counted as black";
}

Status LoadImageFile(ImageBuffer& image, const fs::path& file, const AppSettings& settings,
                     const ProgramFolder& folder) {
    // Only the status is kept: the cleaned-pixel counts are dropped and no progress is reported.
    return LoadEnvironmentFile(image, file, settings, folder).status;
}

EnvironmentFileLoad LoadEnvironmentFile(ImageBuffer& image, const fs::path& file,
                                        const AppSettings& settings, const ProgramFolder& folder,
                                        const std::function<void(int percent)>& progress) {
    // The load builds its own buffer, so `image` is untouched until the status is known.
    DomeImageLoad loaded = LoadDomeImage(file, settings.completeSphere, progress);
    if (!loaded.status) {
        // On failure the caller's image, its undo history and the backup all stay as they were.
        return {loaded.status, 0};
    }
    ReplaceWithoutHistory(image, loaded.image, settings.undoLevels);
    // ReplaceWithoutHistory copies only the pixel bytes, so the radiance that came with the load
    // is carried over separately.
    image.SetRadiance(loaded.image.Radiance());
    // The backup is a convenience for the next start; a full disk must not undo the load. A
    // program that keeps no files (no data folder) keeps no backup either.
    if (!folder.DataFolder().empty()) {
        std::error_code error;
        // The absolute path is recorded as the source when it can be formed; otherwise the path as
        // given is recorded.
        const fs::path source = fs::absolute(file, error);
        (void)BackupImage(image, folder, error ? file.string() : source.string());
    }
    // The load's clamped pixels, reduced-while-reading flag and radiance status are not passed on.
    return {Status::Ok(), loaded.cleanedPixels, loaded.deepestNegative, loaded.negativeNoiseOnly};
}

std::optional<ImageFileType> ExportTypeOfName(const fs::path& file) {
    // Only the file name is inspected, so the ending of a folder name never decides the type.
    const std::string name = file.filename().string();
    // A name shorter than three characters, an empty one included, has no type.
    if (name.size() < 3) {
        return std::nullopt;
    }
    // Only the last three characters count: "sky.jpeg" ends in "PEG" and has no type, while
    // "skyjpg", with no dot, still maps to JPEG.
    std::string ending = name.substr(name.size() - 3);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (ending == "BMP")
        return ImageFileType::Bmp;
    if (ending == "JPG")
        return ImageFileType::Jpeg;
    if (ending == "TGA")
        return ImageFileType::Tga;
    if (ending == "PNG")
        return ImageFileType::Png;
    if (ending == "TIF")
        return ImageFileType::Tiff;
    if (ending == "PCX")
        return ImageFileType::Pcx;
    return std::nullopt;
}

ExportResult ExportImageFile(const ImageBuffer& image, const fs::path& file, Prompter& prompter) {
    // An empty buffer is refused before any file is written, and the written path stays empty.
    if (image.IsEmpty()) {
        return {Status::Error("There is no image to export."), {}};
    }
    if (const auto type = ExportTypeOfName(file)) {
        return {image.SaveToFile(file, *type), file};
    }
    // The fallback keeps the name as typed and appends the ending, e.g. "sky.jpeg" becomes
    // "sky.jpeg.bmp".
    fs::path bitmap = file;
    bitmap += ".bmp";
    Status status = image.SaveToFile(bitmap, ImageFileType::Bmp);
    // The user is told only when the bitmap was written; a failed write returns its error alone.
    if (status) {
        prompter.Tell(
            "No valid format could be extracted\r\nfrom the dialogbox...\r\n\r\nThe image has "
            "been saved as a bitmap.",
            "Sorry...", PromptIcon::None);
    }
    return {std::move(status), bitmap};
}

ImageImportResult ImportImage(ImageBuffer& image, AppSettings& settings,
                              const ProgramFolder& folder, Prompter& prompter,
                              const std::function<void()>& beforeLoad,
                              const std::function<void(int percent)>& progress) {
    FileDialogRequest request;
    request.title = "Open new environmental image";
    request.filter = kImageImportFilter;
    // A remembered folder that no longer exists is not offered, so the dialog chooses its own
    // starting place.
    if (IsExistingFolder(settings.importFolder)) {
        request.initialFolder = settings.importFolder;
    }
    const auto chosen = prompter.ChooseFileToOpen(request);
    if (!chosen) {
        // Cancel gives the default result: done false, an empty message and no file.
        return {};
    }
    // beforeLoad runs only once a file has been chosen.
    if (beforeLoad) {
        beforeLoad();
    }
    const EnvironmentFileLoad loaded =
        LoadEnvironmentFile(image, *chosen, settings, folder, progress);
    // The folder is remembered even when the load fails.
    settings.importFolder = FolderOfPath(*chosen).string();
    std::string note;
    if (loaded.status && loaded.negativeNoiseOnly) {
        // Lossy float compression leaves a few thousandths below 0 in many a sound map: a
        // message box at every import of such a file would teach the user to click it away.
        note = NegativeNoiseNotice(loaded.cleanedPixels, loaded.deepestNegative);
    } else if (loaded.status && loaded.cleanedPixels > 0) {
        // Rare (a damaged or oddly made HDR file), and worth knowing before lights are placed.
        prompter.Tell(CleanedPixelsNotice(loaded.cleanedPixels) + ".", "Import image",
                      PromptIcon::Information);
    }
    // The file is named only on success, so a failed import names none.
    return {{loaded.status.ok(), loaded.status.message()},
            loaded.status ? *chosen : fs::path(),
            std::move(note)};
}

CommandResult ExportImage(const ImageBuffer& image, AppSettings& settings, Prompter& prompter) {
    FileDialogRequest request;
    request.title = "Export current environmental image...";
    request.filter = kImageExportFilter;
    request.fileName = "HV_Environment";
    if (IsExistingFolder(settings.exportFolder)) {
        request.initialFolder = settings.exportFolder;
    }
    const auto chosen = prompter.ChooseFileToSave(request);
    if (!chosen) {
        return {};
    }
    const ExportResult result = ExportImageFile(image, *chosen, prompter);
    // On a failed write the export folder stays as it was.
    if (!result.status) {
        return {false, result.status.message()};
    }
    settings.exportFolder = FolderOfPath(*chosen).string();
    return {true, {}};
}

Status BackupImage(const ImageBuffer& image, const ProgramFolder& folder,
                   const std::string& sourceFile) {
    // An empty buffer writes nothing at all, neither the BMP nor the radiance.
    if (image.IsEmpty()) {
        return Status::Error("There is no image to keep.");
    }
    const fs::path file = folder.TempBufferFile();
    // The program's own file, replaced at every import and quit: never through a link that may
    // lead outside its folder.
    if (const std::string refusal = SymbolicLinkRefusal(file, "The backup image");
        !refusal.empty()) {
        return Status::Error(refusal + kNotThroughLinks);
    }
    if (Status status = EnsureParentFolder(file); !status) {
        return status;
    }
    Status saved = image.SaveToFile(file, ImageFileType::Bmp, 32);
    if (saved) {
        // The radiance goes beside it; the 8-bit backup alone still serves the next start.
        (void)BackupRadiance(image, folder, sourceFile);
    }
    // Only the BMP's status is returned, so a failed radiance backup still gives Ok.
    return saved;
}

Status RestoreImage(ImageBuffer& image, const ProgramFolder& folder, std::string* sourceFile) {
    if (const std::string refusal =
            SymbolicLinkRefusal(folder.TempBufferFile(), "The backup image");
        !refusal.empty()) {
        return Status::Error(refusal + kNotThroughLinks);
    }
    // Reading with kNoUndo adds no undo level for the restore.
    Status status = image.LoadFromFile(folder.TempBufferFile(), kNoUndo);
    if (status) {
        // The radiance and source are restored only when the BMP loaded; on failure *sourceFile is
        // left unchanged.
        const std::string source = RestoreRadiance(image, folder);
        if (sourceFile != nullptr) {
            *sourceFile = source;
        }
    }
    return status;
}

bool LoadStartupImage(ImageBuffer& image, AppSettings& settings, const ProgramFolder& folder,
                      const StartupImageSteps& steps, Prompter& prompter) {
    Status status;
    switch (settings.autoloadOption) {
        case 0: {
            std::string sourceFile;
            status = RestoreImage(image, folder, &sourceFile);
            // The backup may be of the other dome, or any picture put in its place: like every
            // way in from a file, it is fitted to the dome.
            if (status && (image.Width() != kDomeWidth ||
                           image.Height() != DomeHeight(settings.completeSphere))) {
                // Only a size mismatch triggers a resize, so a backup of the current dome keeps
                // its pixels exactly as read.
                status = FitImageToDome(image, settings.completeSphere);
            }
            // backupRestored runs only when the restore and any fit both succeeded.
            if (status && steps.backupRestored) {
                steps.backupRestored(sourceFile);
            }
            break;
        }
        case 1:
            // A missing paste step counts as no clipboard image.
            if (!steps.pasteImage || !steps.pasteImage()) {
                status = Status::Error("No image data could be found on the clipboard.");
            }
            break;
        case 2:
            // The default image loads like an import: fitted, its history emptied and backed up.
            status = LoadImageFile(image, folder.DefaultImageFile(), settings, folder);
            break;
        case 3:
            // decorate is true here and false for the import option below.
            if (steps.drawPlaceholder) {
                steps.drawPlaceholder(true);
            }
            break;
        default:
            if (steps.drawPlaceholder) {
                steps.drawPlaceholder(false);
            }
            if (steps.importImage) {
                // importImage's result is ignored, so a cancelled or failed import still returns
                // true.
                steps.importImage();
            }
            break;
    }
    if (!status) {
        ReportNonFatalError(prompter, "Display.LoadStartupImage", 53, "Halvane", status.message());
        return false;
    }
    return true;
}

CommandResult SaveImageAs(const ImageBuffer& image, SavedImageKind kind,
                          const ProgramFolder& folder, Prompter& prompter) {
    // Any kind other than UserPalette is treated as the default wrapper.
    const bool palette = kind == SavedImageKind::UserPalette;
    const PromptAnswer answer =
        prompter.Ask(std::string("Are you sure you want to overwrite\r\n") +
                         (palette ? "the current user palette?" : "the current default palette?"),
                     "Warning", PromptButtons::YesNo, PromptIcon::Question);
    // Any answer but Yes cancels with done false and no message, before the buffer is even
    // checked.
    if (answer != PromptAnswer::Yes) {
        return {};
    }
    if (image.IsEmpty()) {
        return {false, "There is no image to save."};
    }
    // Resizing a copy leaves the caller's image and its undo history untouched.
    ImageBuffer scaled = PixelCopy(image);
    const Status resized =
        palette ? scaled.Resize(316, 69, ResizeMethod::Lanczos3, kNoUndo)
                : scaled.Resize(kDomeWidth, kFullDomeHeight, ResizeMethod::Lanczos3, kNoUndo);
    if (!resized) {
        return {false, resized.message()};
    }
    const fs::path target = palette ? folder.UserPaletteTarget() : folder.DefaultImageTarget();
    if (Status status = EnsureParentFolder(target); !status) {
        return {false, status.message()};
    }
    const Status saved =
        scaled.SaveToFile(target, palette ? ImageFileType::Bmp : ImageFileType::Jpeg);
    return {saved.ok(), saved.message()};
}

}  // namespace hv
