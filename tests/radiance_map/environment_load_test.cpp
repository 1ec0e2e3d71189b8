#include <gtest/gtest.h>
#include <sys/stat.h>

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "exr_fixtures.h"
#include "files/dome_image_load.h"
#include "files/image_files.h"
#include "files/radiance_backup.h"
#include "imaging/float_rendering.h"
#include "radiance/radiance_loader.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

fs::path Env(const std::string& name) {
    return testing::TestDataDir() / "envs" / name;
}

class EnvironmentLoadTest : public ::testing::Test {
  protected:
    EnvironmentLoadTest() : folder_(temp_.path(), temp_.path()) {}

    // A 200 x 100 EXR with a sun and some invalid values.
    fs::path WriteSky(const std::string& name, int invalid = 0) {
        std::vector<float> rgb(200 * 100 * 3, 0.3f);
        for (int i = 0; i < 200 * 30 * 3; ++i)
            rgb[i] = 1.5f;
        rgb[(20 * 200 + 50) * 3] = 70000.0f;
        for (int i = 0; i < invalid; ++i)
            rgb[(90 * 200 + i) * 3 + 2] = -1.0f;
        const fs::path file = temp_ / name;
        EXPECT_TRUE(testing::WriteFloatImage(file, 200, 100, rgb));
        return file;
    }

    TempFolder temp_;
    ProgramFolder folder_;
    AppSettings settings_;
};

// An import keeps the file's radiance beside the wrapper image on both domes, counts invalid
// values, and keeps the radiance in the backup.
TEST_F(EnvironmentLoadTest, ImportKeepsTheRadianceAndBacksItUp) {
    const fs::path sky = WriteSky("sky.exr", 3);
    for (const bool completeSphere : {true, false}) {
        settings_.completeSphere = completeSphere;
        ImageBuffer image = ImageBuffer::Filled(600, 300, 1, 2, 3);
        const EnvironmentFileLoad loaded = LoadEnvironmentFile(image, sky, settings_, folder_);
        ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
        EXPECT_EQ(loaded.cleanedPixels, 3);
        const RadianceLoadResult expected = LoadRadianceMap(sky, 600, completeSphere ? 300 : 150);
        EXPECT_EQ(image.Radiance(), expected.map);
        EXPECT_EQ(image.Height(), image.Radiance().Height());
        EXPECT_TRUE(fs::exists(RadianceBackupFile(folder_)));
    }
    // The import command says it: once, after the load, naming the count.
    testing::ScriptedPrompter prompter;
    prompter.QueueFile(sky);
    ImageBuffer image = ImageBuffer::Filled(600, 300, 1, 2, 3);
    const CommandResult imported = ImportImage(image, settings_, folder_, prompter);
    EXPECT_TRUE(imported.done);
    EXPECT_EQ(imported.message, "");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].title, "Import image");
    EXPECT_EQ(prompter.shown()[0].text.rfind("3 pixels without a valid radiance", 0), 0u);
    prompter.QueueFile(WriteSky("clean.exr"));
    EXPECT_TRUE(ImportImage(image, settings_, folder_, prompter).done);
    EXPECT_EQ(prompter.shown().size(), 1u) << prompter.shown().back().text;

    // Compression noise a little below 0 is a note for the status line, not a message box.
    {
        std::vector<float> rgb(200 * 100 * 3, 0.3f);
        for (int i = 0; i < 5; ++i)
            rgb[(90 * 200 + i) * 3 + 2] = -0.002f;
        ASSERT_TRUE(testing::WriteFloatImage(temp_ / "noisy.exr", 200, 100, rgb));
        prompter.QueueFile(temp_ / "noisy.exr");
        const ImageImportResult noisy = ImportImage(image, settings_, folder_, prompter);
        EXPECT_TRUE(noisy.done);
        EXPECT_EQ(prompter.shown().size(), 1u) << prompter.shown().back().text;
        EXPECT_EQ(noisy.note,
                  "5 pixels slightly below 0 (down to -0.002, compression noise) counted as "
                  "black");
    }
    EXPECT_EQ(CleanedPixelsNotice(3),
              "3 pixels without a valid radiance (not a number, infinite or negative) counted as "
              "black");
    EXPECT_EQ(CleanedPixelsNotice(0), "");
}

// A load that fails changes nothing: image, radiance and the undo history stay.
TEST_F(EnvironmentLoadTest, FailedLoadChangesNothing) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 1, 2, 3);
    image.SetRadianceFromPixels();
    image.UndoAddLevel("First");
    const RadianceMap before = image.Radiance();
    testing::WriteWholeFile(temp_ / "broken.exr", "not an image at all");
    // A named pipe would block the load and a device never end it (the window's Import image
    // then hung at "Loading image"): they fail at once, saying what they are.
    ASSERT_EQ(::mkfifo((temp_ / "pipe.exr").c_str(), 0644), 0);
    for (const fs::path& file :
         {temp_ / "broken.exr", temp_ / "missing.exr", temp_ / "pipe.exr", fs::path("/dev/zero")}) {
        const Status status = LoadEnvironmentFile(image, file, settings_, folder_).status;
        EXPECT_FALSE(status.ok());
        if (file.filename() == "pipe.exr" || file == "/dev/zero") {
            EXPECT_NE(status.message().find(", not a file"), std::string::npos) << status.message();
        }
        EXPECT_EQ(image.Radiance(), before);
        EXPECT_EQ(image.Undos(), 1);
        EXPECT_EQ(image.GetPixel(0, 0).red, 1);
    }
}

// The large files' road: the wrapper image is the exposure and tone curve of the reduced
// radiance, so both tell the same picture.
TEST_F(EnvironmentLoadTest, BandedRoadRendersTheWrapperFromTheRadiance) {
    const DomeImageLoad loaded = LoadDomeImageInBands(Env("studio.exr"), true);
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
    const RadianceMap& radiance = loaded.image.Radiance();
    ASSERT_EQ(radiance.Width(), 600);
    const std::vector<std::uint8_t> expected = RenderFloatImage(600, 300, 3, radiance.Values());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), loaded.image.Pixels().begin(),
                           loaded.image.Pixels().end()));
    EXPECT_TRUE(loaded.reducedWhileReading);

    // 8-bit files on this road are encoded back to sRGB: a uniform grey stays that grey.
    ImageBuffer::Filled(300, 150, 128, 128, 128)
        .SaveToFile(temp_ / "grey.png", ImageFileType::Png)
        .ok();
    const DomeImageLoad grey = LoadDomeImageInBands(temp_ / "grey.png", false);
    ASSERT_TRUE(grey.status.ok());
    EXPECT_EQ(grey.image.Height(), 150);
    EXPECT_EQ(grey.image.GetPixel(77, 99).red, 128);
}

// The start-up with "Load backup image" gets the radiance back; a missing, damaged or foreign
// radiance backup falls back to the backup image decoded from sRGB.
TEST_F(EnvironmentLoadTest, BackupRestoresTheRadianceOrFallsBack) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 1, 2, 3);
    const fs::path sky = WriteSky("sky.exr");
    ASSERT_TRUE(LoadImageFile(image, sky, settings_, folder_).ok());
    const RadianceMap kept = image.Radiance();

    // The backup names the file its picture came from, so that the rigs exported after a
    // restart still name their map.
    ImageBuffer restored;
    std::string source = "stale";
    ASSERT_TRUE(RestoreImage(restored, folder_, &source).ok());
    EXPECT_EQ(restored.Radiance(), kept);
    EXPECT_EQ(source, fs::absolute(sky).string());
    {
        AppSettings startup = settings_;
        startup.autoloadOption = 0;
        std::optional<std::string> heard;
        StartupImageSteps steps;
        steps.backupRestored = [&heard](const std::string& file) { heard = file; };
        testing::ScriptedPrompter prompter;
        ImageBuffer again;
        ASSERT_TRUE(LoadStartupImage(again, startup, folder_, steps, prompter));
        EXPECT_EQ(heard, fs::absolute(sky).string());
    }
    // A picture of no file keeps no name; one with a name no rig should carry keeps none either.
    for (const std::string& name : {std::string(), std::string("a\nb"), std::string(5000, 'x')}) {
        ASSERT_TRUE(BackupImage(restored, folder_, name).ok());
        ImageBuffer again;
        ASSERT_TRUE(RestoreImage(again, folder_, &source).ok());
        EXPECT_EQ(source, "") << name.size();
    }
    ASSERT_TRUE(BackupImage(restored, folder_, fs::absolute(sky).string()).ok());

    ImageBuffer decoded = restored;
    decoded.SetRadianceFromPixels();
    const std::string backup = testing::ReadWholeFile(RadianceBackupFile(folder_));
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"missing", [&] { fs::remove(RadianceBackupFile(folder_)); }},
        {"damaged",
         [&] { testing::WriteWholeFile(RadianceBackupFile(folder_), backup.substr(0, 900)); }},
        {"garbage", [&] { testing::WriteWholeFile(RadianceBackupFile(folder_), "EXR?"); }},
        // A backup image replaced after the radiance was kept (another program, an older run).
        {"foreign",
         [&] {
             testing::WriteWholeFile(RadianceBackupFile(folder_), backup);
             ImageBuffer other = restored;
             other.SetPixel(0, 0, 255, 255, 255);
             ASSERT_TRUE(other.SaveToFile(folder_.TempBufferFile(), ImageFileType::Bmp, 32).ok());
             decoded = other;
             decoded.SetRadianceFromPixels();
         }},
    };
    for (const Case& c : cases) {
        c.spoil();
        ImageBuffer again;
        source = "stale";
        ASSERT_TRUE(RestoreImage(again, folder_, &source).ok()) << c.what;
        EXPECT_EQ(again.Radiance(), decoded.Radiance()) << c.what;
        EXPECT_EQ(source, "") << c.what << ": a name without its radiance";
    }
}

}  // namespace
}  // namespace hv
