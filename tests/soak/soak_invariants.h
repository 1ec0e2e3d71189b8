#pragma once

#include <filesystem>
#include <vector>

#include "folder_snapshot.h"
#include "soak_commands.h"

namespace hv::soak {

/// The files the soak must never change, as they were before the first step: the test data
/// (which the soak opens), the program's delivered assets, and the per-user and temporary
/// folders the process was given (which must stay empty: the window writes only to its
/// program folder and to the files chosen in its dialogs).
struct FileBaseline {
    std::filesystem::path testData;
    std::filesystem::path assets;
    std::filesystem::path home;
    std::filesystem::path temporary;
    FolderSnapshot testDataStamps;
    FolderSnapshot assetStamps;
    FolderSnapshot testDataHashes;
    FolderSnapshot assetHashes;
};

FileBaseline TakeFileBaseline(std::filesystem::path testData, std::filesystem::path assets,
                              std::filesystem::path home, std::filesystem::path temporary);

/// The invariants of the window after a command:
/// - "image-size": the wrapper image is 600 x 300 in a full dome, 600 x 150 in a half dome;
/// - "viewport-size": the viewport shows the image at that size;
/// - "samples-inside": every sample lies inside the image (finite, 0 <= x <= width - 1,
///   0 <= y <= height - 1), and there are at most 32767;
/// - "menu-count": the solution-info item shows the number of samples ("no solution" without);
/// - "undo-store": the folder holds level files only, numbered 0 alone or 1 ... N, the current
///   level among them and readable; image undo keeps no more levels than the setting allows;
/// - "mode": the image buffer's own view is over the viewport only in crop selection or inspect
///   mode, and outside them every control is enabled again.
std::vector<Violation> CheckWindow(MainWindow& window);

/// After the shutdown sequence: "undo-store" when a level file is left in `undoFolder`.
std::vector<Violation> CheckUndoFolderEmpty(const std::filesystem::path& undoFolder);

/// "foreign-files": the test data and the assets are as they were, the per-user and temporary
/// folders empty, and in the soak's own output folders only the files handed to this step's
/// save dialogs changed. `hashContent` compares every byte of the protected files (slower).
std::vector<Violation> CheckFiles(const FileBaseline& baseline, const FolderSnapshot& ownBefore,
                                  const FolderSnapshot& ownAfter,
                                  const std::vector<std::filesystem::path>& saveTargets,
                                  const std::filesystem::path& ownFolder, bool hashContent);

}  // namespace hv::soak
