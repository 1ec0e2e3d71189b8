#pragma once

#include <filesystem>
#include <string>

namespace hv {

/// Where the program's own files are. Read-only assets ("Default.jpg", "Cursors", "Spectra",
/// "HVHelp.pdf") come from the asset folder; files the program writes (the settings file, the
/// solution undo levels, the scratch images, a rewritten default image or user palette) go to
/// the data folder. In a build tree or a portable copy both are the executable's folder.
///
/// Only ForExecutable looks at the machine (the file system and the environment); everything
/// else is plain path arithmetic, and tests hand the two folders in directly.
class ProgramFolder {
  public:
    /// What ForExecutable reads from the environment, passed in explicitly by tests.
    struct Environment {
        std::string xdgDataHome;  ///< $XDG_DATA_HOME, may be empty
        std::string home;         ///< $HOME, may be empty
    };

    ProgramFolder(std::filesystem::path assetFolder, std::filesystem::path dataFolder)
        : assetFolder_(std::move(assetFolder)), dataFolder_(std::move(dataFolder)) {}
    /// `programFolder`: the executable's own folder, when the data folder is another one (the
    /// program's folder cannot be written).
    ProgramFolder(std::filesystem::path assetFolder, std::filesystem::path dataFolder,
                  std::filesystem::path programFolder)
        : assetFolder_(std::move(assetFolder)),
          dataFolder_(std::move(dataFolder)),
          programFolder_(std::move(programFolder)) {}

    /// The folders for the program file `executable` (as the window system reports it):
    /// - assets: beside the executable when they are there, else "../share/halvane" relative to
    ///   it when that folder exists (an installed copy), else beside the executable;
    /// - data: beside the executable when that folder is writable, else the per-user folder
    ///   $XDG_DATA_HOME/halvane (~/.local/share/halvane), which is created if need be.
    static ProgramFolder ForExecutable(const std::filesystem::path& executable);
    /// ForExecutable with the environment given.
    static ProgramFolder ForExecutable(const std::filesystem::path& executable,
                                       const Environment& environment);
    /// The per-user data folder: $XDG_DATA_HOME/halvane when that variable holds an absolute
    /// path, else $HOME/.local/share/halvane; empty when neither is known.
    static std::filesystem::path UserDataFolder(const Environment& environment);

    const std::filesystem::path& AssetFolder() const { return assetFolder_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    // Written by the program.
    std::filesystem::path SettingsFile() const { return dataFolder_ / "HV_Settings.2pm"; }
    /// The settings file beside the program when the data folder is elsewhere (the program's
    /// folder is read-only): the starting settings of a user who has none of their own yet.
    /// Empty when the data folder is the program's folder.
    std::filesystem::path ProgramSettingsFile() const;
    std::filesystem::path SolutionUndoFolder() const { return dataFolder_ / "SolutionUndo"; }
    std::filesystem::path TempBufferFile() const { return dataFolder_ / "Temp_Buffer.bmp"; }
    std::filesystem::path TempViewportFile() const { return dataFolder_ / "Temp_Viewport.bmp"; }
    /// Where "Create default wrapper" writes the default image.
    std::filesystem::path DefaultImageTarget() const { return dataFolder_ / "Default.jpg"; }
    /// Where "Create palette" writes the user palette.
    std::filesystem::path UserPaletteTarget() const { return dataFolder_ / "Spectra" / "User.bmp"; }

    // Read by the program.
    /// The default image to load: the rewritten one when there is one, else the delivered one.
    std::filesystem::path DefaultImageFile() const;
    std::filesystem::path CursorsFolder() const { return assetFolder_ / "Cursors"; }
    std::filesystem::path SpectraFolder() const { return assetFolder_ / "Spectra"; }
    /// The palette bitmap `fileName` ("Spectrum.bmp" ... "User.bmp"): the user's own palette from
    /// the data folder when it has been written there, else the delivered one.
    std::filesystem::path PaletteFile(const std::string& fileName) const;
    std::filesystem::path ManualFile() const { return assetFolder_ / "HVHelp.pdf"; }

  private:
    std::filesystem::path assetFolder_;
    std::filesystem::path dataFolder_;
    std::filesystem::path programFolder_;  ///< empty: the data folder
};

}  // namespace hv
