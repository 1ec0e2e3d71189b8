/*
 * Tests saving, reading and loading the radiance settings file: a full round trip of a changed
 * set, a missing file that yields defaults and is written, bad values that fall back one at a time
 * under a single warning, old up-axis lines turned into an export frame, and unreadable files
 * refused without change. Changed() supplies a set that differs from the defaults in every field
 * the tests check. It serves both as the value saved and as the state a load must overwrite.
 * ScriptedPrompter records each message shown, so the tests can count the warnings.
 */
#include "settings/radiance_settings.h"

#include <gtest/gtest.h>

#include "scripted_prompter.h"
#include "temp_folder.h"

namespace hv {
namespace {
using testing::ReadWholeFile;
using testing::ScriptedPrompter;
using testing::TempFolder;
using testing::WriteWholeFile;

// Differs from the defaults the tests expect (64 lights, split horizon, voronoi cells, blender
// frame, rotation 0), so an equality with either side shows which one was loaded.
RadianceSettings Changed() {
    RadianceSettings s;
    s.lightCount = 256;
    s.horizon = "free";
    s.cellRule = "region";
    s.lightColours = "energy";
    s.exportFrame = "map";
    // A negative, fractional rotation checks that the number survives the text form and back
    // exactly.
    s.exportRotation = -90.5;
    return s;
}

TEST(RadianceSettingsTest, SavesAndReadsBackEveryField) {
    TempFolder folder;
    const auto file = folder / std::string(kRadianceSettingsFileName);
    ASSERT_TRUE(SaveRadianceSettings(Changed(), file).ok());
    // The saved form uses CRLF line ends, a header line, a comment line, one key per field in a
    // fixed order and a closing comment; the cellRule field is written under the key "Energy
    // cells".
    EXPECT_EQ(ReadWholeFile(file),
              "Halvane radiance settings... Halvane 2.1\r\n"
              "; The radiance road's settings: one \"key = value\" a line, read by their keys.\r\n"
              "Light count = 256\r\nHorizon = free\r\nEnergy cells = region\r\n"
              "Light colours = energy\r\nExport frame = map\r\nExport rotation = -90.5\r\n"
              "; End of HV radiance settings...\r\n");
    const RadianceSettingsRead read = ReadRadianceSettings(file);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, Changed());
}

// A first start writes the defaults at once and says nothing.
TEST(RadianceSettingsTest, MissingFileGivesDefaultsAndIsWritten) {
    TempFolder folder;
    const auto file = folder / "HV_Radiance.2pm";
    ScriptedPrompter prompter;
    // Starting from Changed() rather than defaults proves the load replaced every field instead of
    // leaving it untouched.
    RadianceSettings settings = Changed();
    EXPECT_TRUE(LoadRadianceSettings(settings, file, prompter));
    EXPECT_EQ(settings, RadianceSettings{});
    EXPECT_EQ(settings.lightCount, 64);
    EXPECT_EQ(settings.cellRule, "voronoi");
    EXPECT_EQ(settings.horizon, "split");
    // A missing file is written at once with exactly the defaults' text, unlike the refused files
    // below, which stay as they were.
    EXPECT_EQ(ReadWholeFile(file), RadianceSettingsText(RadianceSettings{}));
    EXPECT_TRUE(prompter.shown().empty());
}

// Each bad value gets its default alone; the rest of the file is still read, keys in any order
// and case, unknown keys skipped. One warning names the file and the lines.
TEST(RadianceSettingsTest, BadValuesFallBackOneByOne) {
    struct Case {
        std::string line;
        std::string problem;
    };
    // Each case pairs one bad line with the quoted text the warning must contain: counts below and
    // above the range, trailing letters, unknown words, an empty value, an unknown up axis, an
    // out-of-range rotation and nan.
    const std::vector<Case> cases = {
        {"Light count = 0", "Light count \"0\""},
        {"Light count = 4097", "Light count \"4097\""},
        {"Light count = 12abc", "Light count \"12abc\""},
        {"Energy cells = nearest", "Energy cells \"nearest\""},
        {"Horizon = below", "Horizon \"below\""},
        {"Light colours = ", "Light colours \"\""},
        {"Export frame = maya", "Export frame \"maya\""},
        {"Export up axis = X", "Export up axis \"X\""},
        {"Export rotation = 400", "Export rotation \"400\""},
        {"Export rotation = nan", "Export rotation \"nan\""},
    };
    TempFolder folder;
    const auto file = folder / "HV_Radiance.2pm";
    for (const Case& c : cases) {
        WriteWholeFile(file,
                       "Halvane radiance settings... Halvane 2.1\n"
                       "EXPORT ROTATION = 12,5\nenergy cells = Region\nSomething new = 3\n"
                       "light colours = energy\n" +
                           c.line + "\nLight count = 300\n");
        ScriptedPrompter prompter;
        RadianceSettings settings;
        // The file is still accepted when only values are bad, so the load returns true.
        EXPECT_TRUE(LoadRadianceSettings(settings, file, prompter)) << c.line;
        ASSERT_EQ(prompter.shown().size(), 1u) << c.line;
        EXPECT_EQ(prompter.shown()[0].title, "Error in settings");
        EXPECT_NE(prompter.shown()[0].text.find(file.string()), std::string::npos);
        EXPECT_NE(prompter.shown()[0].text.find("line 6: " + c.problem), std::string::npos)
            << prompter.shown()[0].text;
        EXPECT_EQ(settings.lightCount, 300);
        EXPECT_EQ(settings.cellRule, c.line.starts_with("Energy") ? "voronoi" : "region");
        EXPECT_EQ(settings.exportRotation, c.line.starts_with("Export rotation") ? 0.0 : 12.5);
    }
}

// Files written before the rigs had frames name an up axis: it stands for the renderers it
// was chosen for, unless the file also names a frame. The next save writes the frame alone.
TEST(RadianceSettingsTest, AnOldUpAxisBecomesItsRenderersFrame) {
    // Z maps to blender and Y to usd in either case; an explicit frame wins whichever line comes
    // first, and no line at all leaves blender.
    const struct {
        std::string lines;
        std::string frame;
    } cases[] = {
        {"Export up axis = Z\n", "blender"},
        {"Export up axis = Y\n", "usd"},
        {"export up axis = y\nExport rotation = 30\n", "usd"},
        {"Export up axis = Y\nExport frame = map\n", "map"},
        {"Export frame = map\nExport up axis = Y\n", "map"},
        {"", "blender"},
    };
    TempFolder folder;
    const auto file = folder / "HV_Radiance.2pm";
    for (const auto& c : cases) {
        WriteWholeFile(file, "Halvane radiance settings... Halvane 2.1\n" + c.lines);
        const RadianceSettingsRead read = ReadRadianceSettings(file);
        EXPECT_TRUE(read.problems.empty()) << c.lines;
        EXPECT_EQ(read.settings.exportFrame, c.frame) << c.lines;
        // Re-saving drops the up-axis key and writes the resolved frame line instead.
        const std::string saved = RadianceSettingsText(read.settings);
        EXPECT_EQ(saved.find("up axis"), std::string::npos);
        EXPECT_NE(saved.find("Export frame = " + c.frame + "\r\n"), std::string::npos);
    }
}

// Files that are no radiance settings are not read: defaults, one warning, the file left alone.
TEST(RadianceSettingsTest, UnreadableFilesAreRefusedUnchanged) {
    TempFolder folder;
    const auto file = folder / "HV_Radiance.2pm";
    // A file with no header, a header cut by a NUL byte (the length 25 keeps the \0 in the
    // string), and a header followed by a 20000-character line.
    for (const std::string& content :
         {std::string("Light count = 5\r\n"), std::string("Halvane radiance\0settings", 25),
          "Halvane radiance settings\r\n" + std::string(20000, 'x')}) {
        WriteWholeFile(file, content);
        ScriptedPrompter prompter;
        RadianceSettings settings = Changed();
        // Refusal returns false and still resets every field to its default.
        EXPECT_FALSE(LoadRadianceSettings(settings, file, prompter));
        EXPECT_EQ(settings, RadianceSettings{});
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_NE(prompter.shown()[0].text.find("default radiance settings"), std::string::npos);
        // The refused file keeps its exact bytes.
        EXPECT_EQ(ReadWholeFile(file), content);
    }
}

}  // namespace
}  // namespace hv
