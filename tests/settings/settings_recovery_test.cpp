/*
 * Checks how the settings reader copes with damaged files. Each table entry takes a file that
 * SaveSettings wrote from CustomSettings, splits it into its CRLF lines and rewrites it in one
 * damaged form. The first test loads that file with LoadSettings and compares every field with the
 * expected mix of file values and defaults, along with the single warning shown through a
 * ScriptedPrompter. The second test gives the same damaged files to SettingsFileDamage, which must
 * describe the damage without the warning's words about consequences. A last test puts a folder
 * where the file should be.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "scripted_prompter.h"
#include "settings/settings_file.h"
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

using Lines = std::vector<std::string>;

// Splits at each CRLF. A final CRLF adds no empty line, because start then jumps to the end, so
// "a\r\nb\r\n" and "a\r\nb" both give {"a", "b"}. A lone '\r' or '\n' stays inside its line.
Lines SplitCrLf(const std::string& content) {
    Lines lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find("\r\n", start);
        end = end == std::string::npos ? content.size() : end;
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

const std::string kAll = "*";  // every field but version and baseFolder

// One way to damage a settings file, with what loading that file must then give.
struct DamageCase {
    const char* name;
    /// Turns the lines of a good file (with CustomSettings) into the file's damaged content.
    std::function<std::string(Lines)> damage;
    // What LoadSettings must return. It is false only in the cases that reject the whole file,
    // where every resettable field falls back.
    bool expectedResult;
    /// Fields that must have fallen back to their defaults (kAll: all of them); all other fields
    /// must still hold the file's values.
    std::vector<std::string> defaulted;
    /// Parts of the one warning the user must see.
    std::vector<std::string> messageParts;
};

// Replaces the line with this 1-based number, so a case can use the same numbers the warnings
// print. at() throws if the number is beyond the file.
Lines With(Lines lines, int number, const std::string& text) {
    lines.at(static_cast<std::size_t>(number - 1)) = text;
    return lines;
}

const DamageCase kCases[] = {
    {"short file",
     [](Lines lines) {
         lines.resize(20);
         return JoinWithCrLf(lines);
     },
     true,
     {"brightnessFactor",  "intensifyFactor", "detensifyFactor", "contrastFactor",
      "shiftDistance",     "hueshiftFactor",  "windStrength",    "sharpenRadius",
      "paintSpotSize",     "fdToolbarHeight", "feToolbarHeight", "scToolbarHeight",
      "posterizeLevels",   "paintThreshold",  "scribbleFilter",  "autoloadOption",
      "paintTransparancy", "gridBorder",      "undoLevels",      "gridSize",
      "sampleRadius",      "markerRadius",    "stretchPercent",  "histogramBarAlpha",
      "meshSize",          "meshThreshold",   "lumThreshold",    "snapRadius",
      "bulgeRadius",       "bulgeStrength",   "pinchRadius",     "pinchStrength",
      "geometricSplatter", "completeSphere",  "useLastValue",    "colorizeHue",
      "colorizeSat",       "colorizeLum",     "previewMode",     "ultrafastMode",
      "selectionUndo",     "updateAnalysis",  "meshWeighting",   "redWeight",
      "greenWeight",       "blueWeight",      "gammaFactor",     "saturationFactor"},
     {"The file ends after line 20", "lines 21 to 71 are missing"}},
    {"file without its last line end",
     [](Lines lines) {
         // Keeps the first 71 lines and then cuts the last two characters of the joined text. The
         // case expects a normal load with no warning.
         lines.resize(71);
         std::string content = JoinWithCrLf(lines);
         content.resize(content.size() - 2);
         return content;
     },
     true,
     {},
     {}},
    {"text in an int line",
     [](Lines lines) { return JoinWithCrLf(With(lines, 18, "[Scribble darkness ] [int] = abc")); },
     true,
     {"scribbleDarkness"},
     {"Line 18 (Scribble darkness): \"abc\" is not a whole number."}},
    {"byt 300",
     [](Lines lines) { return JoinWithCrLf(With(lines, 40, "[Undo levels       ] [byt] = 300")); },
     true,
     {"undoLevels"},
     {"Line 40 (Undo levels): \"300\" is outside the range 0 to 255."}},
    {"int beyond 16 bits and a negative byte",
     [](Lines lines) {
         // 40000 is above 32767, the largest signed 16-bit value, and -1 is below a byte's 0. Each
         // is refused on its own and reported under its own line.
         lines = With(lines, 29, "[Paint spot size   ] [int] = 40000");
         return JoinWithCrLf(With(lines, 34, "[Posterize levels  ] [byt] = -1"));
     },
     true,
     {"paintSpotSize", "posterizeLevels"},
     {"Line 29 (Paint spot size)", "Line 34 (Posterize levels)"}},
    {"bad Boolean and real",
     [](Lines lines) {
         lines = With(lines, 56, "[Complete sphere   ] [bln] = maybe");
         return JoinWithCrLf(With(lines, 70, "[Gamma factor      ] [dbl] = 1.2.3"));
     },
     true,
     {"completeSphere", "gammaFactor"},
     {"Line 56 (Complete sphere): \"maybe\" is not True or False.",
      "Line 70 (Gamma factor): \"1.2.3\" is not a number."}},
    {"empty and cut value lines",
     [](Lines lines) {
         lines = With(lines, 8, "");
         return JoinWithCrLf(With(lines, 13, "[Colorize colour   ] [lng] ="));
     },
     true,
     {"exportFolder", "colorizeColour"},
     {"Line 8 (Export folder): the line is empty.",
      "Line 13 (Colorize colour): the value is missing."}},
    {"many problems are summed up",
     [](Lines lines) {
         for (int line = 34; line <= 53; ++line) {
             lines = With(lines, line, "[x                 ] [byt] = x");
         }
         return JoinWithCrLf(lines);
     },
     true,
     {"posterizeLevels",   "paintThreshold", "scribbleFilter", "autoloadOption",
      "paintTransparancy", "gridBorder",     "undoLevels",     "gridSize",
      "sampleRadius",      "markerRadius",   "stretchPercent", "histogramBarAlpha",
      "meshSize",          "meshThreshold",  "lumThreshold",   "snapRadius",
      "bulgeRadius",       "bulgeStrength",  "pinchRadius",    "pinchStrength"},
     {"Line 34 (Posterize levels)", "Line 43 (Marker radius)", "... and 10 more."}},
    {"binary file",
     [](Lines lines) {
         std::string content = JoinWithCrLf(lines);
         // A NUL byte at offset 200 makes the reader refuse the whole file, so nothing in it is
         // used.
         content[200] = '\0';
         return content;
     },
     false,
     {kAll},
     {"not a text file", "The default settings are used."}},
    // Only the format's 74 lines are read; what follows them does not matter.
    {"sound file with a long tail",
     [](Lines lines) { return JoinWithCrLf(lines) + std::string(70000, 'x') + "\r\nmore\r\n"; },
     true,
     {},
     {}},
    {"line longer than any settings line",
     [](Lines lines) { return JoinWithCrLf(With(lines, 8, std::string(70000, 'x'))); },
     false,
     {kAll},
     {"too large", "The default settings are used."}},
    // A lost, added or moved line puts keys where others belong: read by key instead.
    {"one value line missing",
     [](Lines lines) {
         lines.erase(lines.begin() + 19);  // line 20, "Blur radius"
         return JoinWithCrLf(lines);
     },
     true,
     {"blurRadius"},
     {"out of place (line 20 holds \"Brightness factor\", which belongs on line 21)",
      "read by their keys", "No line (Blur radius): no line holds its key."}},
    {"empty separator line missing",
     [](Lines lines) {
         // Removing a line that holds no value shifts the keys just the same, yet no field is
         // lost.
         lines.erase(lines.begin() + 16);  // line 17
         return JoinWithCrLf(lines);
     },
     true,
     {},
     {"out of place (line 18 holds \"Mosaic blocksize\", which belongs on line 19)",
      "read by their keys"}},
    {"line 3 missing",
     [](Lines lines) {
         lines.erase(lines.begin() + 2);
         return JoinWithCrLf(lines);
     },
     true,
     {},
     {"out of place", "read by their keys"}},
    {"line added and two lines swapped",
     [](Lines lines) {
         std::swap(lines[40], lines[41]);
         lines.insert(lines.begin() + 11, "a note of the user's");
         return JoinWithCrLf(lines);
     },
     true,
     {},
     {"out of place", "read by their keys"}},
    {"line missing and a value damaged",
     [](Lines lines) {
         lines = With(lines, 40, "[Undo levels       ] [byt] = 300");
         lines.erase(lines.begin() + 8);  // line 9, "Save folder"
         return JoinWithCrLf(lines);
     },
     true,
     {"saveFolder", "undoLevels"},
     {"read by their keys", "No line (Save folder)",
      "Line 39 (Undo levels): \"300\" is outside the range 0 to 255."}},
    {"empty file", [](Lines) { return std::string(); }, false, {kAll}, {"is not a settings file"}},
    {"not a settings file",
     [](Lines lines) { return JoinWithCrLf(With(lines, 1, "Some other program's file")); },
     false,
     {kAll},
     {"is not a settings file", "line 1 does not begin with"}},
};

TEST(SettingsRecoveryTest, DamagedFilesKeepWhatCanBeReadAndWarnOnce) {
    const AppSettings custom = CustomSettings();
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "HV_Settings.2pm";
        // Each case starts from a fresh folder and a freshly saved file, so no case sees another
        // case's damage.
        ASSERT_TRUE(SaveSettings(custom, file, '.').ok());
        const std::string damaged = c.damage(SplitCrLf(ReadWholeFile(file)));
        WriteWholeFile(file, damaged);

        ScriptedPrompter prompter;
        AppSettings settings = custom;
        // Sets a base folder that the file does not hold. After a successful load it must hold the
        // file's value; after a rejected load it must stay /kept.
        settings.baseFolder = "/kept";
        EXPECT_EQ(LoadSettings(settings, file, prompter, '.'), c.expectedResult);

        // What was expected to fall back did, and nothing else changed.
        AppSettings expected = custom;
        for (const SettingsField& field : SettingsFields()) {
            // A defaulted list that starts with kAll stands for every resettable field. Otherwise
            // only the listed names are reset.
            const bool all = !c.defaulted.empty() && c.defaulted.front() == kAll;
            bool listed = false;
            for (const std::string& name : c.defaulted) {
                listed = listed || name == field.name;
            }
            if ((all && field.resettable) || listed) {
                ResetField(expected, field);
            }
        }
        if (!c.expectedResult) {
            expected.baseFolder = "/kept";  // the file was not read
        }
        // Comparing through DifferingFields makes a failure name each wrong field with both of its
        // values.
        EXPECT_EQ(DifferingFields(settings, expected), std::vector<std::string>{});

        // A case with no expected message parts must load without any prompt.
        if (c.messageParts.empty()) {
            EXPECT_TRUE(prompter.shown().empty());
            continue;
        }
        ASSERT_EQ(prompter.shown().size(), 1u) << "one warning, whatever went wrong";
        const auto& box = prompter.shown()[0];
        EXPECT_EQ(box.title, "Error in settings");
        EXPECT_EQ(box.icon, PromptIcon::Warning);
        EXPECT_EQ(box.buttons, PromptButtons::Ok);
        // The warning must name the file, whatever the damage.
        EXPECT_NE(box.text.find(file.string()), std::string::npos) << box.text;
        for (const std::string& part : c.messageParts) {
            EXPECT_NE(box.text.find(part), std::string::npos) << part << "\n" << box.text;
        }
        EXPECT_EQ(ReadWholeFile(file), damaged) << "the reader never writes a damaged file";
    }
}

// The clean file must give no entries. Each damaged form must give entries exactly when the load
// would show a warning.
TEST(SettingsRecoveryTest, DamageIsDescribedWithoutConsequences) {
    TempFolder folder;
    const fs::path file = folder / "HV_Settings.2pm";
    ASSERT_TRUE(SaveSettings(CustomSettings(), file, '.').ok());
    EXPECT_EQ(SettingsFileDamage(file, '.'), std::vector<std::string>{});
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Saved again on each pass, because the previous case left its damage in the same file.
        ASSERT_TRUE(SaveSettings(CustomSettings(), file, '.').ok());
        WriteWholeFile(file, c.damage(SplitCrLf(ReadWholeFile(file))));
        std::string joined;
        for (const std::string& entry : SettingsFileDamage(file, '.')) {
            joined += entry + "\n";
        }
        EXPECT_EQ(joined.empty(), c.messageParts.empty()) << joined;
        // Entries describe only what is wrong, so the word "default" must never appear in them.
        EXPECT_EQ(joined.find("default"), std::string::npos) << joined;
        for (const std::string& part : c.messageParts) {
            // What the window's warning adds (the consequences, the summing up) is no damage.
            if (part.find("default") == std::string::npos &&
                part.find("keys") == std::string::npos && !part.starts_with("...")) {
                EXPECT_NE(joined.find(part), std::string::npos) << part << "\n" << joined;
            }
        }
    }
}

TEST(SettingsRecoveryTest, UnreadableFileIsReportedNotFatal) {
    TempFolder folder;
    const fs::path file = folder / "HV_Settings.2pm";
    // The path now exists as a folder, so reading it as a file fails.
    fs::create_directory(file);  // something that exists but is no file
    ScriptedPrompter prompter;
    AppSettings settings = CustomSettings();
    EXPECT_FALSE(LoadSettings(settings, file, prompter, '.'));
    // The failed read leaves the settings as they were; gridSize is the field checked.
    EXPECT_EQ(settings.gridSize, 40);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find(file.string()), std::string::npos);
    // Writing over the folder also fails, and SaveSettings reports this through a result whose
    // ok() is false.
    EXPECT_FALSE(SaveSettings(settings, file, '.').ok());
}

}  // namespace
}  // namespace hv
