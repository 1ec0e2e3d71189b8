// What the batch command says: names shown with their control characters escaped, misspelt
// steps told apart from missing files, names that are only an ending, missing folders (also
// behind a link, also for every map of a library at once), a list with a byte-order mark, a
// failed map said once, and the temporaries of a stopped run cleaned at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/output_folders.h"
#include "cli/step_suggestion.h"
#include "cli/terminal_text.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {
namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::TestDataDir;
using testing::WriteWholeFile;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

/// The first control character other than a line end, or 0 when there is none.
char RawControl(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // C0 controls other than the newline, and DEL, count as raw. Bytes from 0x80 upward are
        // not flagged here.
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) {
            return c;
        }
    }
    return 0;
}

// Exit status and both output streams of one in-process run.
struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the command in this process, with string streams as its terminal. The clock seed is fixed
// at 5, so anything derived from it repeats between runs.
CommandResult RunCommand(const std::vector<std::string>& arguments) {
    BatchEnvironment environment;
    environment.clockSeed = [] { return 5u; };
    std::ostringstream out;
    std::ostringstream err;
    CommandResult result;
    result.exitCode = RunBatchCommand(arguments, environment, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::string Env(const char* name) {
    return (TestDataDir() / "envs" / name).string();
}

TEST(TerminalSafeTest, ControlCharactersBecomeVisibleAndPrintableTextStays) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"maps/sky.exr", "maps/sky.exr"},
        {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8c\x85.exr",
         "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8c\x85.exr"},
        {"\x1b[2J\x1b]0;owned\x07x", "\\e[2J\\e]0;owned\\x07x"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\u009b31m"},  // the one-character CSI, as UTF-8
        {"raw \x9b"
         "31m",
         "raw \\x9b31m"},  // and as a lone byte
        {"cut \xe6\x97", "cut \\xe6\\x97"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalSafe(c.text), c.shown) << c.shown;
    }
}

TEST(StepSuggestionTest, NearMisspellingsNameTheirStepAndOtherWordsNone) {
    const struct {
        const char* word;
        const char* nearest;
    } cases[] = {
        {"gird", "grid"},
        {"Grid", "grid"},
        {"blurr", "blur"},
        {"mediancut", "median-cut"},
        {"dispers", "disperse"},
        {"fit-enregies", "fit-energies"},
        {"relx", "relax"},
        {"sky", ""},
        {"frobnicate", ""},
        {"", ""},
        {"x", ""},
    };
    // Case, a missing hyphen, or one extra, missing or swapped letter still find the step;
    // unrelated words, the empty word and a single letter find none.
    for (const auto& c : cases) {
        EXPECT_EQ(NearestStepName(c.word), c.nearest) << c.word;
    }
}

/// A bad command line: the arguments ("@" stands for the test's folder), the exit status and a
/// part of the message.
struct BadLine {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* said;
};

// Each BadLine case below runs in a fresh folder that holds only a dangling link.
class BadCommandLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLineTest, IsRefusedBeforeTheRunWithATrueMessage) {
    const BadLine& c = GetParam();
    TempFolder folder;
    // A link into a folder that does not exist.
    fs::create_symlink("missing/x.5am", folder / "link.5am");
    // Turns every @ into the folder path, so expected messages quote the same absolute paths the
    // program was given.
    const auto expand = [&folder](std::string text) {
        for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
            text.replace(at, 1, folder.path().string());
        }
        return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(expand(argument));
    }
    const CommandResult result = RunCommand(arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_TRUE(Contains(result.err, expand(c.said))) << result.err;
    EXPECT_EQ(result.out, "") << "refused before any map ran";
    // No raw control character may reach the error stream, even for the name made of escape
    // sequences.
    EXPECT_EQ(RawControl(result.err), 0) << result.err;
    // Only the link made above may remain, so a refused command has written nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
        << "nothing written beside the link";
}

// Each case's name becomes its test name through the generator at the end. A misspelt word after
// the image is said to be neither a file nor a step. Among the steps, the same word is an unknown
// step.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadCommandLineTest,
    ::testing::Values(
        BadLine{"RigNameThatIsOnlyAnEnding",
                {Env("studio.jpg"), "varmin:4", "--rig", "@/.json"},
                2,
                "--rig: \"@/.json\" is only an ending; write a name before it (@/sky.json)"},
        BadLine{"PreviewNameThatIsOnlyAnEnding",
                {Env("studio.jpg"), "varmin:4", "--preview", "@/.png"},
                2,
                "--preview: \"@/.png\" is only an ending"},
        BadLine{"MisspeltStepAfterTheImage",
                {Env("studio.jpg"), "gird"},
                2,
                "\"gird\" is neither a file nor a step; did you mean the step grid?"},
        BadLine{"MisspeltStepWithAValue",
                {Env("studio.jpg"), "dispers:3"},
                2,
                "\"dispers:3\" is neither a file nor a step; did you mean the step disperse?"},
        BadLine{"WordThatIsNoStepAtAll",
                {Env("studio.jpg"), "frobnicate", "grid"},
                2,
                "\"frobnicate\" is neither a file nor a step\n"},
        BadLine{"MisspeltStepAmongTheSteps",
                {Env("studio.jpg"), "grid", "gird"},
                2,
                "unknown step \"gird\" (did you mean grid?)"},
        BadLine{"OutputInAMissingFolder",
                {Env("studio.jpg"), "grid", "-o", "@/missing/x.5am"},
                2,
                "--output: the folder \"@/missing\" does not exist"},
        BadLine{"OutputThroughALinkIntoAMissingFolder",
                {Env("studio.jpg"), "grid", "-o", "@/link.5am"},
                2,
                "--output: the folder \"@/missing\" does not exist (\"@/link.5am\" is a link to "
                "\"@/missing/x.5am\")"},
        BadLine{"PatternIntoAMissingFolderIsSaidOnce",
                {Env("studio.jpg"), Env("sunset.jpg"), "grid", "--rig", "@/rigs/{name}.json"},
                2,
                "--rig: the folder \"@/rigs\" does not exist (for all 2 maps); make it first\n"},
        BadLine{"NameWithAnEscapeSequence",
                {"@/\x1b]0;owned\x07sky\x1b[2J.jpg", "grid"},
                2,
                "@/\\e]0;owned\\x07sky\\e[2J.jpg"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return info.param.name; });

// Two maps share a pattern output in a missing folder; the refusal must be a single line for the
// whole library, not one per map.
TEST(BatchMessagesTest, AMissingFolderOfAPatternStopsTheLibraryOnce) {
    TempFolder folder;
    const CommandResult result = RunCommand(
        {Env("studio.jpg"), Env("sunset.jpg"), "grid", "-o", (folder / "out/{name}.5am").string()});
    EXPECT_EQ(result.exitCode, 2);
    std::size_t lines = 0;
    for (const char c : result.err) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, 1u) << result.err;
}

TEST(BatchMessagesTest, AListWithAByteOrderMarkAndHostileNamesIsReadAndShownSafely) {
    TempFolder folder;
    fs::copy_file(TestDataDir() / "envs/studio.jpg", folder / "studio.jpg");
    // The list starts with a UTF-8 byte-order mark and uses CR LF ends. Its second name contains
    // an escape sequence and names no existing file.
    WriteWholeFile(folder / "list.txt", "\xEF\xBB\xBFstudio.jpg\r\nred\x1b[31m.jpg\r\n");
    // Both modes are run because the failure reason goes to a different stream in each.
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "--quiet" : "report");
        std::vector<std::string> arguments = {"--list", (folder / "list.txt").string(), "grid"};
        if (quiet) {
            arguments.push_back("--quiet");
        }
        const CommandResult result = RunCommand(arguments);
        EXPECT_EQ(result.exitCode, 1) << "the second map does not exist";
        EXPECT_EQ(RawControl(result.out), 0) << result.out;
        EXPECT_EQ(RawControl(result.err), 0) << result.err;
        // The expected name uses the escaped form \e that the output shows instead of the escape
        // character.
        const std::string red = (folder / "red\\e[31m.jpg").string();
        const std::string reason = "cannot load the image";
        // The reason of a failed map is said once: in the report's block, or on the standard
        // error when there is no report.
        const std::string where = quiet ? result.err : result.out;
        const std::string other = quiet ? result.out : result.err;
        // With a report, the reason follows "Failed: " on standard output; with --quiet, it goes
        // to standard error without that prefix.
        EXPECT_TRUE(Contains(where, red + ": " + (quiet ? "" : "Failed: ") + reason)) << where;
        EXPECT_FALSE(Contains(other, reason)) << other;
        // The summary count appears on standard error in both modes.
        EXPECT_TRUE(Contains(result.err, "1 of 2 maps failed")) << result.err;
        if (!quiet) {
            // Had the byte-order mark stayed in the name, the first path would not match the
            // copied file and no grid step would be reported for it.
            EXPECT_TRUE(Contains(result.out, (folder / "studio.jpg").string() + ": Step 1 grid"))
                << "the byte-order mark is no part of the first name:\n"
                << result.out;
        }
    }
}

TEST(BatchMessagesTest, TemporariesOfAStoppedRunAreRemovedAtTheNextStartOnceAbandoned) {
    TempFolder folder;
    fs::create_directory(folder / "out");
    // No process has this number, so the temporaries' writers are gone.
    const std::string gone = ".tmp99999999999-";
    // One minute past kAbandonedTemporaryAge, so these count as old enough to be abandoned.
    const auto old =
        fs::file_time_type::clock::now() - kAbandonedTemporaryAge - std::chrono::minutes(1);
    // These names follow the temporaries' form: a dot, the output name, .tmp, a writer's process
    // number, a dash and a counter. Both are old and have no living writer, so both must go.
    const std::vector<std::string> abandoned = {".sky.5am" + gone + "1",
                                                ".other.json" + gone + "2"};
    for (const std::string& name : abandoned) {
        WriteWholeFile(folder / "out" / name, "half a file");
        fs::last_write_time(folder / "out" / name, old);
    }
    // Kept: a young one (a writer elsewhere may still use it), one of a running process (this
    // test's), files of other names, and a link of the pattern's name.
    const std::vector<std::string> kept = {".young.5am" + gone + "3",
                                           ".mine.5am.tmp" + std::to_string(::getpid()) + "-4",
                                           "notes.txt",
                                           ".hidden",
                                           "sky.5am.tmp99999999999-5",
                                           ".link.5am" + gone + "6"};
    // The link is created rather than written. Every other kept name except the young one gets the
    // old time, so age alone does not explain why it stays.
    for (const std::string& name : kept) {
        if (name.starts_with(".link")) {
            fs::create_symlink("notes.txt", folder / "out" / name);
            continue;
        }
        WriteWholeFile(folder / "out" / name, "keep");
        if (!name.starts_with(".young")) {
            fs::last_write_time(folder / "out" / name, old);
        }
    }

    const CommandResult result =
        RunCommand({Env("studio.jpg"), "grid", "-o", (folder / "out/sky.5am").string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A count of 2 shows that exactly the two abandoned files were removed.
    EXPECT_TRUE(Contains(result.err, "note: removed 2 temporary files that a stopped run left in"))
        << result.err;
    for (const std::string& name : abandoned) {
        // symlink_status looks at the entry itself, so a link is judged as a link, not by its
        // target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "out" / name))) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder / "out" / name))) << name;
    }
    // The run's own output is still written into the cleaned folder.
    EXPECT_TRUE(fs::is_regular_file(folder / "out/sky.5am"));
}

}  // namespace
}  // namespace hv::cli
