#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/prompter.h"
#include "base/status.h"
#include "files/program_folder.h"
#include "imaging/image_buffer.h"
#include "settings/app_settings.h"

namespace hv {

/// The open filter of the image import dialog: only the formats the image buffer reads.
extern const char* const kImageImportFilter;
/// The save filter of the image export dialog.
extern const char* const kImageExportFilter;

/// Brings `image` to the dome size, 600 x 300 (full dome, Catmull-Rom) or 600 x 150 (half dome,
/// sinc), stretching it whatever its proportions, without an undo level.
Status FitImageToDome(ImageBuffer& image, bool completeSphere);

/// Loads an image file as the new wrapper image: read into a separate buffer, fitted to the dome,
/// then put in place with the image undo history emptied (a load cannot be undone), and written
/// to the backup file "Temp_Buffer.bmp" of `folder` (not when `folder` has no data folder: the
/// batch command keeps no files). On failure the wrapper image and its undo
/// history stay exactly as they were and the message says why (unreadable, unknown format,
/// damaged, too large).
Status LoadImageFile(ImageBuffer& image, const std::filesystem::path& file,
                     const AppSettings& settings, const ProgramFolder& folder);

/// LoadImageFile that also hands out how many of the file's pixels held NaN, infinite or
/// negative values (counted as 0 in the radiance, dome_image_load.h). `progress` (may be empty)
/// hears the percent of the file read.
struct EnvironmentFileLoad {
    Status status;
    std::int64_t cleanedPixels = 0;
    float deepestNegative = 0.0f;    ///< the most negative value's size
    bool negativeNoiseOnly = false;  ///< the cleaned pixels were compression noise alone
};
/// "12 pixels without a valid radiance (...) counted as black"; empty for 0.
std::string CleanedPixelsNotice(std::int64_t cleanedPixels);
/// The note for cleaned pixels that were compression noise alone (IsNegativeNoise):
/// "1188 pixels slightly below 0 (down to -0.0032, compression noise) counted as black".
std::string NegativeNoiseNotice(std::int64_t cleanedPixels, float deepestNegative);
EnvironmentFileLoad LoadEnvironmentFile(ImageBuffer& image, const std::filesystem::path& file,
                                        const AppSettings& settings, const ProgramFolder& folder,
                                        const std::function<void(int percent)>& progress = {});

/// The file type chosen by the last three characters of a file name, upper-cased: BMP, JPG, TGA,
/// PNG, TIF, PCX; nullopt for anything else ("sky", "sky.jpeg", "sky.tiff").
std::optional<ImageFileType> ExportTypeOfName(const std::filesystem::path& file);

/// Writes the wrapper image under `file` in the format its ending names. Any other ending saves
/// it as BMP under the name with ".bmp" appended and then says so ("Sorry..."). Returns the path
/// actually written, or the error.
struct ExportResult {
    Status status;
    std::filesystem::path written;
};
ExportResult ExportImageFile(const ImageBuffer& image, const std::filesystem::path& file,
                             Prompter& prompter);

/// The import command: the open dialog ("Open new environmental image", starting in
/// settings.importFolder when it exists), then LoadImageFile; remembers the chosen folder in
/// settings.importFolder. Cancel returns false without a message; a failed load returns the
/// error. An image whose radiance held invalid values says how many pixels (an information box
/// "Import image"). `beforeLoad` runs after the dialog closes, before the load (the window lets
/// the screen catch up there); `progress` hears the percent of the load (LoadDomeImage).
struct CommandResult {
    bool done = false;    ///< true when the command did its work
    std::string message;  ///< why it failed; empty on success or cancel
};
/// The import command's result also names the file it loaded (empty when it loaded none), for
/// what records where the picture came from.
struct ImageImportResult : CommandResult {
    std::filesystem::path file;
    /// A note for the status line beside the import's notice: the compression noise counted as
    /// black (NegativeNoiseNotice); empty when there is none. Invalid values beyond noise are
    /// told in a message box instead.
    std::string note;
};
ImageImportResult ImportImage(ImageBuffer& image, AppSettings& settings,
                              const ProgramFolder& folder, Prompter& prompter,
                              const std::function<void()>& beforeLoad = {},
                              const std::function<void(int percent)>& progress = {});

/// The export command: the save dialog ("Export current environmental image...", name
/// "HV_Environment", starting in settings.exportFolder when it exists), then ExportImageFile;
/// remembers the chosen folder in settings.exportFolder when the write succeeded.
CommandResult ExportImage(const ImageBuffer& image, AppSettings& settings, Prompter& prompter);

/// Writes the wrapper image to the backup file, 32-bit BMP, and its radiance beside it
/// (radiance_backup.h); false with nothing written when the buffer is empty, or when the backup
/// file is a symbolic link (SymbolicLinkRefusal: never written or read through).
/// `sourceFile` (may be empty) is the file the picture came from, kept with the radiance.
Status BackupImage(const ImageBuffer& image, const ProgramFolder& folder,
                   const std::string& sourceFile = {});
/// Loads the backup file into the buffer without an undo level, with the radiance kept beside
/// it (or, without a matching one, the pixels decoded from sRGB). A backup file that is a
/// symbolic link is refused with the reason. `sourceFile` (may be null) hears the file the
/// picture came from as the backup recorded it (empty for none, or without a matching radiance
/// backup).
Status RestoreImage(ImageBuffer& image, const ProgramFolder& folder,
                    std::string* sourceFile = nullptr);

/// What the start-up image choice needs from the window.
struct StartupImageSteps {
    std::function<bool()> pasteImage;                    ///< option 1: the clipboard's image
    std::function<void(bool decorate)> drawPlaceholder;  ///< options 3 and 4: placeholder, captured
    std::function<bool()> importImage;                   ///< option 4: the import dialog
    /// Option 0, after the backup was restored: the file its picture came from (empty for
    /// none), for the rigs' map record.
    std::function<void(const std::string& sourceFile)> backupRestored;
};

/// Sets up the wrapper image at start-up by settings.autoloadOption: 0 the backup image of the
/// last run (fitted to the dome when its size is not the dome's), 1 the clipboard, 2 the default
/// image, 3 the placeholder, 4 (and anything else) the placeholder and then the import dialog. A
/// failure is reported as a non-fatal error for "Display.LoadStartupImage" and returns false;
/// start-up goes on with what the buffer holds.
bool LoadStartupImage(ImageBuffer& image, AppSettings& settings, const ProgramFolder& folder,
                      const StartupImageSteps& steps, Prompter& prompter);

/// "Create palette" and "Create default wrapper": after the user confirms, writes the wrapper
/// image scaled (Lanczos-3) to 316 x 69 as the user palette (BMP) or to 600 x 300 as the default
/// image (JPEG). The wrapper image itself is not changed. `done` is false when the user declines.
enum class SavedImageKind { UserPalette, DefaultWrapper };
CommandResult SaveImageAs(const ImageBuffer& image, SavedImageKind kind,
                          const ProgramFolder& folder, Prompter& prompter);

}  // namespace hv
