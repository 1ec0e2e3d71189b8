/*
 * Tests the pure level-file helpers: the name of a level file and its reverse, the decimal text of
 * positions, the text written for a level, and the parser that reads it back, including what it
 * reports for damaged input. ParseUndoLevel takes the file as lines. Its problem texts number
 * lines from 1, with the four header lines included.
 */
#include "core/undo/undo_level_file.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/random.h"
#include "sample_printer.h"

namespace hv {
namespace {

TEST(UndoLevelFileNameTest, FiveDigitsAtLeastAndNoneForNegativeLevels) {
    EXPECT_EQ(UndoLevelFileName(0), "00000.2pm");
    EXPECT_EQ(UndoLevelFileName(7), "00007.2pm");
    EXPECT_EQ(UndoLevelFileName(99999), "99999.2pm");
    EXPECT_EQ(UndoLevelFileName(100000), "100000.2pm");  // grows instead of repeating "00000"
    EXPECT_EQ(UndoLevelFileName(-1), std::nullopt);
}

TEST(UndoLevelFileNameTest, OnlyTheCanonicalNameIsALevelFile) {
    // Only the exact written form reads back as a level: five digits with leading zeros, or more
    // digits without any, and a lower-case extension. Shorter, over-padded, signed,
    // other-extension and out-of-range names all give nullopt.
    const struct {
        const char* name;
        std::optional<long> level;
    } cases[] = {
        {"00000.2pm", 0},
        {"00007.2pm", 7},
        {"100000.2pm", 100000},
        {"7.2pm", std::nullopt},
        {"0000007.2pm", std::nullopt},
        {"012345.2pm", std::nullopt},
        {"000-1.2pm", std::nullopt},
        {"00007.2PM", std::nullopt},
        {"00007.txt", std::nullopt},
        {".2pm", std::nullopt},
        {".00007.2pm.tmp123", std::nullopt},
        {"99999999999999999999999.2pm", std::nullopt},  // beyond the range of a level
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UndoLevelFromFileName(c.name), c.level) << c.name;
    }
}

TEST(PlainDecimalTest, WholeValuesWithoutPointRealsShortestAndNeverAnExponent) {
    // -0.0 must print as "0". 1e21 and 1e-7 must be spelled out in full, where shortest
    // std::to_chars output would use an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {40.0, "40"},
        {123.5, "123.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainDecimal(c.value), c.text);
    }
}

TEST(PlainDecimalTest, ReadsBackAsTheSameDouble) {
    RandomGenerator random(7);
    // Dividing by 3.0 gives values whose shortest decimal form needs many digits, so the round
    // trip tests the digit choice and not only short values. ASSERT stops at the first mismatch
    // instead of reporting up to 2000 failures.
    for (int i = 0; i < 2000; ++i) {
        const double value = (static_cast<double>(random.Next()) - 0.25) * 700.0 / 3.0;
        const std::string text = PlainDecimal(value);
        double back = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(back, value) << text;
    }
    // The largest double, the smallest subnormal and the negative smallest normal give the longest
    // plain texts, with hundreds of digits before or after the point.
    const double extremes[] = {std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::min()};
    for (const double value : extremes) {
        const std::string text = PlainDecimal(value);
        EXPECT_EQ(text.find('e'), std::string::npos);
        double back = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value);
    }
}

TEST(FormatUndoLevelTest, OneLinePerSampleBetweenHeaderAndEndLine) {
    Solution solution(150, Sample{1.5, 2.0, true});
    solution[3].unlocked = false;
    // Every sample should write as "1.5|2|1": y of 2.0 prints without a point, and unlocked true
    // is flag 1.
    const std::string text = FormatUndoLevel(solution, 12, "T   D", "2.1");
    std::vector<std::string> lines;
    // The text is split on CR LF. A last piece without CR LF fails the ASSERT, so the text must
    // end with CR LF as well.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // 4 header lines, 150 sample lines and the end line make 155. Sample 3, whose flag was
    // cleared, is line index 7 (4 + 3).
    ASSERT_EQ(lines.size(), 155u);
    EXPECT_EQ(lines[0], "Selection modification undo-data for level: 12");
    EXPECT_EQ(lines[1], "Created on T   D by Halvane 2.1");
    EXPECT_EQ(lines[2], "150 samples in solution...");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "1.5|2|1");
    EXPECT_EQ(lines[7], "1.5|2|0");
    EXPECT_EQ(lines[154], "end of undo-data");
}

/// The four lines every level file starts with, for a solution of `count` samples.
std::vector<std::string> Header(const std::string& countLine = "2 samples in solution...") {
    // The third line is the count line. Tests pass their own to see whether it is honoured or
    // ignored.
    return {"Selection modification undo-data for level: 3", "Created on x by Halvane 2.1",
            countLine, ""};
}

std::vector<std::string> WithHeader(std::vector<std::string> body,
                                    const std::string& countLine = "2 samples in solution...") {
    std::vector<std::string> lines = Header(countLine);
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

TEST(ParseUndoLevelTest, RoundsPositionsAndFlagsHalvesToEven) {
    // Worked through: 2.5→2 and 3.5→4 (halves go to even). " -0.4 | 7 |0.9" tolerates spaces and
    // gives 0, 7 and flag 1. "1e2"→100, -1.5→-2, and flag 0 means locked.
    const UndoLevelContent content = ParseUndoLevel(
        WithHeader({"2.5|3.5|1", " -0.4 | 7 |0.9", "1e2|-1.5|0", "end of undo-data"}));
    EXPECT_EQ(content.problem, "");
    EXPECT_EQ(content.solution, (Solution{{2, 4, true}, {0, 7, true}, {100, -2, false}}));
    // Rounding -0.4 could give -0.0, which compares equal to 0, so the sign bit is checked on its
    // own.
    EXPECT_FALSE(std::signbit(content.solution[1].x));  // -0.4 rounds to a plain 0
}

TEST(ParseUndoLevelTest, NoSolutionLineMeansNoSolutionWhateverFollows) {
    // A count of 0, even with spaces around it, decides alone: the sample line that follows is not
    // read.
    const UndoLevelContent content =
        ParseUndoLevel(WithHeader({"1|2|1", "end of undo-data"}, "  0 samples in solution...  "));
    EXPECT_TRUE(content.solution.empty());
    EXPECT_EQ(content.problem, "");
}

TEST(ParseUndoLevelTest, TheCountLineIsNotTrusted) {
    // The count of 4000000000 is ignored. The two sample lines decide the size, and no problem is
    // reported.
    const UndoLevelContent content = ParseUndoLevel(
        WithHeader({"1|2|1", "3|4|0", "end of undo-data"}, "4000000000 samples in solution..."));
    EXPECT_EQ(content.solution.size(), 2u);
    EXPECT_EQ(content.problem, "");
}

TEST(ParseUndoLevelTest, DamagedFilesKeepTheSamplesBeforeTheDamageAndSayWhere) {
    const struct {
        const char* what;
        std::vector<std::string> body;
        const char* problem;
    } cases[] = {
        {"no end line", {"1|2|1"}, "the file ends without its line \"end of undo-data\""},
        {"two parts",
         {"1|2|1", "3|4", "end of undo-data"},
         "line 6: \"3|4\" is not a sample line x|y|flag"},
        {"four parts", {"1|2|1", "3|4|0|1"}, "line 6: \"3|4|0|1\" is not a sample line x|y|flag"},
        {"not a number", {"1|2|1", "3|abc|0"}, "line 6: \"abc\" is not a number"},
        {"empty part", {"1|2|1", "3||0"}, "line 6: \"\" is not a number"},
        {"trailing text", {"1|2|1", "3|4px|0"}, "line 6: \"4px\" is not a number"},
        {"not a number (NaN)", {"1|2|1", "nan|4|0"}, "line 6: \"nan\" is not a number"},
        {"infinite", {"1|2|1", "3|inf|0"}, "line 6: \"inf\" is not a number"},
        {"overflowing", {"1|2|1", "3|1e999|0"}, "line 6: \"1e999\" is not a number"},
        {"huge", {"1|2|1", "1e300|4|0"}, "line 6: the position lies beyond 1000000 pixels"},
        {"bad flag", {"1|2|1", "3|4|2"}, "line 6: the lock flag is not 0 or 1"},
        {"negative flag", {"1|2|1", "3|4|-1"}, "line 6: the lock flag is not 0 or 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UndoLevelContent content = ParseUndoLevel(WithHeader(c.body));
        EXPECT_EQ(content.solution, (Solution{{1, 2, true}}));
        EXPECT_EQ(content.problem, c.problem);
    }
}

TEST(ParseUndoLevelTest, AFileEndingInsideItsHeaderHoldsNoSolution) {
    // The header is cut to 0, 1, 2 and 3 lines. Each cut gives an empty solution and the same
    // problem.
    for (std::size_t count = 0; count < 4; ++count) {
        std::vector<std::string> lines = Header();
        lines.resize(count);
        const UndoLevelContent content = ParseUndoLevel(lines);
        EXPECT_TRUE(content.solution.empty());
        EXPECT_EQ(content.problem, "the file ends before its sample lines");
    }
}

TEST(ParseUndoLevelTest, ALongLineIsQuotedShortened) {
    // Only the first 40 characters of a 5000-character line are quoted, followed by "...".
    const UndoLevelContent content = ParseUndoLevel(WithHeader({std::string(5000, 'x')}));
    EXPECT_EQ(content.problem,
              "line 5: \"" + std::string(40, 'x') + "...\" is not a sample line x|y|flag");
}

TEST(ParseUndoLevelTest, ReadsNoMoreThanTheLargestSolution) {
    std::vector<std::string> lines = Header();
    // 4 header lines, then kMaxSolutionSamples + 10 sample lines and no end line. Reading stops at
    // the limit, and the over-limit message wins over the missing end line.
    lines.resize(4 + kMaxSolutionSamples + 10, "5|6|1");
    const UndoLevelContent content = ParseUndoLevel(lines);
    EXPECT_EQ(content.solution.size(), kMaxSolutionSamples);
    EXPECT_EQ(content.problem, "it holds more than 32767 samples; the rest is left out");
}

}  // namespace
}  // namespace hv
