/*
 * Tests the image-file operations that work on the dome's wrapper image: loading, exporting,
 * importing, the start-up choice, backups, and saving the palette and default wrapper. The fixture
 * roots a ProgramFolder in a fresh temporary folder. Its wrapper is 600 by 300, has a marker pixel
 * and has two undo levels, so tests can see whether pixels or history changed. A ScriptedPrompter
 * stands in for the user. It hands out queued file choices and answers in order, and records each
 * dialog and message box, so the tests check both outcomes and what the user was shown. Loaded
 * pictures are always expected at width 600 and height 300 for a complete sphere or 150 otherwise.
 */
#include "files/image_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scripted_prompter.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::ScriptedPrompter;
using testing::TempFolder;

/// A program folder in a fresh temporary folder, and a wrapper image with two undo levels.
class ImageFilesTest : public ::testing::Test {
  protected:
    // temp_ is declared before folder_, so the temporary folder exists before the program folder
    // is built on it. Both of its roots are that same folder.
    ImageFilesTest() : folder_(temp_.path(), temp_.path()) {
        // The pixel at 5,5 is a marker that differs from the fill, so a restored backup can be
        // told apart from other images.
        wrapper_ = ImageBuffer::Filled(600, 300, 10, 20, 30);
        wrapper_.SetPixel(5, 5, 200, 100, 50);
        // Two levels make Undos() 2 and UndoText() "Second", which later tests use to prove the
        // history is unchanged.
        wrapper_.UndoAddLevel("First");
        wrapper_.UndoAddLevel("Second");
    }

    // Saves a solid 250,128,0 picture of the given size and type into the temporary folder. EXPECT
    // rather than ASSERT lets a failed save go on to the test's own checks.
    fs::path WriteImage(const std::string& name, int width, int height, ImageFileType type) {
        ImageBuffer image = ImageBuffer::Filled(width, height, 250, 128, 0);
        const fs::path file = temp_ / name;
        EXPECT_TRUE(image.SaveToFile(file, type).ok());
        return file;
    }

    TempFolder temp_;
    ProgramFolder folder_;
    ImageBuffer wrapper_;
    AppSettings settings_;
    ScriptedPrompter prompter_;
};

// A 1200 by 400 picture is fitted to 600 wide in both sphere modes. Red 250 at 300,75 proves the
// pixels came from the file and not from the wrapper's fill of 10.
TEST_F(ImageFilesTest, LoadFitsThePictureToTheDomeAndEmptiesTheHistory) {
    const fs::path panorama = WriteImage("wide.png", 1200, 400, ImageFileType::Png);
    for (const bool complete : {true, false}) {
        // Each round starts from a copy, so the second round does not see the first round's load.
        ImageBuffer image = wrapper_;
        settings_.completeSphere = complete;
        ASSERT_TRUE(LoadImageFile(image, panorama, settings_, folder_).ok());
        EXPECT_EQ(image.Width(), 600);
        EXPECT_EQ(image.Height(), complete ? 300 : 150);
        EXPECT_EQ(image.Undos(), 0) << "a load cannot be undone";
        EXPECT_EQ(image.UndoLevels(), settings_.undoLevels);
        EXPECT_EQ(image.GetPixel(300, 75).red, 250);
        EXPECT_TRUE(fs::exists(folder_.TempBufferFile())) << "the backup holds the new image";
    }
}

// One file has a valid PNG signature followed by junk, and the other does not exist. wrapper_
// itself is passed, so each round also proves that earlier failures changed nothing.
TEST_F(ImageFilesTest, FailedLoadLeavesImageAndHistoryAsTheyWere) {
    testing::WriteWholeFile(temp_ / "broken.png", "\x89PNG\r\n\x1a\nthis is not a picture");
    const ImageBuffer before = wrapper_;
    for (const char* name : {"broken.png", "missing.jpg"}) {
        const Status status = LoadImageFile(wrapper_, temp_ / name, settings_, folder_);
        EXPECT_FALSE(status.ok()) << name;
        EXPECT_FALSE(status.message().empty());
        EXPECT_TRUE(std::equal(before.Pixels().begin(), before.Pixels().end(),
                               wrapper_.Pixels().begin(), wrapper_.Pixels().end()));
        EXPECT_EQ(wrapper_.Undos(), 2);
        EXPECT_EQ(wrapper_.UndoText(), "Second");
    }
}

// The match ignores case and looks only at the last three characters. So "jpeg" and "tiff" end in
// "peg" and "iff" and match nothing, while a bare "bmp" matches.
TEST_F(ImageFilesTest, ExportTypeFollowsTheLastThreeCharactersOfTheName) {
    const struct {
        const char* name;
        std::optional<ImageFileType> type;
    } cases[] = {{"sky.bmp", ImageFileType::Bmp},
                 {"sky.JPG", ImageFileType::Jpeg},
                 {"sky.tga", ImageFileType::Tga},
                 {"sky.Png", ImageFileType::Png},
                 {"sky.tif", ImageFileType::Tiff},
                 {"sky.pcx", ImageFileType::Pcx},
                 {"sky", std::nullopt},
                 {"sky.jpeg", std::nullopt},
                 {"sky.tiff", std::nullopt},
                 {"bmp", ImageFileType::Bmp}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExportTypeOfName(c.name), c.type) << c.name;
    }
}

// Names with no known ending get ".bmp" appended and one "Sorry..." box; a known ending is kept
// with no box. Each written file must reload at the wrapper's width.
TEST_F(ImageFilesTest, UnknownEndingsAreSavedAsBitmapWithAnApology) {
    const struct {
        const char* chosen;
        const char* written;
        bool apology;
    } cases[] = {{"sky", "sky.bmp", true},
                 {"sky.jpeg", "sky.jpeg.bmp", true},
                 {"sky.JPG", "sky.JPG", false}};
    for (const auto& c : cases) {
        // A fresh prompter per case keeps shown() counting only that export's boxes.
        ScriptedPrompter prompter;
        const ExportResult result = ExportImageFile(wrapper_, temp_ / c.chosen, prompter);
        ASSERT_TRUE(result.status.ok()) << result.status.message();
        EXPECT_EQ(result.written, temp_ / c.written);
        EXPECT_TRUE(fs::exists(temp_ / c.written));
        ASSERT_EQ(prompter.shown().size(), c.apology ? 1u : 0u) << c.chosen;
        if (c.apology) {
            EXPECT_EQ(prompter.shown()[0].title, "Sorry...");
        }
        ImageBuffer back;
        ASSERT_TRUE(back.LoadFromFile(temp_ / c.written, kNoUndo).ok());
        EXPECT_EQ(back.Width(), 600);
    }
}

// Neither a cancelled import nor a failed export may change the remembered folders. Only completed
// commands store the folder of the file they used.
TEST_F(ImageFilesTest, ImportAndExportCommandsRememberFoldersOnlyWhenUsed) {
    settings_.importFolder = "/no/such/folder";
    prompter_.QueueFile(std::nullopt);  // cancel
    const ImageImportResult cancelled = ImportImage(wrapper_, settings_, folder_, prompter_);
    EXPECT_FALSE(cancelled.done);
    EXPECT_TRUE(cancelled.file.empty());
    EXPECT_EQ(settings_.importFolder, "/no/such/folder");
    EXPECT_EQ(prompter_.dialogs()[0].title, "Open new environmental image");
    EXPECT_TRUE(prompter_.dialogs()[0].initialFolder.empty()) << "missing folder not offered";

    const fs::path picture = WriteImage("pic.bmp", 300, 150, ImageFileType::Bmp);
    prompter_.QueueFile(picture);
    bool screenCaughtUp = false;
    const ImageImportResult imported =
        ImportImage(wrapper_, settings_, folder_, prompter_, [&] { screenCaughtUp = true; });
    EXPECT_TRUE(imported.done);
    EXPECT_EQ(imported.file, picture) << "names the file it loaded";
    EXPECT_TRUE(screenCaughtUp);
    EXPECT_EQ(fs::path(settings_.importFolder), temp_.path());

    prompter_.QueueFile(temp_ / "out" / "env.png");  // a folder that does not exist: fails
    const CommandResult failed = ExportImage(wrapper_, settings_, prompter_);
    EXPECT_FALSE(failed.done);
    EXPECT_FALSE(failed.message.empty());
    // exportFolder starts empty in default settings and stays empty after the failed write.
    EXPECT_EQ(settings_.exportFolder, "");
    EXPECT_EQ(prompter_.dialogs().back().fileName, "HV_Environment");

    prompter_.QueueFile(temp_ / "env.png");
    EXPECT_TRUE(ExportImage(wrapper_, settings_, prompter_).done);
    EXPECT_EQ(fs::path(settings_.exportFolder), temp_.path());
}

// The options map as follows: 3 calls the placeholder step with decoration; 4 calls it without
// decoration and then imports; 1 pastes; 0 restores the backup; 2 loads Default.jpg.
TEST_F(ImageFilesTest, StartupChoiceFollowsTheSetting) {
    struct Calls {
        int paste = 0, placeholder = 0, import = 0;
        bool decorated = false;
    } calls;
    // The lambdas use the comma operator to count a call and then return true or record the flag.
    // The fourth step is left empty.
    const StartupImageSteps steps{
        [&] { return ++calls.paste, true; },
        [&](bool decorate) { ++calls.placeholder, calls.decorated = decorate; },
        [&] { return ++calls.import, true; },
        {}};

    settings_.autoloadOption = 3;
    EXPECT_TRUE(LoadStartupImage(wrapper_, settings_, folder_, steps, prompter_));
    EXPECT_EQ(calls.placeholder, 1);
    EXPECT_TRUE(calls.decorated);

    settings_.autoloadOption = 4;
    EXPECT_TRUE(LoadStartupImage(wrapper_, settings_, folder_, steps, prompter_));
    EXPECT_EQ(calls.placeholder, 2);
    EXPECT_FALSE(calls.decorated);
    EXPECT_EQ(calls.import, 1);

    settings_.autoloadOption = 1;
    EXPECT_TRUE(LoadStartupImage(wrapper_, settings_, folder_, steps, prompter_));
    EXPECT_EQ(calls.paste, 1);

    // No backup from a last run: a non-fatal error, and start-up goes on.
    settings_.autoloadOption = 0;
    // Nothing has written a backup in this fresh folder yet, so option 0 has nothing to restore.
    EXPECT_FALSE(LoadStartupImage(wrapper_, settings_, folder_, steps, prompter_));
    ASSERT_EQ(prompter_.shown().size(), 1u);
    EXPECT_EQ(prompter_.shown()[0].title, "Non-fatal error");
    // rfind with a start of 0 equals 0 only when the text begins with the given words.
    EXPECT_EQ(
        prompter_.shown()[0].text.rfind("Display.LoadStartupImage() generated an error...", 0), 0u);

    // With a backup written, option 0 brings it back.
    ASSERT_TRUE(BackupImage(wrapper_, folder_).ok());
    // An empty buffer gets the backup's marker pixel, red 200 at 5,5.
    ImageBuffer fresh;
    EXPECT_TRUE(LoadStartupImage(fresh, settings_, folder_, steps, prompter_));
    EXPECT_EQ(fresh.GetPixel(5, 5).red, 200);

    settings_.autoloadOption = 2;
    // The file is written into the temporary folder, which is also the program folder's root, and
    // is fitted from 1024 by 512 down to 600 by 300.
    WriteImage("Default.jpg", 1024, 512, ImageFileType::Jpeg);
    EXPECT_TRUE(LoadStartupImage(fresh, settings_, folder_, steps, prompter_));
    EXPECT_EQ(fresh.Width(), 600);
    EXPECT_EQ(fresh.Height(), 300);
}

// The backups cover several sizes, including 7 by 3, and each must come back at the dome's size
// without any message box. The steps are empty because option 0 does not call them.
TEST_F(ImageFilesTest, BackupOfAnotherSizeIsFittedToTheDomeAtStartUp) {
    settings_.autoloadOption = 0;
    const struct {
        int width, height;
        bool complete;
    } cases[] = {
        {600, 150, true}, {600, 300, false}, {1200, 400, true}, {1200, 400, false},
        {7, 3, true},     {600, 300, true},  {600, 150, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.complete ? " full" : " half"));
        ImageBuffer backup = ImageBuffer::Filled(c.width, c.height, 90, 140, 190);
        backup.SetPixel(0, 0, 1, 2, 3);
        ASSERT_TRUE(BackupImage(backup, folder_).ok());
        settings_.completeSphere = c.complete;
        ImageBuffer restored;
        EXPECT_TRUE(LoadStartupImage(restored, settings_, folder_, {}, prompter_));
        EXPECT_EQ(restored.Width(), 600);
        EXPECT_EQ(restored.Height(), c.complete ? 300 : 150);
        // Blue 190 comes from the backup's fill and not from the wrapper.
        EXPECT_EQ(restored.GetPixel(300, 70).blue, 190);
        // Only a backup that already has the dome's size is exempt from resizing, so only then
        // must the 1,2,3 corner survive unchanged.
        if (c.width == 600 && c.height == restored.Height()) {
            EXPECT_EQ(restored.GetPixel(0, 0).red, 1) << "a backup of the dome's size is as it was";
        }
    }
    EXPECT_TRUE(prompter_.shown().empty());
}

// Each save asks a yes/no question first. After No, nothing is written; after Yes, the file is
// written, and the in-memory wrapper keeps its pixels and history either way.
TEST_F(ImageFilesTest, PaletteAndDefaultWrapperAreWrittenOnlyAfterConfirmation) {
    const ImageBuffer before = wrapper_;
    prompter_.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(SaveImageAs(wrapper_, SavedImageKind::UserPalette, folder_, prompter_).done);
    EXPECT_FALSE(fs::exists(folder_.UserPaletteTarget()));
    EXPECT_EQ(prompter_.shown()[0].text,
              "Are you sure you want to overwrite\r\nthe current user palette?");

    prompter_.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(SaveImageAs(wrapper_, SavedImageKind::UserPalette, folder_, prompter_).done);
    ImageBuffer palette;
    ASSERT_TRUE(palette.LoadFromFile(folder_.UserPaletteTarget(), kNoUndo).ok());
    // The palette file comes out 316 by 69 even though the wrapper is 600 by 300.
    EXPECT_EQ(palette.Width(), 316);
    EXPECT_EQ(palette.Height(), 69);

    prompter_.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(SaveImageAs(wrapper_, SavedImageKind::DefaultWrapper, folder_, prompter_).done);
    // Index 2 is the third box: the refused palette question, the accepted one, then this one.
    EXPECT_EQ(prompter_.shown()[2].text,
              "Are you sure you want to overwrite\r\nthe current default palette?");
    ImageBuffer wrapperFile;
    ASSERT_TRUE(wrapperFile.LoadFromFile(folder_.DefaultImageTarget(), kNoUndo).ok());
    EXPECT_EQ(wrapperFile.Width(), 600);

    EXPECT_TRUE(std::equal(before.Pixels().begin(), before.Pixels().end(),
                           wrapper_.Pixels().begin(), wrapper_.Pixels().end()));
    EXPECT_EQ(wrapper_.Undos(), 2);
}

}  // namespace
}  // namespace hv
