/*
 * Tests ReadLightingFile, which loads a .5am text of light samples into a SolutionHolder and, if
 * the user agrees, paints each sample's colour into the ImageBuffer. Each test starts from a
 * fixture whose holder already holds a two-sample solution and whose image is the known 600x300
 * picture. It then feeds the reader the golden file, an edited copy written by WriteLines, or a
 * bad path, with ScriptedPrompter answers queued in advance. The checks cover the prompt's three
 * answers, how directions map to pixels, lenient value parsing, refusals that leave everything as
 * it was, and a write-then-read round trip, also under a comma locale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>

#include "base/text_file.h"
#include "files/lighting_file.h"
#include "files/lighting_file_reader.h"
#include "lighting_test_support.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::KnownImage;
using testing::ReadWholeFile;
using testing::ScriptedPrompter;
using testing::SplitCrLfLines;
using testing::TempFolder;
using testing::TestDataDir;
using testing::WriteWholeFile;

// Splits the three-sample golden file on CR LF and fails the test at any stray line ending. Tests
// edit this vector by index: index 4 holds the SampleCount line, and sample one's values start at
// index 6 (X at 6, Y at 7, Z at 8, R at 9), as the labels in the edits show.
std::vector<std::string> GoldenLines() {
    return SplitCrLfLines(ReadWholeFile(TestDataDir() / "lighting" / "three_samples.5am"));
}

class LightingReaderTest : public ::testing::Test {
  protected:
    // The previous solution must be accepted first, otherwise ExpectNothingChanged would compare
    // against a holder that never held it.
    void SetUp() override { ASSERT_TRUE(holder.SetSolution(previous)); }

    // Reads through the fixture's own prompter and records every progress report. The detail is
    // copied into a std::string, so the record does not depend on the caller's buffer.
    LightingResult Read(const fs::path& path) {
        return ReadLightingFile(path, image, holder, prompter, [this](int percent, auto detail) {
            progress.emplace_back(percent, std::string(detail));
        });
    }

    // Each call overwrites the same in.5am in the temporary folder, joining lines with CR LF as
    // the golden file does.
    fs::path WriteLines(const std::vector<std::string>& lines) {
        const fs::path path = folder / "in.5am";
        WriteWholeFile(path, JoinWithCrLf(lines));
        return path;
    }

    // Everything a failed or cancelled read must leave as it was.
    void ExpectNothingChanged(const std::string& what) {
        EXPECT_EQ(holder.View(), previous) << what;
        EXPECT_TRUE(std::ranges::equal(image.Pixels(), original.Pixels())) << what;
        // A zero undo count matters as much as equal pixels: a read that pushed an undo level and
        // then put the pixels back would still count as a change.
        EXPECT_EQ(image.Undos(), 0) << what;
    }

    TempFolder folder;
    ImageBuffer image = KnownImage();
    // An untouched copy of the known image, the reference for pixel comparisons after image has
    // been edited.
    const ImageBuffer original = KnownImage();
    // The solution the holder holds before every read; each failure test expects it back
    // unchanged.
    const Solution previous = {{10, 10, false}, {20, 20, true}};
    SolutionHolder holder;
    // Answers must be queued before each read; shown() records every prompt the reader displays.
    ScriptedPrompter prompter;
    // One entry per progress report: the percent and its detail text.
    std::vector<std::pair<int, std::string>> progress;
};

// Answering No still replaces the solution with the file's three samples and still pushes one undo
// level named Solution colours. Yet every pixel stays as it was and no progress is reported,
// because nothing is painted.
TEST_F(LightingReaderTest, AnswerNoReplacesTheSolutionButNotThePixels) {
    prompter.QueueAnswer(PromptAnswer::No);
    const LightingResult result = Read(TestDataDir() / "lighting" / "three_samples.5am");
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(holder.View(), (Solution{{375, 100, true}, {300, 150, true}, {0, 150, true}}));
    EXPECT_TRUE(std::ranges::equal(image.Pixels(), original.Pixels()));
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "Solution colours");
    EXPECT_TRUE(progress.empty());

    // Exactly one prompt, a Yes/No/Cancel question, decides whether the colours are painted; its
    // text breaks with CR LF.
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "The current solution will be overwritten if you proceed...\r\nDo you want to add "
              "the lighting-colours as well?");
    EXPECT_EQ(prompter.shown()[0].title, "Overwrite image?");
    EXPECT_EQ(prompter.shown()[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompter.shown()[0].icon, PromptIcon::Question);
}

TEST_F(LightingReaderTest, AnswerCancelChangesNothing) {
    prompter.QueueAnswer(PromptAnswer::Cancel);
    const LightingResult result = Read(TestDataDir() / "lighting" / "three_samples.5am");
    // Cancel is its own outcome, distinct from Failed, and leaves the holder, the pixels and the
    // undo count untouched.
    EXPECT_EQ(result.outcome, LightingResult::Outcome::Cancelled);
    ExpectNothingChanged("cancel");
}

TEST_F(LightingReaderTest, AnswerYesPaintsEachSampleColourAtItsCentre) {
    // Samples far apart on a black image, so the blobs do not mix at their centres.
    image = ImageBuffer::Filled(600, 300, 0, 0, 0);
    std::vector<std::string> lines = GoldenLines();
    prompter.QueueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(Read(WriteLines(lines)).ok());

    // Each sample's centre must carry exactly its file colour. These colours equal the known
    // image's marked pixels at (375, 100) and (300, 150) and its background colour (10, 20, 30).
    const struct {
        int x, y;
        std::uint8_t red, green, blue;
    } centres[] = {{375, 100, 255, 128, 0}, {300, 150, 0, 64, 255}, {0, 150, 10, 20, 30}};
    for (const auto& c : centres) {
        const PixelColour pixel = image.GetPixel(c.x, c.y);
        EXPECT_EQ(pixel.red, c.red) << c.x << "," << c.y;
        EXPECT_EQ(pixel.green, c.green) << c.x << "," << c.y;
        EXPECT_EQ(pixel.blue, c.blue) << c.x << "," << c.y;
    }
    // Soft edges: beyond the largest disc the image is untouched, inside it partly coloured.
    EXPECT_EQ(image.GetPixel(375 + 45, 100).red, 0);
    // Twenty pixels right of the first centre the red lies strictly between 0 and 255, while 45
    // pixels right it is 0. The painted disc therefore fades out within that distance.
    const PixelColour halfway = image.GetPixel(375 + 20, 100);
    EXPECT_GT(halfway.red, 0);
    EXPECT_LT(halfway.red, 255);

    const std::vector<std::pair<int, std::string>> expected = {
        {0, "Sample background"},  {15, "Sample background"}, {30, "Sample background"},
        {45, "Sample background"}, {60, "Sample background"}, {75, "Sample background"},
        {90, "Sample background"}, {100, "Sample background"}};
    // Painting reports 0 to 90 in steps of 15 and then 100, all with the same detail text and none
    // repeated.
    EXPECT_EQ(progress, expected);

    // One undo level takes the painting back.
    EXPECT_EQ(image.UndoText(), "Solution colours");
    // A single Undo returns the first centre to black, so all three blobs share the one Solution
    // colours level.
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(image.GetPixel(375, 100).red, 0);
}

// Round trip across the grid: every pixel of selected rows is written as a sample, in files of at
// most kMaxLightingFileSamples samples, and each file is read back as the solution.
TEST_F(LightingReaderTest, WrittenPositionsReadBackAtTheSamePixels) {
    std::vector<Sample> written;
    for (int y = 0; y < 300; ++y) {
        // Keeps rows that are multiples of 7, rows 0 to 2 and 297 to 299 at the poles, and rows
        // 148 to 152 around the horizon. For example, row 14 stays and row 15 is skipped.
        if (y % 7 != 0 && y > 2 && y < 297 && (y < 148 || y > 152)) {
            continue;
        }
        for (int x = 0; x < 600; ++x) {
            written.push_back({static_cast<double>(x), static_cast<double>(y), true});
        }
    }
    for (std::size_t first = 0; first < written.size(); first += kMaxLightingFileSamples) {
        // The last part may be shorter, because min cuts it off at written.size().
        const std::size_t last = std::min(written.size(), first + kMaxLightingFileSamples);
        const Solution part(written.begin() + first, written.begin() + last);
        // From the second part on, round.5am already exists, so the writer asks before overwriting
        // and the queued Yes lets it proceed.
        if (first > 0) {
            prompter.QueueAnswer(PromptAnswer::Yes);  // overwrite the previous part
        }
        const LightingResult saved = WriteLightingFile(folder.path(), "round.5am", part, image,
                                                       "2.1", prompter, testing::FixedClock());
        ASSERT_TRUE(saved.ok()) << saved.message;
        // No leaves the image unpainted, so only the solution is compared.
        prompter.QueueAnswer(PromptAnswer::No);
        ASSERT_TRUE(Read(folder / "round.5am").ok());
        ASSERT_EQ(holder.Count(), part.size());
        for (std::size_t i = 0; i < part.size(); ++i) {
            const Sample& in = part[i];
            const Sample& out = holder.View()[i];
            EXPECT_EQ(out.y, in.y) << in.x << "," << in.y;
            // Row 0 is a single direction whatever the column, so it reads back on column 450.
            // Rows 1 and 299 may drift by one column; all other rows must match exactly.
            if (in.y == 0) {
                EXPECT_EQ(out.x, 450) << "every column of the zenith row is one direction";
            } else if (in.y == 1 || in.y == 299) {
                EXPECT_LE(std::abs(out.x - in.x), 1) << in.x << "," << in.y;
            } else {
                EXPECT_EQ(out.x, in.x) << in.x << "," << in.y;
            }
        }
    }
}

// On a 600x150 half-dome image, a direction below the horizon still gives a sample, clamped to row
// 149, the last row.
TEST_F(LightingReaderTest, HalfDomeClampsADirectionBelowTheHorizonToTheLastRow) {
    image = ImageBuffer::Filled(600, 150, 0, 0, 0);
    std::vector<std::string> lines = GoldenLines();
    lines[6 + 2] = "L{0001} Z;-0.2";  // 13 degrees below the horizon: row 172
    prompter.QueueAnswer(PromptAnswer::Yes);
    ASSERT_TRUE(Read(WriteLines(lines)).ok());
    // The column stays 375; only the row is clamped.
    EXPECT_EQ(holder.View()[0], (Sample{375, 149, true}));
    // The blob was painted around row 172, clipped to the image: its upper part shows.
    EXPECT_GT(image.GetPixel(375, 149).red, 0);
}

// Values are read leniently: text with no leading number and an empty value both give 0, while a
// leading number followed by other text keeps that number. X 0, Y 0, Z 1 points straight up and
// lands at (450, 0). R of 255.4 is rounded before the range check and is accepted.
TEST_F(LightingReaderTest, TextThatIsNoNumberReadsAsZero) {
    std::vector<std::string> lines = GoldenLines();
    lines[6] = "L{0001} X;north";
    lines[7] = "L{0001} Y;";
    lines[8] = "L{0001} Z;1 (up)";
    lines[9] = "L{0001} R;255.4";  // rounds into the range
    prompter.QueueAnswer(PromptAnswer::No);
    const LightingResult result = Read(WriteLines(lines));
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(holder.View()[0], (Sample{450, 0, true}));
}

// The reader accepts LF endings and ignores the first line and the label part of value lines.
// Indices 13 and 14 lose their labels, yet they still give X 0 and Y 1 for the second sample,
// which stays on horizon row 150 at column 450.
TEST_F(LightingReaderTest, ReadsLfLinesAndIgnoresTheLabels) {
    std::vector<std::string> lines = GoldenLines();
    lines[0] = "written elsewhere";
    lines[13] = "xxxxxxxxxx0";
    lines[14] = "yyyyyyyyyy1";  // along +Y: column 450
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    WriteWholeFile(folder / "lf.5am", text);
    prompter.QueueAnswer(PromptAnswer::No);
    ASSERT_TRUE(Read(folder / "lf.5am").ok());
    EXPECT_EQ(holder.View()[1], (Sample{450, 150, true}));
}

// A missing file fails with one fixed OK-only message box, and no overwrite question is asked.
TEST_F(LightingReaderTest, MissingFileShowsItsMessageAndChangesNothing) {
    const LightingResult result = Read(folder / "missing.5am");
    EXPECT_EQ(result.outcome, LightingResult::Outcome::Failed);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "No *.5am file could be retrieved from the specified location...");
    EXPECT_EQ(prompter.shown()[0].title, "Error in FileSystemObject");
    EXPECT_EQ(prompter.shown()[0].buttons, PromptButtons::Ok);
    ExpectNothingChanged("missing file");
}

// Three paths that cannot be read: a folder named like a .5am file, two symbolic links naming each
// other, and a name that does not exist. Each shows the same fixed message box, while
// result.message adds the reason.
TEST_F(LightingReaderTest, APathThatIsNoFileSaysWhatItIs) {
    fs::create_directory(folder / "folder.5am");
    fs::create_symlink("loop2.5am", folder / "loop1.5am");
    fs::create_symlink("loop1.5am", folder / "loop2.5am");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"folder.5am", "is a folder, not a file"},
                 {"loop1.5am", "lies in a loop of symbolic links"},
                 {"missing.5am", "does not exist"}};
    for (const auto& c : cases) {
        ScriptedPrompter local;
        // A fresh prompter per case keeps shown() at one entry; an empty progress callback is
        // accepted.
        const LightingResult result = ReadLightingFile(folder / c.name, image, holder, local, {});
        EXPECT_EQ(result.outcome, LightingResult::Outcome::Failed);
        EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
        ASSERT_EQ(local.shown().size(), 1u);
        EXPECT_EQ(local.shown()[0].text,
                  "No *.5am file could be retrieved from the specified location...");
        ExpectNothingChanged(c.name);
    }
}

// Each case edits the golden lines, and the read must fail with one warning box. That box shows
// exactly result.message, which names the file path and the line or text at fault, and everything
// must stay unchanged.
TEST_F(LightingReaderTest, FaultyFilesAreRefusedBeforeAnythingChanges) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<void(Lines&)> change;
        const char* where;  // part of the message: the line, or what is wrong
    } cases[] = {
        {"empty file", [](Lines& l) { l.clear(); }, "line 5"},
        {"too few lines", [](Lines& l) { l.resize(15); }, "line 16"},
        {"count 0", [](Lines& l) { l[4] = "SampleCount: 0"; }, "line 5"},
        {"count negative", [](Lines& l) { l[4] = "SampleCount: -3"; }, "line 5"},
        {"count no number", [](Lines& l) { l[4] = "SampleCount: many"; }, "line 5"},
        {"count 10000", [](Lines& l) { l[4] = "SampleCount: 10000"; }, "line 5"},
        {"count huge", [](Lines& l) { l[4] = "SampleCount: 1e400"; }, "line 5"},
        {"count 1e308", [](Lines& l) { l[4] = "SampleCount: 1e308"; }, "\"1e308\""},
        {"count -1e300", [](Lines& l) { l[4] = "SampleCount: -1e300"; }, "\"-1e300\""},
        {"count above samples", [](Lines& l) { l[4] = "SampleCount: 4"; }, "line 29"},
        {"line lost in a block", [](Lines& l) { l.erase(l.begin() + 8); }, "line 13"},
        {"G;300", [](Lines& l) { l[24] = "L{0003} G;300"; }, "line 25"},
        {"R;-1", [](Lines& l) { l[9] = "L{0001} R;-1"; }, "line 10"},
        {"B;255.5", [](Lines& l) { l[18] = "L{0002} B;255.5"; }, "line 19"},
        {"X;1e400", [](Lines& l) { l[20] = "L{0003} X;1e400"; }, "line 21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = GoldenLines();
        c.change(lines);
        const fs::path path = WriteLines(lines);
        ScriptedPrompter local;
        // The progress callback is null here, so these reads must not depend on one.
        const LightingResult result = ReadLightingFile(path, image, holder, local, nullptr);
        EXPECT_EQ(result.outcome, LightingResult::Outcome::Failed);
        EXPECT_NE(result.message.find(path.string()), std::string::npos) << result.message;
        EXPECT_NE(result.message.find(c.where), std::string::npos) << result.message;
        ASSERT_EQ(local.shown().size(), 1u);
        EXPECT_EQ(local.shown()[0].text, result.message);
        EXPECT_EQ(local.shown()[0].icon, PromptIcon::Warning);
        ExpectNothingChanged(c.name);
    }
}

// The layout, not the text, decides what is read. A missing, different or trailing end line
// changes nothing, a count of 2 reads only the first two samples, and a short or empty Y line
// gives Y 0.
TEST_F(LightingReaderTest, ReadsByLayoutWhateverEndsTheFileOrShortLinesHold) {
    using Lines = std::vector<std::string>;
    // The golden file's three samples as read with no edits.
    const Solution golden = {{375, 100, true}, {300, 150, true}, {0, 150, true}};
    const struct {
        const char* name;
        std::function<void(Lines&)> change;
        Solution expected;
    } cases[] = {
        {"no end line", [](Lines& l) { l.pop_back(); }, golden},
        {"nothing after the last value", [](Lines& l) { l.resize(26); }, golden},
        {"another end line", [](Lines& l) { l.back() = "the end"; }, golden},
        {"lines after the end",
         [](Lines& l) {
             l.insert(l.end(), {"", "more", "L{9} X;5"});
         },
         golden},
        {"count below the samples",
         [](Lines& l) { l[4] = "SampleCount: 2"; },
         {{375, 100, true}, {300, 150, true}}},
        // Shorter than the ten-character prefix: no value, so Y is 0 and the sample lies on column
        // 300.
        {"value line shorter than its prefix",
         [](Lines& l) { l[7] = "L{1} Y"; },
         {{300, 85, true}, {300, 150, true}, {0, 150, true}}},
        {"empty value line",
         [](Lines& l) { l[7] = ""; },
         {{300, 85, true}, {300, 150, true}, {0, 150, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = GoldenLines();
        c.change(lines);
        ScriptedPrompter local;
        local.QueueAnswer(PromptAnswer::No);
        // The holder keeps the previous case's solution, but each expected value is a full
        // solution, so a partial replacement would show.
        const LightingResult result = ReadLightingFile(WriteLines(lines), image, holder, local, {});
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(holder.View(), c.expected);
    }
}

// Files that are binary or longer than kMaxLightingFileBytes fail, and the message names the file.
TEST_F(LightingReaderTest, BinaryAndHugeFilesAreRefusedUnread) {
    // A valid first line followed by three raw bytes, the first of them NUL. The length argument 3
    // keeps the NUL, which a plain char pointer would stop at.
    const std::string binary = GoldenLines()[0] + "\r\n" + std::string("\0\x01\x02", 3);
    const struct {
        const char* name;
        std::string content;
        const char* what;
    } cases[] = {
        {"binary", binary, "not a text file"},
        {"huge", std::string(kMaxLightingFileBytes + 1, '\n'), "too large"},
    };
    for (const auto& c : cases) {
        WriteWholeFile(folder / "bad.5am", c.content);
        const LightingResult result = Read(folder / "bad.5am");
        EXPECT_EQ(result.outcome, LightingResult::Outcome::Failed) << c.name;
        EXPECT_NE(result.message.find(c.what), std::string::npos) << result.message;
        EXPECT_NE(result.message.find("bad.5am"), std::string::npos) << result.message;
        ExpectNothingChanged(c.name);
    }
}

// The global locale is switched to comma decimals and dot grouping while one sample is written and
// read. The file must still use a decimal point and read back to the same pixel.
TEST(LightingFileLocaleTest, CommaLocaleStillWritesAndReadsAPoint) {
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // std::locale::global returns the old locale, and the locale takes ownership of the new facet.
    // The old locale is restored right after the read, before any ASSERT can leave the test with
    // the comma locale still set.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    TempFolder folder;
    ImageBuffer image = KnownImage();
    ScriptedPrompter prompter;
    const LightingResult written = WriteLightingFile(folder.path(), "c.5am", {{375, 100, true}},
                                                     image, "2.1", prompter, testing::FixedClock());
    const std::vector<std::string> lines = SplitCrLfLines(ReadWholeFile(folder / "c.5am"));
    SolutionHolder holder;
    prompter.QueueAnswer(PromptAnswer::No);
    const LightingResult read = ReadLightingFile(folder / "c.5am", image, holder, prompter, {});
    std::locale::global(before);

    ASSERT_TRUE(written.ok()) << written.message;
    // One sample gives 14 lines, and its X and Z values are written with a point, not a comma.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[6], "L{0001} X;0.6124");
    EXPECT_EQ(lines[8], "L{0001} Z;0.5");
    ASSERT_TRUE(read.ok()) << read.message;
    EXPECT_EQ(holder.View(), (Solution{{375, 100, true}}));
}

}  // namespace
}  // namespace hv
