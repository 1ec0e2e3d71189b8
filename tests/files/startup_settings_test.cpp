#include "files/startup_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    StartupSettingsTest() {
        fs::create_directory(program);
        fs::create_directory(user);
    }

    TempFolder temp;
    fs::path program = temp / "program";
    fs::path user = temp / "user";
    ProgramFolder folder{program, user / "halvane", program};
    ScriptedPrompter prompter;
};

TEST_F(StartupSettingsTest, ProgramFolderSettingsStartTheUsersOwnAndAreTakenOverOnce) {
    AppSettings shipped;
    shipped.gridSize = 17;
    shipped.completeSphere = false;
    ASSERT_TRUE(SaveSettings(shipped, program / "HV_Settings.2pm", '.').ok());
    const std::string shippedText = ReadWholeFile(program / "HV_Settings.2pm");

    AppSettings settings;
    SetProgramInfo(settings, user);
    EXPECT_TRUE(LoadStartupSettings(settings, folder, prompter));
    EXPECT_EQ(settings.gridSize, 17);
    EXPECT_FALSE(settings.completeSphere);
    ASSERT_TRUE(fs::exists(folder.SettingsFile())) << "the user's own file is made at once";
    EXPECT_EQ(ReadWholeFile(program / "HV_Settings.2pm"), shippedText);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find(folder.SettingsFile().string()), std::string::npos)
        << prompter.shown()[0].text;
    EXPECT_EQ(prompter.shown()[0].icon, PromptIcon::Information);

    // Saved to the user's file; the next start reads it and says nothing.
    settings.gridSize = 23;
    ASSERT_TRUE(SaveSettings(settings, folder.SettingsFile(), '.').ok());
    AppSettings next;
    SetProgramInfo(next, user);
    ScriptedPrompter again;
    EXPECT_TRUE(LoadStartupSettings(next, folder, again));
    EXPECT_EQ(next.gridSize, 23);
    EXPECT_TRUE(again.shown().empty());
    EXPECT_EQ(ReadWholeFile(program / "HV_Settings.2pm"), shippedText);
}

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

TEST_F(StartupSettingsTest, AWritableProgramFolderKeepsItsOwnFile) {
    const ProgramFolder beside(program, program, program);
    EXPECT_TRUE(beside.ProgramSettingsFile().empty());
    EXPECT_TRUE(ProgramFolder(program, program).ProgramSettingsFile().empty());
    EXPECT_EQ(folder.ProgramSettingsFile(), program / "HV_Settings.2pm");
}

}  // namespace
}  // namespace hv
