/*
 * Checks where start-up settings come from and where they go, using a temporary tree with a
 * "program" folder and a per-user "user" folder. Each test writes files with SaveSettings or the
 * backup functions, then calls the loader or saver and checks the resulting values, the files on
 * disk and the messages the ScriptedPrompter recorded. Settings found in the program folder seed
 * the user's own file on the first start, and after that the user's file alone is read. Symbolic
 * links in the data folder are refused whether the file is being read or written.
 */
#include "files/startup_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/image_files.h"
#include "files/radiance_backup.h"
#include "imaging/image_buffer.h"
#include "scripted_prompter.h"
#include "settings/settings_file.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::ScriptedPrompter;
using testing::TempFolder;

/// The program's folder cannot be written, so the data folder is the per-user one.
class StartupSettingsTest : public ::testing::Test {
  protected:
    // Creates the two folders that the members below point at; the tests save into program before
    // any load runs.
    StartupSettingsTest() {
        fs::create_directory(program);
        fs::create_directory(user);
    }

    // Declared first so it is built before program and user, which are initialised from it,
    // because members are initialised in declaration order.
    TempFolder temp;
    fs::path program = temp / "program";
    fs::path user = temp / "user";
    // The second path, the data folder, differs from the program folder, so ProgramSettingsFile
    // names the file in program (see AWritableProgramFolderKeepsItsOwnFile).
    ProgramFolder folder{program, user / "halvane", program};
    // Records every message shown, so tests can count them and read their text and icon.
    ScriptedPrompter prompter;
};

TEST_F(StartupSettingsTest, ProgramFolderSettingsStartTheUsersOwnAndAreTakenOverOnce) {
    AppSettings shipped;
    shipped.gridSize = 17;
    shipped.completeSphere = false;
    ASSERT_TRUE(SaveSettings(shipped, program / "HV_Settings.2pm", '.').ok());
    // Kept so that later checks can prove the shipped file is never rewritten, neither by the load
    // nor by the later save.
    const std::string shippedText = ReadWholeFile(program / "HV_Settings.2pm");

    AppSettings settings;
    SetProgramInfo(settings, user);
    // The user has no file yet, so gridSize 17 and completeSphere false come from the program
    // folder's file.
    EXPECT_TRUE(LoadStartupSettings(settings, folder, prompter));
    EXPECT_EQ(settings.gridSize, 17);
    EXPECT_FALSE(settings.completeSphere);
    ASSERT_TRUE(fs::exists(folder.SettingsFile())) << "the user's own file is made at once";
    EXPECT_EQ(ReadWholeFile(program / "HV_Settings.2pm"), shippedText);
    // Exactly one message: it names the newly made user file and carries the Information icon.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find(folder.SettingsFile().string()), std::string::npos)
        << prompter.shown()[0].text;
    EXPECT_EQ(prompter.shown()[0].icon, PromptIcon::Information);

    // Saved to the user's file; the next start reads it and says nothing.
    settings.gridSize = 23;
    // Saves to the user's file; the shipped file still holds 17.
    ASSERT_TRUE(SaveSettings(settings, folder.SettingsFile(), '.').ok());
    AppSettings next;
    SetProgramInfo(next, user);
    ScriptedPrompter again;
    // A fresh prompter shows that the second start is silent, and 23 proves the user's file won
    // over the shipped one.
    EXPECT_TRUE(LoadStartupSettings(next, folder, again));
    EXPECT_EQ(next.gridSize, 23);
    EXPECT_TRUE(again.shown().empty());
    EXPECT_EQ(ReadWholeFile(program / "HV_Settings.2pm"), shippedText);
}

// With no file anywhere, the 99 set beforehand is replaced by the default 40, and the user's file
// is still created.
TEST_F(StartupSettingsTest, WithoutAProgramFolderFileTheDefaultsStartSilently) {
    AppSettings settings;
    settings.gridSize = 99;
    SetProgramInfo(settings, user);
    EXPECT_TRUE(LoadStartupSettings(settings, folder, prompter));
    EXPECT_EQ(settings.gridSize, 40);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(fs::exists(folder.SettingsFile()));
    EXPECT_FALSE(fs::exists(program / "HV_Settings.2pm"));
}

// When the data folder is the program folder (in both the three- and two-argument forms), there is
// no separate shipped file, so the path is empty.
TEST_F(StartupSettingsTest, AWritableProgramFolderKeepsItsOwnFile) {
    const ProgramFolder beside(program, program, program);
    EXPECT_TRUE(beside.ProgramSettingsFile().empty());
    EXPECT_TRUE(ProgramFolder(program, program).ProgramSettingsFile().empty());
    EXPECT_EQ(folder.ProgramSettingsFile(), program / "HV_Settings.2pm");
}

// The program's own files in its data folder (the two settings files, the backup image and its
// radiance), read at start-up and replaced without asking, are used only when they are no
// symbolic links: a link may lead anywhere, and a save through it would change a file outside
// the program's folder. Each is refused with the reason, and the file it leads to stays as it
// was; so does the link.
TEST(ProgramFilesTest, SymbolicLinksInTheDataFolderAreNeitherReadNorWrittenThrough) {
    TempFolder temp;
    // Here the program folder is also the data folder, so every file below lives in one place.
    const ProgramFolder folder{temp / "program", temp / "program"};
    fs::create_directory(temp / "program");
    const fs::path radianceFile = temp / "program" / std::string(kRadianceSettingsFileName);
    ImageBuffer image = ImageBuffer::Filled(600, 300, 10, 20, 30);
    // Gives the image radiance data taken from its pixels for the Temp_Buffer.exr case.
    image.SetRadianceFromPixels();
    // Each case pairs a trace name, the file a link will replace, and a call that runs the read or
    // the save.
    const struct {
        const char* name;
        fs::path file;
        std::function<std::string()> use;  ///< the refusal's text
    } cases[] = {
        {"HV_Settings.2pm read at start-up", folder.SettingsFile(),
         [&] {
             AppSettings settings;
             settings.gridSize = 99;
             ScriptedPrompter prompter;
             // A refused read returns false and leaves the defaults; the 99 set above must be
             // overwritten by them.
             EXPECT_FALSE(LoadStartupSettings(settings, folder, prompter));
             AppSettings defaults;
             (void)LoadDefaultSettings(defaults, false, {});
             EXPECT_EQ(settings.gridSize, defaults.gridSize) << "the defaults";
             // Returns an empty string unless exactly one message was shown, which then fails both
             // find checks below.
             return prompter.shown().size() == 1 ? prompter.shown()[0].text : "";
         }},
        {"HV_Settings.2pm saved", folder.SettingsFile(),
         [&] { return SaveProgramSettings(AppSettings{}, folder).message(); }},
        {"HV_Radiance.2pm read", radianceFile,
         [&] {
             RadianceSettings settings;
             settings.lightCount = 7;
             ScriptedPrompter prompter;
             EXPECT_FALSE(LoadProgramRadianceSettings(settings, radianceFile, prompter));
             // The 7 must be replaced by the default light count.
             EXPECT_EQ(settings.lightCount, RadianceSettings{}.lightCount);
             return prompter.shown().size() == 1 ? prompter.shown()[0].text : "";
         }},
        {"HV_Radiance.2pm saved", radianceFile,
         [&] { return SaveProgramRadianceSettings(RadianceSettings{}, radianceFile).message(); }},
        {"Temp_Buffer.bmp", folder.TempBufferFile(),
         [&] { return BackupImage(image, folder).message(); }},
        {"Temp_Buffer.exr", RadianceBackupFile(folder),
         [&] {
             // The 8-bit backup has to succeed first because Temp_Buffer.bmp is no link in this
             // case; the loop removes that file afterwards.
             EXPECT_TRUE(BackupImage(image, folder).ok()) << "the 8-bit backup is kept";
             return BackupRadiance(image, folder).message();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path outside = temp / "outside.txt";
        // Rewritten for every case, so the content check below starts from known text each time.
        testing::WriteWholeFile(outside, "a file outside the program's folder");
        fs::create_symlink(outside, c.file);
        const std::string said = c.use();
        // The refusal quotes the path of the link itself, not of its target.
        EXPECT_NE(said.find("\"" + c.file.string() + "\" is a symbolic link"), std::string::npos)
            << said;
        EXPECT_NE(said.find("never changes a file outside its folder"), std::string::npos) << said;
        EXPECT_EQ(ReadWholeFile(outside), "a file outside the program's folder");
        EXPECT_TRUE(fs::is_symlink(c.file));
        // Removes the link and any bmp backup, so the next case starts from an empty folder.
        fs::remove(c.file);
        fs::remove(folder.TempBufferFile());
    }
}

}  // namespace
}  // namespace hv
