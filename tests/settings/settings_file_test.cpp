/*
 * Tests the settings file. SaveSettings writes a fixed 74-line layout with CR LF line ends, each
 * line a key padded to 18, a type tag and a value. LoadSettings reads the values back by line
 * position and asks through the prompter when the version line differs from the running version.
 * When the file is missing or the user declines, it falls back to the defaults and rewrites the
 * file. Each test gets a fresh temporary folder, a file path inside it and a scripted prompter
 * that records the boxes it shows and answers from a queue. Written files are compared against a
 * golden default file.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "scripted_prompter.h"
#include "settings_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::CustomSettings;
using testing::DifferingFields;
using testing::ReadWholeFile;
using testing::ScriptedPrompter;
using testing::TempFolder;
using testing::WriteWholeFile;

const std::vector<std::string> kNone;

// Splits on CR LF and marks a last piece without a terminator with "<no CR LF>", so a missing line
// end shows in a comparison. For example, "a\r\nb" gives "a" and "b<no CR LF>", while a trailing
// CR LF adds no empty entry.
std::vector<std::string> SplitCrLf(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(content.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    /// The golden default file with line 73 naming this test's settings file.
    std::string ExpectedDefaultFile() const {
        // The golden file holds a marker in place of the path, which is replaced by this test's
        // file path. When the marker is missing the failure is recorded, but the text is returned
        // as it stands.
        std::string expected = ReadWholeFile(testing::TestDataDir() / "settings" / "default.2pm");
        const std::string marker = "@SETTINGS_FILE@";
        const auto at = expected.find(marker);
        EXPECT_NE(at, std::string::npos) << "golden file missing or changed";
        if (at != std::string::npos) {
            expected.replace(at, marker.size(), file.string());
        }
        return expected;
    }

    // The line number counts from 1; at() throws on a line past the end. The whole file is
    // rewritten with CR LF joins.
    void ReplaceLine(int number, const std::string& text) const {
        std::vector<std::string> lines = SplitCrLf(ReadWholeFile(file));
        lines.at(static_cast<std::size_t>(number - 1)) = text;
        WriteWholeFile(file, JoinWithCrLf(lines));
    }

    TempFolder folder;
    // Must be declared after folder, because members are initialised in the order they are
    // declared and this path is built from it.
    fs::path file = folder / "HV_Settings.2pm";
    ScriptedPrompter prompter;
};

TEST_F(SettingsFileTest, WritesTheDefaultFileByteForByte) {
    AppSettings settings;
    SetProgramInfo(settings, "/opt/halvane");
    ASSERT_TRUE(SaveSettings(settings, file, '.').ok());
    // Comparing line by line first gives a readable diff on failure; the byte comparison then
    // catches line-end or trailing-byte differences.
    EXPECT_EQ(SplitCrLf(ReadWholeFile(file)), SplitCrLf(ExpectedDefaultFile()));
    EXPECT_EQ(ReadWholeFile(file), ExpectedDefaultFile());
}

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultsWithoutAsking) {
    AppSettings settings = CustomSettings();
    SetProgramInfo(settings, "/opt/halvane");
    // With no file at all, defaults replace the custom values, the file is written and no question
    // is asked.
    EXPECT_TRUE(LoadSettings(settings, file, prompter, '.'));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(ReadWholeFile(file), ExpectedDefaultFile());
    AppSettings expected;
    SetProgramInfo(expected, "/opt/halvane");
    EXPECT_EQ(DifferingFields(settings, expected), kNone);

    const std::vector<std::string> lines = SplitCrLf(ReadWholeFile(file));
    // Zero-based, so lines[3] is the fourth line of the file.
    ASSERT_EQ(lines.size(), 74u);
    EXPECT_EQ(lines[3], "[Halvane version   ] [str] = 2.1");
    EXPECT_EQ(lines[14], "[Solution count    ] [lng] = 200");
}

TEST_F(SettingsFileTest, EveryValueSurvivesARoundTrip) {
    for (const char point : {'.', ','}) {
        AppSettings written = CustomSettings();
        ASSERT_TRUE(SaveSettings(written, file, point).ok());
        AppSettings read;
        EXPECT_TRUE(LoadSettings(read, file, prompter, point));
        EXPECT_EQ(DifferingFields(read, written), kNone) << "separator " << point;
    }
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(SettingsFileTest, CommaLocaleWritesAndReadsCommas) {
    AppSettings settings;
    settings.gammaFactor = 2.25;
    ASSERT_TRUE(SaveSettings(settings, file, ',').ok());
    const std::vector<std::string> lines = SplitCrLf(ReadWholeFile(file));
    ASSERT_EQ(lines.size(), 74u);
    EXPECT_EQ(lines[5], "[Decimal separator ] [str] = ,");
    // Decimals use the comma throughout, as in the mesh weighting 0,02.
    EXPECT_EQ(lines[65], "[Mesh weighting    ] [dbl] = 0,02");
    EXPECT_EQ(lines[66], "[Red weight        ] [dbl] = 0,333");
    EXPECT_EQ(lines[69], "[Gamma factor      ] [dbl] = 2,25");

    // The same machine reads its file back; so does one with the other separator.
    for (const char point : {',', '.'}) {
        AppSettings read;
        // Starting from 9 shows the value was really read, not left in place.
        read.meshWeighting = 9;
        EXPECT_TRUE(LoadSettings(read, file, prompter, point));
        EXPECT_EQ(read.meshWeighting, 0.02);
        EXPECT_EQ(read.gammaFactor, 2.25);
    }
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(SettingsFileTest, OlderVersionAnsweredYesKeepsTheFilesValues) {
    AppSettings saved;
    saved.importFolder = "/home/me/envs";
    saved.gridSize = 33;
    ASSERT_TRUE(SaveSettings(saved, file, '.').ok());
    ReplaceLine(1, "Halvane settings document... Halvane 2.0");

    // Answering Yes keeps the file's values and makes the load report success.
    prompter.QueueAnswer(PromptAnswer::Yes);
    AppSettings settings;
    EXPECT_TRUE(LoadSettings(settings, file, prompter, '.'));
    ASSERT_EQ(prompter.shown().size(), 1u);
    const auto& box = prompter.shown()[0];
    EXPECT_EQ(box.text,
              "The existing settings file was created by an\r\nolder version of Halvane and may "
              "not be \r\ncompatible.\r\nWould you like to continue with the current\r\n"
              "settings?");
    EXPECT_EQ(box.title, "Possible version incompatibility");
    EXPECT_EQ(box.buttons, PromptButtons::YesNo);
    EXPECT_EQ(box.icon, PromptIcon::Question);
    EXPECT_EQ(settings.importFolder, "/home/me/envs");
    EXPECT_EQ(settings.gridSize, 33);
}

TEST_F(SettingsFileTest, OlderVersionAnsweredNoRewritesTheDefaults) {
    AppSettings saved;
    saved.importFolder = "/home/me/envs";
    saved.exportFolder = "/home/me/out";
    saved.gridSize = 33;
    ASSERT_TRUE(SaveSettings(saved, file, '.').ok());
    ReplaceLine(1, "Halvane settings document... Halvane 2.0");

    // Answering No loads defaults, which puts gridSize back to 40 and empties the folders. The
    // load returns false, and the file is rewritten to match the golden default.
    prompter.QueueAnswer(PromptAnswer::No);
    AppSettings settings;
    SetProgramInfo(settings, "/opt/halvane");
    EXPECT_FALSE(LoadSettings(settings, file, prompter, '.'));
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(settings.importFolder, "");
    EXPECT_EQ(settings.exportFolder, "");
    EXPECT_EQ(settings.gridSize, 40);
    EXPECT_EQ(ReadWholeFile(file), ExpectedDefaultFile()) << "rewritten with the running version";
}

TEST_F(SettingsFileTest, VersionIsComparedExactlyAfterTrimmingSpaces) {
    ASSERT_TRUE(SaveSettings(AppSettings{}, file, '.').ok());
    // Trailing spaces are trimmed, so this still equals the running version.
    ReplaceLine(1, "Halvane settings document... Halvane 2.1   ");
    AppSettings settings;
    EXPECT_TRUE(LoadSettings(settings, file, prompter, '.'));
    EXPECT_TRUE(prompter.shown().empty()) << "equal versions ask nothing";

    // A newer file asks the same question.
    ReplaceLine(1, "Halvane settings document... Halvane 2.10");
    prompter.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(LoadSettings(settings, file, prompter, '.'));
    EXPECT_EQ(prompter.shown().size(), 1u);
}

TEST_F(SettingsFileTest, ReaderGoesByPositionNotByKey) {
    ASSERT_TRUE(SaveSettings(AppSettings{}, file, '.').ok());
    ReplaceLine(15, "[Anything at all   ] [xyz] = 321");
    ReplaceLine(2, "free text");
    ReplaceLine(5, "[Solution count    ] [lng] = 5");
    ReplaceLine(73, "");
    ReplaceLine(74, "");
    AppSettings settings;
    EXPECT_TRUE(LoadSettings(settings, file, prompter, '.'));
    EXPECT_EQ(settings.solutionCount, 321);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(SettingsFileTest, ResetRestoresAllButVersionAndBaseFolderAndRewritesTheFile) {
    AppSettings settings = CustomSettings();
    settings.version = "2.1";
    // True asks for the file to be rewritten as well. Every field except version and baseFolder
    // returns to its default.
    ASSERT_TRUE(LoadDefaultSettings(settings, true, file, '.').ok());
    AppSettings expected;
    expected.baseFolder = CustomSettings().baseFolder;
    EXPECT_EQ(DifferingFields(settings, expected), kNone);
    AppSettings reread;
    EXPECT_TRUE(LoadSettings(reread, file, prompter, '.'));
    EXPECT_EQ(DifferingFields(reread, expected), kNone);

    // Without saving, nothing is written.
    const fs::path other = folder / "other.2pm";
    // With false, the values are still reset, gridSize back to 40, but no file is created.
    settings.gridSize = 1;
    EXPECT_TRUE(LoadDefaultSettings(settings, false, other, '.').ok());
    EXPECT_EQ(settings.gridSize, 40);
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(SettingsFileTest, TextThatWouldBreakTheLayoutIsNotStored) {
    AppSettings settings;
    // A line break inside a value would add a line and shift every later position. The file stays
    // at 74 lines, the folders read back empty, and the injected solution count never lands.
    settings.importFolder = "/tmp/evil\r\n[Solution count    ] [lng] = 7";
    settings.exportFolder = std::string("/tmp/nul\0here", 13);
    ASSERT_TRUE(SaveSettings(settings, file, '.').ok());
    const std::vector<std::string> lines = SplitCrLf(ReadWholeFile(file));
    EXPECT_EQ(lines.size(), 74u);
    AppSettings read;
    EXPECT_TRUE(LoadSettings(read, file, prompter, '.'));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(read.importFolder, "");
    EXPECT_EQ(read.exportFolder, "");
    EXPECT_EQ(read.solutionCount, 200);
}

TEST_F(SettingsFileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    // The parent folder does not exist, so the write fails and the message names the path.
    const fs::path nowhere = folder / "missing" / "HV_Settings.2pm";
    const Status status = SaveSettings(AppSettings{}, nowhere, '.');
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find(nowhere.string()), std::string::npos) << status.message();

    // First start in a folder that cannot be written: defaults, a false result, no crash.
    AppSettings settings = CustomSettings();
    // The load still falls back to the defaults but returns false because it could not write the
    // file.
    EXPECT_FALSE(LoadSettings(settings, nowhere, prompter, '.'));
    EXPECT_EQ(settings.gridSize, 40);

    if (geteuid() != 0) {  // root writes into read-only folders
        ASSERT_TRUE(SaveSettings(AppSettings{}, file, '.').ok());
        const std::string before = ReadWholeFile(file);
        // With the folder read-only, replacing the file must fail and leave its bytes intact.
        // Permissions are restored before the check so the temporary folder can be removed.
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SaveSettings(CustomSettings(), file, '.').ok());
        fs::permissions(folder.path(), fs::perms::owner_all);
        EXPECT_EQ(ReadWholeFile(file), before);
    }
}

}  // namespace
}  // namespace hv
