/*
 * Tests the commands that save and import lighting data through a LightingDataContext. The context
 * bundles the scripted prompter, the settings, the solution holder, the image and callbacks.
 * Settings start with sentinel folders, so each test can tell which remembered folder a command
 * updated. The holder starts with two entries, so an import's effect shows in Count(). The
 * pending-events callback counts its runs and records how many message boxes had been shown by
 * then, which lets a test check that the dialog was cleared before any question. The tests check
 * the outcome, the dialog request, the files on disk and the settings.
 */
#include "files/lighting_data_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "lighting_test_support.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::KnownImage;
using testing::ReadWholeFile;
using testing::ScriptedPrompter;
using testing::TempFolder;
using testing::TestDataDir;
using testing::WriteWholeFile;

class LightingCommandsTest : public ::testing::Test {
  protected:
    // An ASSERT failing in SetUp ends the test before its body runs, so no test starts without the
    // two entries.
    void SetUp() override {
        settings.saveFolder = "/save/before";
        settings.importFolder = "/import/before";
        ASSERT_TRUE(holder.SetSolution({{375, 100, true}, {300, 150, true}}));
    }

    TempFolder folder;
    ScriptedPrompter prompter;
    AppSettings settings;
    SolutionHolder holder;
    ImageBuffer image = KnownImage();
    int pendingEventRuns = 0;
    std::size_t boxesBeforeEvents = 0;
    // Declared last, so every member it is given is built before it.
    LightingDataContext context{prompter,
                                settings,
                                holder,
                                image,
                                nullptr,
                                [this] {
                                    // Counts each run of the pending-events step.
                                    ++pendingEventRuns;
                                    // Records how many boxes had been shown when the events were
                                    // run.
                                    boxesBeforeEvents = prompter.shown().size();
                                },
                                testing::FixedClock()};
};

// A bare name gains ".5am", and the chosen folder replaces saveFolder while importFolder keeps its
// sentinel.
TEST_F(LightingCommandsTest, SaveAddsTheExtensionToABareNameAndRemembersItsFolder) {
    prompter.QueueFile(folder / "HVSolution");
    const LightingResult result = SaveLightingData(context);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(prompter.dialogs().size(), 1u);
    const FileDialogRequest& request = prompter.dialogs()[0];
    EXPECT_EQ(request.title, "Save *.5am lighting data...");
    EXPECT_EQ(request.filter, "Lighting data|*.5am|");
    EXPECT_EQ(request.fileName, "HVSolution");
    EXPECT_EQ(request.initialFolder, fs::path("/save/before"));
    // The import dialog lists "*.5am" only: the default name must give such a file.
    EXPECT_TRUE(fs::is_regular_file(folder / "HVSolution.5am"));
    EXPECT_FALSE(fs::exists(folder / "HVSolution"));
    EXPECT_EQ(settings.saveFolder, folder.path().string());
    EXPECT_EQ(settings.importFolder, "/import/before");
}

// Any existing extension is kept, even a different one or ".5AM" in capitals.
TEST_F(LightingCommandsTest, SaveKeepsANameThatHasAnExtension) {
    for (const char* name : {"dome.5am", "dome.txt", "dome.backup.5AM"}) {
        prompter.QueueFile(folder / name);
        ASSERT_TRUE(SaveLightingData(context).ok()) << name;
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    }
    // Exactly three entries prove that no name gained an extra ".5am" copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);
}

// A cancel leaves both the folder setting and the disk untouched.
TEST_F(LightingCommandsTest, CancelledSaveWritesNothingAndKeepsTheFolder) {
    prompter.QueueFile(std::nullopt);
    EXPECT_EQ(SaveLightingData(context).outcome, LightingResult::Outcome::Cancelled);
    EXPECT_EQ(settings.saveFolder, "/save/before");
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// With the holder emptied, the write fails, yet the folder is still remembered.
TEST_F(LightingCommandsTest, SaveRemembersTheFolderEvenWhenTheWriteFails) {
    holder.Clear();
    prompter.QueueFile(folder / "empty.5am");
    EXPECT_EQ(SaveLightingData(context).outcome, LightingResult::Outcome::Failed);
    EXPECT_EQ(settings.saveFolder, folder.path().string());

    WriteWholeFile(folder / "kept.5am", "kept");
    ASSERT_TRUE(holder.SetSolution({{1, 1, true}}));
    // The folder is reset, so the next check proves the declined save stored it again.
    settings.saveFolder = "/save/before";
    prompter.QueueFile(folder / "kept.5am");
    prompter.QueueAnswer(PromptAnswer::No);
    // Refusing to overwrite gives Declined and leaves the old contents in place.
    EXPECT_EQ(SaveLightingData(context).outcome, LightingResult::Outcome::Declined);
    EXPECT_EQ(ReadWholeFile(folder / "kept.5am"), "kept");
    EXPECT_EQ(settings.saveFolder, folder.path().string());
}

// The file holds three samples, so Count() goes from 2 to 3. Only importFolder changes, and the
// events run once before any box appears.
TEST_F(LightingCommandsTest, ImportReadsTheChosenFileAndRemembersItsFolder) {
    const fs::path data = TestDataDir() / "lighting";
    prompter.QueueFile(data / "three_samples.5am");
    prompter.QueueAnswer(PromptAnswer::No);
    const LightingResult result = ImportLightingData(folder.path(), context);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_EQ(prompter.dialogs().size(), 1u);
    const FileDialogRequest& request = prompter.dialogs()[0];
    EXPECT_EQ(request.title, "Import existing lighting solution");
    EXPECT_EQ(request.filter, "Halvane lighting data|*.5am");
    // The dialog opens in the folder passed to ImportLightingData, not in the remembered one.
    EXPECT_EQ(request.initialFolder, folder.path());
    EXPECT_EQ(holder.Count(), 3u);
    EXPECT_EQ(settings.importFolder, data.string());
    EXPECT_EQ(settings.saveFolder, "/save/before");
    EXPECT_EQ(pendingEventRuns, 1);
    EXPECT_EQ(boxesBeforeEvents, 0u) << "the dialog leaves the screen before any question";
}

// A folder that does not exist is not offered, so the dialog opens in its own default. After a
// cancel, nothing runs and nothing changes.
TEST_F(LightingCommandsTest, ImportStartsInTheDialogsDefaultWhenTheFolderIsGone) {
    prompter.QueueFile(std::nullopt);
    EXPECT_EQ(ImportLightingData(folder / "gone", context).outcome,
              LightingResult::Outcome::Cancelled);
    ASSERT_EQ(prompter.dialogs().size(), 1u);
    EXPECT_TRUE(prompter.dialogs()[0].initialFolder.empty());
    EXPECT_EQ(settings.importFolder, "/import/before");
    EXPECT_EQ(pendingEventRuns, 0);
    EXPECT_EQ(holder.Count(), 2u);
}

// A file that cannot be parsed fails but still stores its folder, and the holder keeps its two
// entries.
TEST_F(LightingCommandsTest, FailedImportStillRemembersTheFolder) {
    WriteWholeFile(folder / "bad.5am", "not a lighting file\r\n");
    prompter.QueueFile(folder / "bad.5am");
    EXPECT_EQ(ImportLightingData(folder.path(), context).outcome, LightingResult::Outcome::Failed);
    EXPECT_EQ(settings.importFolder, folder.path().string());
    EXPECT_EQ(holder.Count(), 2u);
}

}  // namespace
}  // namespace hv
