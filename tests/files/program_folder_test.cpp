/*
 * Tests ProgramFolder, which splits the program's files between an asset folder for delivered
 * files and a data folder for the files it writes, and also tests the FolderPaths helpers. Real
 * folder trees under TempFolder check how ForExecutable picks those folders from the executable's
 * location, symbolic links, write permission and the per-user environment. Further tests check how
 * rewritten files in the data folder take precedence over delivered ones.
 */
#include "files/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/folder_paths.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteWholeFile;

// The constructor takes the asset folder first and the data folder second. Written targets are
// fixed names under the data folder; cursors, spectra and the manual are fixed names under the
// asset folder.
TEST(ProgramFolderTest, WrittenFilesGoToTheDataFolderAndAssetsComeFromTheAssetFolder) {
    const ProgramFolder folder("/opt/hv/share", "/home/ann/.local/share/halvane");
    const fs::path data = "/home/ann/.local/share/halvane";
    const fs::path assets = "/opt/hv/share";
    EXPECT_EQ(folder.SettingsFile(), data / "HV_Settings.2pm");
    EXPECT_EQ(folder.SolutionUndoFolder(), data / "SolutionUndo");
    EXPECT_EQ(folder.TempBufferFile(), data / "Temp_Buffer.bmp");
    EXPECT_EQ(folder.TempViewportFile(), data / "Temp_Viewport.bmp");
    EXPECT_EQ(folder.DefaultImageTarget(), data / "Default.jpg");
    EXPECT_EQ(folder.UserPaletteTarget(), data / "Spectra" / "User.bmp");
    EXPECT_EQ(folder.CursorsFolder(), assets / "Cursors");
    EXPECT_EQ(folder.SpectraFolder(), assets / "Spectra");
    EXPECT_EQ(folder.ManualFile(), assets / "HVHelp.pdf");
}

// DefaultImageFile and PaletteFile look in the data folder first and fall back to the asset
// folder, file by file. Writing User.bmp in the data folder still leaves Grey.bmp coming from the
// assets.
TEST(ProgramFolderTest, RewrittenDefaultImageAndUserPaletteWinOverTheDeliveredOnes) {
    TempFolder assets;
    TempFolder data;
    const ProgramFolder folder(assets.path(), data.path());
    EXPECT_EQ(folder.DefaultImageFile(), assets / "Default.jpg");
    EXPECT_EQ(folder.PaletteFile("User.bmp"), assets.path() / "Spectra" / "User.bmp");

    WriteWholeFile(data / "Default.jpg", "jpeg");
    fs::create_directories(data.path() / "Spectra");
    WriteWholeFile(data.path() / "Spectra" / "User.bmp", "bmp");
    EXPECT_EQ(folder.DefaultImageFile(), data / "Default.jpg");
    EXPECT_EQ(folder.PaletteFile("User.bmp"), data.path() / "Spectra" / "User.bmp");
    EXPECT_EQ(folder.PaletteFile("Grey.bmp"), assets.path() / "Spectra" / "Grey.bmp");
}

// With a Cursors folder beside the executable, both folders resolve to the canonical bin folder,
// even though share/halvane exists one level up.
TEST(ProgramFolderTest, BuildTreeKeepsEverythingBesideTheExecutable) {
    TempFolder root;
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin / "Cursors");
    // An installed-looking share folder must not win over assets beside the program.
    fs::create_directories(root.path() / "share" / "halvane");
    const ProgramFolder folder = ProgramFolder::ForExecutable(bin / "HV2", {});
    EXPECT_EQ(folder.AssetFolder(), fs::canonical(bin));
    EXPECT_EQ(folder.DataFolder(), fs::canonical(bin));
    // The writability probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(bin), fs::directory_iterator()), 1);
}

// With nothing beside the executable but share/halvane one level up, assets come from there.
TEST(ProgramFolderTest, InstalledCopyReadsAssetsFromShareHalvane) {
    TempFolder root;
    fs::create_directories(root.path() / "bin");
    fs::create_directories(root.path() / "share" / "halvane" / "Spectra");
    const ProgramFolder folder = ProgramFolder::ForExecutable(root.path() / "bin" / "HV2", {});
    EXPECT_EQ(folder.AssetFolder(), fs::canonical(root.path() / "share" / "halvane"));
}

// The executable is reached through a link, and the asset folder is the link target's canonical
// folder, where Default.jpg lies.
TEST(ProgramFolderTest, SymbolicLinkLeadsToTheRealProgramFolder) {
    TempFolder real;
    TempFolder links;
    WriteWholeFile(real / "HV2", "program");
    WriteWholeFile(real / "Default.jpg", "jpeg");
    fs::create_symlink(real / "HV2", links / "HV2");
    const ProgramFolder folder = ProgramFolder::ForExecutable(links / "HV2", {});
    EXPECT_EQ(folder.AssetFolder(), fs::canonical(real.path()));
}

// Makes bin read-only, then probes with a real write, because root can write anyway. In that case
// permissions are restored and the test is skipped.
TEST(ProgramFolderTest, ReadOnlyProgramFolderWritesToThePerUserFolder) {
    TempFolder root;
    TempFolder home;
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    const bool stillWritable = static_cast<bool>(std::ofstream(bin / "probe"));
    if (stillWritable) {
        fs::permissions(bin, fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not stop this user (root) from writing";
    }
    const ProgramFolder folder =
        ProgramFolder::ForExecutable(bin / "HV2", {"", home.path().string()});
    // Write permission comes back right after ForExecutable, the only call that needs bin
    // read-only.
    fs::permissions(bin, fs::perms::owner_all);
    EXPECT_EQ(folder.DataFolder(), home.path() / ".local" / "share" / "halvane");
    EXPECT_TRUE(fs::is_directory(folder.DataFolder()));
}

// An absolute data-home path wins, and a relative one is ignored like an empty one, falling back
// to home/.local/share. With both empty the result is an empty path.
TEST(ProgramFolderTest, PerUserFolderFollowsXdgDataHomeThenHome) {
    const struct {
        ProgramFolder::Environment environment;
        fs::path expected;
    } cases[] = {
        {{"/data/ann", "/home/ann"}, "/data/ann/halvane"},
        {{"relative/data", "/home/ann"}, "/home/ann/.local/share/halvane"},
        {{"", "/home/ann"}, "/home/ann/.local/share/halvane"},
        {{"", ""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgramFolder::UserDataFolder(c.environment), c.expected)
            << c.environment.xdgDataHome << " | " << c.environment.home;
    }
}

// FolderOfPath drops the last component: a file at the root gives /, and a bare name gives an
// empty path.
TEST(FolderPathsTest, FolderOfPathIsThePartBeforeTheLastSeparator) {
    const struct {
        fs::path path;
        fs::path folder;
    } cases[] = {
        {"/home/ann/sky.jpg", "/home/ann"},
        {"/home/ann/lights/HVSolution", "/home/ann/lights"},
        {"/sky.jpg", "/"},
        {"sky.jpg", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    }
}

// Only an existing directory counts; a regular file, a missing path and the empty path all give
// false.
TEST(FolderPathsTest, OnlyExistingFoldersAreFolders) {
    TempFolder folder;
    WriteWholeFile(folder / "file.txt", "x");
    EXPECT_TRUE(IsExistingFolder(folder.path()));
    EXPECT_FALSE(IsExistingFolder(folder / "file.txt"));
    EXPECT_FALSE(IsExistingFolder(folder / "missing"));
    EXPECT_FALSE(IsExistingFolder(""));
}

}  // namespace
}  // namespace hv
