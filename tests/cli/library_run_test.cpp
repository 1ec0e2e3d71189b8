// Runs over several maps: the list file, the file-name patterns, the plan that refuses two
// writes into one file, the progress bar, and whole runs in-process (failure isolation, results
// that do not depend on --jobs, the JSON lines).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_command.h"
#include "cli/image_list.h"
#include "cli/library_plan.h"
#include "cli/library_progress.h"
#include "cli/library_run.h"
#include "cli/output_pattern.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {
namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;
using testing::TestDataDir;
using testing::WriteWholeFile;

// Substring test used by every message check, so expectations can name just a fragment.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The rows show how patterns expand. `{name}` drops only the last ending ("a.b.exr" gives "a.b").
// `{dir}` is the image's folder, or "." for a bare file name. A doubled brace stands for one
// literal brace. Placeholder names are case-sensitive.
TEST(OutputPatternTest, PlaceholdersExpandAndAnyOtherBraceIsRefused) {
    const struct {
        const char* pattern;
        const char* image;
        const char* expanded;  ///< when the pattern is fine
        const char* problem;   ///< part of the message when it is not
        bool placeholder;
    } cases[] = {
        {"{name}.5am", "maps/sky.hdr", "sky.5am", "", true},
        {"{dir}/{name}.5am", "maps/sky.hdr", "maps/sky.5am", "", true},
        {"{dir}/{name}.5am", "sky.hdr", "./sky.5am", "", true},
        {"{dir}/rigs/{name}.json", "/lib/maps/sky.exr", "/lib/maps/rigs/sky.json", "", true},
        {"out/{name}-{name}.json", "a.b.exr", "out/a.b-a.b.json", "", true},
        {"{name}", "noending", "noending", "", true},
        {"{{name}}.5am", "sky.hdr", "{name}.5am", "", false},
        {"a}}b{{c.5am", "sky.hdr", "a}b{c.5am", "", false},
        {"plain.5am", "sky.hdr", "plain.5am", "", false},
        {"{nmae}.5am", "sky.hdr", "", "unknown placeholder {nmae}", false},
        {"{NAME}.5am", "sky.hdr", "", "unknown placeholder {NAME}", false},
        {"{}.5am", "sky.hdr", "", "unknown placeholder {}", false},
        {"{name.5am", "sky.hdr", "", "a '{' without its '}'", false},
        {"name}.5am", "sky.hdr", "", "a '}' without its '{'", false},
        {"{name}}.5am", "sky.hdr", "", "a '}' without its '{'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string problem = PatternProblem(c.pattern);
        // An empty problem, whose first char is the terminator, means the pattern must be accepted
        // and expand to exactly that path. Otherwise only the message is checked and ExpandPattern
        // is not called.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(ExpandPattern(c.pattern, c.image), fs::path(c.expanded));
        } else {
            EXPECT_TRUE(Contains(problem, c.problem)) << problem;
        }
        // Checked on every row, refused ones too. "{name}}.5am" is refused for its stray '}' yet
        // still counts as holding a placeholder, while the escaped "{{name}}" holds none.
        EXPECT_EQ(HasPlaceholder(c.pattern), c.placeholder);
    }
}

// The list mixes CRLF and LF endings and has a blank line, a whitespace-only line, padding around
// a path with inner spaces, an indented comment, an absolute path and a last line with no ending.
// Comments and blank lines are dropped, padding is trimmed, inner spaces stay, and relative paths
// join the list's folder.
TEST(ImageListTest, ReadsOnePathALineFromTheListsFolder) {
    TempFolder folder;
    fs::create_directory(folder / "lists");
    WriteWholeFile(folder / "lists/maps.txt",
                   "# studio maps\r\n"
                   "a.exr\r\n"
                   "\r\n"
                   "   \t\n"
                   "  sub/b with spaces.hdr  \n"
                   "\t# indented comment\n"
                   "/abs/c.exr\n"
                   "../up/d.jpg");  // no line end at the end
    const ImageList list = ReadImageList(folder / "lists/maps.txt");
    ASSERT_TRUE(list.ok()) << list.error;
    const fs::path lists = folder / "lists";
    // "../up/d.jpg" is expected joined but not normalised, and path equality compares element by
    // element, so the reader leaves ".." in place.
    EXPECT_EQ(list.images, (std::vector<fs::path>{lists / "a.exr", lists / "sub/b with spaces.hdr",
                                                  "/abs/c.exr", lists / "../up/d.jpg"}));
}

// Every refusal goes through GatherImages with only `list` set. It must yield no images and a
// message that starts with "--list: ".
TEST(ImageListTest, AListThatCannotBeUsedIsRefusedWithTheReason) {
    TempFolder folder;
    // The explicit length of 9 writes the NUL and the control bytes; building from the literal
    // alone would stop at the NUL.
    WriteWholeFile(folder / "binary.txt", std::string("a.exr\n\0\x01\x02", 9));
    WriteWholeFile(folder / "long.txt", "a.exr\n" + std::string(5000, 'x') + "\n");
    fs::create_directory(folder / "folder.txt");
    {
        // Sparse: the size is refused before a byte is read.
        WriteWholeFile(folder / "huge.txt", "a.exr\n");
        // One byte over kMaxImageListBytes; the file is sparse, so the test stays cheap.
        fs::resize_file(folder / "huge.txt", kMaxImageListBytes + 1);
    }
    // Holds only a comment and a blank line: a list naming nothing is refused rather than run as
    // an empty library.
    WriteWholeFile(folder / "empty.txt", "# nothing yet\n\n");
    const struct {
        const char* file;
        const char* said;
    } cases[] = {
        {"missing.txt", "does not exist"},
        {"binary.txt", "is not a text file"},
        {"long.txt", "line 2: a path of more than 4096 bytes"},
        {"folder.txt", "is a folder"},
        {"huge.txt", "is too large"},
        {"empty.txt", "names no image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BatchOptions options;
        options.list = folder / c.file;
        const LibraryImages gathered = GatherImages(options);
        EXPECT_TRUE(gathered.images.empty());
        EXPECT_TRUE(Contains(gathered.error, c.said)) << gathered.error;
        EXPECT_TRUE(gathered.error.starts_with("--list: ")) << gathered.error;
    }
}

// Image arguments keep their path as given ("a.exr" is not resolved). List entries resolve against
// the list's folder and come after them.
TEST(ImageListTest, ImageArgumentsComeBeforeTheListsImages) {
    TempFolder folder;
    WriteWholeFile(folder / "maps.txt", "b.exr\nc.exr\n");
    BatchOptions options;
    options.images = {"a.exr"};
    options.list = folder / "maps.txt";
    const LibraryImages gathered = GatherImages(options);
    EXPECT_EQ(gathered.images,
              (std::vector<fs::path>{"a.exr", folder / "b.exr", folder / "c.exr"}));
}

/// Makes `folder` the working folder for as long as it lives.
class WorkingFolder {
  public:
    // Saves the working folder before changing it. The destructor puts it back, so an assertion
    // that returns early still leaves later tests in the folder they started in. Copying is
    // deleted so that only one object restores.
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    // The working folder at construction, restored by the destructor.
    fs::path before_;
};

TEST(LibraryPlanTest, TwoWritesIntoOneFileAreRefusedBeforeAnyMapRuns) {
    // A case for PlanLibrary with up to four outputs. An empty string leaves that option unset.
    struct Case {
        const char* name;
        std::vector<std::string> images;
        std::string output, rig, exportImage, writeSettings;
        const char* refusal;  ///< part of the message; empty: the plan stands
    };
    const std::vector<Case> cases = {
        {"one file for every map",
         {"a/sky.exr", "a/sea.exr"},
         "out.5am",
         "",
         "",
         "",
         "\"out.5am\" names one file for all 2 maps; put {name} in it"},
        {"one name in two folders",
         {"a/sky.exr", "b/sky.exr"},
         "{name}.5am",
         "",
         "",
         "",
         "\"sky.5am\" would be written for both \"a/sky.exr\" and \"b/sky.exr\""},
        {"one name with two endings",
         {"a/sky.exr", "a/sky.hdr"},
         "{dir}/{name}.5am",
         "",
         "",
         "",
         "would be written for both"},
        {"folders tell them apart", {"a/sky.exr", "b/sky.exr"}, "{dir}/{name}.5am", "", "", "", ""},
        {"two options of one map",
         {"sky.exr", "sea.exr"},
         "{name}.5am",
         "./{name}.5am",
         "",
         "",
         "--rig: \"./sky.5am\" (for \"sky.exr\") is already the target of --output"},
        {"an export without a known ending also writes .bmp",
         {"sky.exr", "sea.exr"},
         "{name}.bmp",
         "",
         "{name}",
         "",
         "is already the target of --output"},
        {"settings for every map in one file",
         {"sky.exr", "sea.exr"},
         "{name}.5am",
         "",
         "",
         "all.2pm",
         "--write-settings: \"all.2pm\" names one file for all 2 maps"},
        {"a write over another map's image",
         {"m/a.exr", "m/a.png"},
         "",
         "",
         "{dir}/{name}.png",
         "",
         "--export-image: \"m/a.png\" (for \"m/a.exr\") would replace a file that \"m/a.png\""},
        {"a write over the map's own image",
         {"m/a.png", "m/b.png"},
         "",
         "",
         "{dir}/{name}.png",
         "",
         ""},
        {"a misspelt placeholder",
         {"sky.exr", "sea.exr"},
         "",
         "{nmae}.json",
         "",
         "",
         "--rig: \"{nmae}.json\": unknown placeholder {nmae}"},
        {"every file its own",
         {"sky.exr", "sea.exr"},
         "{name}.5am",
         "{name}.json",
         "{name}.png",
         "{name}.2pm",
         ""},
    };
    // The names are relative, as on a command line: compared in a folder of the test's own,
    // whose output folders exist (the plan checks them too).
    TempFolder folder;
    for (const char* output : {"a", "b", "m"}) {
        fs::create_directory(folder / output);
    }
    const WorkingFolder inFolder(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchOptions options;
        // Only non-empty columns set an option, so an empty string means the option is absent.
        const auto set = [](std::optional<fs::path>& option, const std::string& value) {
            if (!value.empty()) {
                option = value;
            }
        };
        set(options.output, c.output);
        set(options.exportImage, c.exportImage);
        set(options.writeSettings, c.writeSettings);
        if (!c.rig.empty()) {
            options.rigs = {c.rig};
        }
        const std::vector<fs::path> images(c.images.begin(), c.images.end());
        const LibraryPlan plan = PlanLibrary(options, images, 4294967295u);
        // A standing plan holds one map per image, in order, with positions counted from 1. A
        // refused plan holds no map at all, not a partial list.
        if (*c.refusal == '\0') {
            EXPECT_EQ(plan.error, "");
            ASSERT_EQ(plan.maps.size(), images.size());
            for (std::size_t i = 0; i < images.size(); ++i) {
                EXPECT_EQ(plan.maps[i].position, i + 1);
                EXPECT_EQ(plan.maps[i].options.image, images[i]);
                // The seeds run on from the library's, past 2^32 - 1 to 0.
                EXPECT_EQ(plan.maps[i].options.seed, MapSeed(4294967295u, i + 1));
            }
            EXPECT_EQ(plan.maps[1].options.seed, 0u);
        } else {
            EXPECT_TRUE(Contains(plan.error, c.refusal)) << plan.error;
            EXPECT_TRUE(plan.maps.empty());
        }
    }
}

// The bar is 24 characters with done*24/total filled, rounded down: 50/200 gives 6 and 7/9 gives
// 18. The count is padded to the width of the total. The rate is done/elapsed, for example 50/20 =
// 2.5. Time left is (total - done)/rate: 150/2.5 = 60 s, shown as "1:00". For 2999/0.5 = 5998 s it
// shows hours, "1:39:58". With none done there is no rate, and when all are done there is no time
// left.
TEST(LibraryProgressTest, TheLineCountsMapsAndTellsRateAndTimeLeft) {
    using std::chrono::seconds;
    const struct {
        std::size_t done, total;
        seconds elapsed;
        const char* line;
    } cases[] = {
        {0, 200, seconds(3), "[------------------------]   0/200 maps"},
        {50, 200, seconds(20), "[######------------------]  50/200 maps  2.5 maps/s  1:00 left"},
        {7, 9, seconds(1), "[##################------] 7/9 maps  7.0 maps/s  0:01 left"},
        {100, 4000, seconds(8), "[------------------------]  100/4000 maps  12 maps/s  5:12 left"},
        {1, 3000, seconds(2),
         "[------------------------]    1/3000 maps  0.5 maps/s  1:39:58 left"},
        {9, 9, seconds(3), "[########################] 9/9 maps  3.0 maps/s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LibraryProgress::Line(c.done, c.total, c.elapsed), c.line);
    }
}

TEST(LibraryProgressTest, DrawsOnlyOnATerminalAtMostTenTimesASecond) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point now{};
    // The clock reads the local `now`, so the test moves time by hand.
    const auto clock = [&now] { return now; };
    // A carriage return and the ANSI erase-to-end-of-line sequence: each draw replaces the line
    // before it.
    const std::string wipe = "\r\033[K";
    std::ostringstream terminal;
    std::ostringstream log;
    LibraryProgress onTerminal(terminal, true, 4, clock);
    LibraryProgress inLog(log, false, 4, clock);
    // Both objects get the same steps. Update 0 at 0 ms is drawn. Update 1 at 50 ms is skipped,
    // being under 100 ms after the last draw. Update 1 at 110 ms is drawn. After Hide, Update 2 is
    // drawn with no time passed. The object not on a terminal writes nothing at all.
    for (LibraryProgress* progress : {&onTerminal, &inLog}) {
        // Reset for each object so both see the same times.
        now = Clock::time_point{};
        progress->Update(0);
        now += std::chrono::milliseconds(50);
        progress->Update(1);  // too soon
        now += std::chrono::milliseconds(60);
        progress->Update(1);
        progress->Hide();
        progress->Update(2);  // hidden: drawn again at once
        progress->Hide();
    }
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(terminal.str(),
              wipe + LibraryProgress::Line(0, 4, {}) + wipe +
                  LibraryProgress::Line(1, 4, std::chrono::milliseconds(110)) + wipe + wipe +
                  LibraryProgress::Line(2, 4, std::chrono::milliseconds(110)) + wipe);
}

/// hv2-batch run in-process, with the lighting data files' time stamp fixed so that two runs
/// write the same bytes.
struct CommandResult {
    // Stays -1 only if RunBatchCommand never returns normally.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The file time stamp is fixed and the clock seed is 1234, so two runs write the same bytes.
// `terminal` says whether standard error counts as a terminal, which decides if the progress bar
// draws. Both streams are captured as strings.
CommandResult RunCommand(std::vector<std::string> arguments, bool terminal = false) {
    BatchEnvironment environment;
    environment.clock = [] { return FileTimestamp{"01/01/2024", "00:00:00"}; };
    environment.clockSeed = [] { return 1234u; };
    environment.errorIsTerminal = terminal;
    std::ostringstream out;
    std::ostringstream err;
    CommandResult result;
    result.exitCode = RunBatchCommand(arguments, environment, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

/// Copies of the shipped maps in a folder of the test: four good ones and, third in the list,
/// one that is no image.
class LibraryRunTest : public ::testing::Test {
  protected:
    // Four good maps are copied into maps/, and broken.jpg is written as plain text. The list
    // names them relative to maps/, broken third, with a blank line before studio. The list's
    // order is the order the reports must keep.
    void SetUp() override {
        fs::create_directory(folder_ / "maps");
        for (const char* name : {"courtyard.jpg", "interior.jpg", "studio.jpg", "sunset.jpg"}) {
            fs::copy_file(TestDataDir() / "envs" / name, folder_ / "maps" / name);
        }
        WriteWholeFile(folder_ / "maps/broken.jpg", "not a JPEG at all");
        WriteWholeFile(folder_ / "maps/list.txt",
                       "# the test's library\ncourtyard.jpg\ninterior.jpg\nbroken.jpg\n\n"
                       "studio.jpg\nsunset.jpg\n");
    }

    // Joins `name` onto the test's folder.
    fs::path Path(const std::string& name) const { return folder_ / name; }

    /// Runs the good maps with random steps into `out`, with --jobs `jobs`.
    CommandResult RunGoodMaps(const std::string& out, const std::string& jobs) {
        fs::create_directory(Path(out));
        return RunCommand({Path("maps/courtyard.jpg"), Path("maps/interior.jpg"),
                           Path("maps/studio.jpg"), Path("maps/sunset.jpg"), "grid", "noise:3",
                           "random-gap", "--seed", "77", "--jobs", jobs, "-o",
                           Path(out) / "{name}.5am", "--export-image", Path(out) / "{name}.png"});
    }

    TempFolder folder_;
};

TEST_F(LibraryRunTest, OneFailingMapDoesNotStopTheOthers) {
    fs::create_directory(Path("out"));
    const CommandResult result = RunCommand(
        {"--list", Path("maps/list.txt"), "grid", "-o", Path("out") / "{name}.5am", "--jobs", "2"});
    // Exit 1 means the run went on past a failed map. Usage errors exit 2, and the broken map's
    // own exit code in the JSON is 2.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    for (const char* written : {"courtyard.5am", "interior.5am", "studio.5am", "sunset.5am"}) {
        EXPECT_TRUE(fs::is_regular_file(Path("out") / written)) << written;
    }
    EXPECT_FALSE(fs::exists(Path("out/broken.5am")));
    const std::string broken = Path("maps/broken.jpg").string();
    // The broken map's reason appears once, in its block on standard output. Standard error
    // carries only the summary.
    EXPECT_FALSE(Contains(result.err, "cannot load the image"))
        << "the report's block says why; the standard error does not say it again:\n"
        << result.err;
    EXPECT_TRUE(Contains(result.err, "hv2-batch: 1 of 5 maps failed")) << result.err;
    EXPECT_TRUE(Contains(result.out, broken + ": Failed: cannot load the image")) << result.out;

    // The text report: one block a map, in the list's order, each line after the map's path.
    std::istringstream lines(result.out);
    std::vector<std::string> order;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Maps: ")) {
            EXPECT_TRUE(line.starts_with("Maps: 5, 4 succeeded, 1 failed (")) << line;
            continue;
        }
        const std::size_t colon = line.find(".jpg: ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string map = line.substr(0, colon + 4);
        if (order.empty() || order.back() != map) {
            order.push_back(map);
        }
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{Path("maps/courtyard.jpg"), Path("maps/interior.jpg"),
                                        broken, Path("maps/studio.jpg"), Path("maps/sunset.jpg")}));
}

// With three jobs each standard-output line must still be a JSON object on its own: five maps,
// then the summary, six lines in all.
TEST_F(LibraryRunTest, JsonLinesHoldOneObjectAMapInListOrderThenTheSummary) {
    const CommandResult result = RunCommand(
        {"--list", Path("maps/list.txt"), "grid", "--json", "--jobs", "3", "--seed", "10"});
    EXPECT_EQ(result.exitCode, 1);
    std::istringstream lines(result.out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);) {
        objects.push_back(nlohmann::json::parse(line));  // throws, and fails, on a bad line
    }
    ASSERT_EQ(objects.size(), 6u) << result.out;
    const char* names[] = {"courtyard", "interior", "broken", "studio", "sunset"};
    // A map at position p gets seed 10 + p - 1. Only the broken map, index 2, has ok false and
    // exit code 2.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const nlohmann::json& map = objects[i];
        EXPECT_EQ(map.at("position"), i + 1);
        EXPECT_EQ(map.at("image").at("path"),
                  (Path("maps") / (std::string(names[i]) + ".jpg")).string());
        EXPECT_EQ(map.at("seed"), 10 + i);
        EXPECT_EQ(map.at("seedFromClock"), false);
        EXPECT_EQ(map.at("ok"), i != 2);
        EXPECT_EQ(map.at("exitCode"), i == 2 ? 2 : 0);
        EXPECT_EQ(map.at("program"), "hv2-batch");
    }
    const nlohmann::json& summary = objects.back();
    EXPECT_EQ(summary.at("maps"), 5);
    EXPECT_EQ(summary.at("succeeded"), 4);
    EXPECT_EQ(summary.at("failed"), 1);
    EXPECT_EQ(summary.at("jobs"), 3);
    EXPECT_EQ(summary.at("seed"), 10);
    EXPECT_EQ(summary.at("exitCode"), 1);
    EXPECT_GE(summary.at("seconds").get<double>(), 0.0);
}

// The same maps, steps and seed are run with one job and with three, into folders "one" and
// "three". Every file must match byte for byte.
TEST_F(LibraryRunTest, ResultsDoNotDependOnTheNumberOfJobs) {
    const CommandResult one = RunGoodMaps("one", "1");
    const CommandResult three = RunGoodMaps("three", "3");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(three.exitCode, 0) << three.err;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Path("one"))) {
        const fs::path name = entry.path().filename();
        EXPECT_EQ(ReadWholeFile(entry.path()), ReadWholeFile(Path("three") / name)) << name;
        ++files;
    }
    EXPECT_EQ(files, 8u);
    // The report says the same apart from the run's time and job count.
    const auto withoutLastLine = [](const std::string& text) {
        return text.substr(0, text.rfind("Maps: "));
    };
    std::string threeAsOne = withoutLastLine(three.out);
    // The paths in the reports differ only in their output folder, so "/three/" (7 characters)
    // becomes "/one/". The loop ends because "/one/" holds no "/three/".
    for (std::size_t at; (at = threeAsOne.find("/three/")) != std::string::npos;) {
        threeAsOne.replace(at, 7, "/one/");
    }
    EXPECT_EQ(withoutLastLine(one.out), threeAsOne);

    // A map of the library is repeated alone with the seed the library gave it.
    fs::create_directory(Path("alone"));
    // Studio is third in RunGoodMaps, so its seed is 77 + 2 = 79. Run alone with seed 79 it must
    // write the same .5am, so a map's result depends on its seed alone and not on the library
    // around it.
    const CommandResult alone =
        RunCommand({Path("maps/studio.jpg"), "grid", "noise:3", "random-gap", "--seed", "79", "-o",
                    Path("alone/studio.5am")});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(ReadWholeFile(Path("alone/studio.5am")), ReadWholeFile(Path("one/studio.5am")));
    // Keeps the equality from passing on two empty reads.
    EXPECT_NE(ReadWholeFile(Path("one/studio.5am")), "");
}

TEST_F(LibraryRunTest, UsageErrorsStopTheRunBeforeAnyMapRuns) {
    fs::create_directory(Path("out"));
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {{"-o", Path("out/all.5am")}, "names one file for all 5 maps"},
        {{"-o", Path("out/{nam}.5am")}, "unknown placeholder {nam}"},
        {{"--list", Path("maps/none.txt")}, "--list: cannot read the list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> arguments = {"grid"};
        // Every case runs "grid" over the list, unless the case brings its own `--list`.
        if (c.arguments.front() != "--list") {
            arguments.insert(arguments.end(), {"--list", Path("maps/list.txt")});
        }
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = RunCommand(arguments);
        // A usage error exits 2, writes nothing to standard output and leaves "out" empty.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(Contains(result.err, c.said)) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(fs::is_empty(Path("out")));
    }
}

// Library runs that would replace a file the maps read, so that one map's result would feed
// the maps after it (and which those are would depend on the order and on --jobs), or whose
// outputs cannot be written, are refused before any map runs, and nothing is changed. Files are
// compared as files: through a symbolic link and a hard link too.
TEST_F(LibraryRunTest, HostileFileArgumentsAreRefusedBeforeAnyMapRuns) {
    fs::create_directory(Path("out"));
    WriteWholeFile(Path("out/courtyard.5am"), "a solution every map starts from");
    WriteWholeFile(Path("out/courtyard.2pm"), "settings every map reads");
    // A symbolic link and a hard link to the --solution file: the plan must compare files
    // themselves, not path strings.
    fs::create_symlink(Path("out/courtyard.5am"), Path("out/link.5am"));
    fs::create_hard_link(Path("out/courtyard.5am"), Path("out/hard.5am"));
    WriteWholeFile(Path("maps/lib.json"), "courtyard.jpg\ninterior.jpg\n");
    fs::create_directory(Path("ro"));
    fs::create_directory(Path("ro-file"));
    WriteWholeFile(Path("ro-file/interior.5am"), "kept");
    // Read-only for the owner. The first map's target, ro-file/courtyard.5am, does not exist, so
    // the refusal names the second map's file.
    fs::permissions(Path("ro-file/interior.5am"), fs::perms::owner_read);
    WriteWholeFile(Path("afile"), "not a folder");
    const std::string courtyard = Path("maps/courtyard.jpg"), interior = Path("maps/interior.jpg");
    const struct {
        const char* name;
        std::vector<std::string> arguments;  ///< after the two maps and the step
        std::string said;
    } cases[] = {
        {"-o over a --solution every map reads",
         {"--solution", Path("out/courtyard.5am"), "-o", Path("out/{name}.5am")},
         "--output: \"" + Path("out/courtyard.5am").string() + "\" (for \"" + courtyard +
             "\") would replace the --solution file \"" + Path("out/courtyard.5am").string() +
             "\", which every map starts from"},
        {"the same --solution through a symbolic link",
         {"--solution", Path("out/link.5am"), "-o", Path("out/{name}.5am")},
         "would replace the --solution file \"" + Path("out/link.5am").string() + "\""},
        {"the same --solution through a hard link",
         {"--solution", Path("out/hard.5am"), "-o", Path("out/{name}.5am")},
         "would replace the --solution file \"" + Path("out/hard.5am").string() + "\""},
        {"an export over another map's image",
         {"--export-image", Path("maps/interior.jpg")},
         "--export-image: \"" + Path("maps/interior.jpg").string() + "\" (for \"" + courtyard +
             "\") would replace a file that \"" + interior + "\" reads"},
        {"-o over the --settings file",
         {"--settings", Path("out/courtyard.2pm"), "-o", Path("out/{name}.2pm")},
         "--output: \"" + Path("out/courtyard.2pm").string() + "\" (for \"" + courtyard +
             "\") would replace the --settings file \"" + Path("out/courtyard.2pm").string() +
             "\", which every map reads"},
        {"--write-settings over the --settings file",
         {"--settings", Path("out/courtyard.2pm"), "--write-settings", Path("out/{name}.2pm")},
         "--write-settings: \"" + Path("out/courtyard.2pm").string() + "\" (for \"" + courtyard +
             "\") would replace the --settings file"},
        {"--rig over the --list file",
         {"--list", Path("maps/lib.json"), "--rig", Path("maps/lib.json")},
         "--rig: \"" + Path("maps/lib.json").string() + "\" (for \"" + courtyard +
             "\") would replace the --list file \"" + Path("maps/lib.json").string() + "\""},
        {"a read-only output folder",
         {"-o", Path("out/{name}.5am"), "--rig", Path("ro/{name}.json")},
         "--rig: the folder \"" + Path("ro").string() + "\" is read-only"},
        {"a missing output folder",
         {"-o", Path("missing/{name}.5am")},
         "--output: the folder \"" + Path("missing").string() + "\" does not exist"},
        {"an output folder that is a file",
         {"--preview", Path("afile/{name}.png")},
         "--preview: the folder \"" + Path("afile").string() + "\" is no folder"},
        {"a read-only output file of the second map",
         {"-o", Path("ro-file/{name}.5am")},
         "--output: \"" + Path("ro-file/interior.5am").string() + "\" is read-only."},
    };
    // Every regular file under the test folder with its contents, sorted by path. Comparing two
    // snapshots catches any file created, changed or removed.
    const auto snapshot = [this] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
            if (entry.is_regular_file()) {
                files.emplace_back(entry.path().string(), ReadWholeFile(entry.path()));
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal is checked with one job and with two, so it cannot depend on the job count.
        for (const char* jobs : {"1", "2"}) {
            std::vector<std::string> arguments = {courtyard, interior, "disperse:3", "--seed",
                                                  "5",       "--jobs", jobs};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            const CommandResult result = RunCommand(arguments);
            EXPECT_EQ(result.exitCode, 2) << result.err;
            EXPECT_TRUE(Contains(result.err, c.said)) << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_TRUE(snapshot() == before) << "a file was written or changed";
        }
    }
    fs::permissions(Path("ro"), fs::perms::owner_all);

    // A map may still refine its own solution in place: no other map reads it.
    BatchOptions own;
    // Solution and output use one pattern, so each map replaces only its own solution file, and
    // the plan accepts it. With a fixed --solution file read by every map, it is refused.
    own.solution = Path("out/{name}.5am");
    own.output = Path("out/{name}.5am");
    EXPECT_EQ(PlanLibrary(own, {courtyard, interior}, 1).error, "");
}

// A single image still expands patterns ({name} becomes "studio"), but its report has no "Maps: "
// summary.
TEST_F(LibraryRunTest, AOneMapRunTakesPatternsToo) {
    fs::create_directory(Path("out"));
    const CommandResult result =
        RunCommand({Path("maps/studio.jpg"), "grid", "-o", Path("out") / "{name}-grid.5am"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(Path("out/studio-grid.5am")));
    EXPECT_FALSE(Contains(result.out, "Maps: ")) << "a one-map run reports as it always has";
}

TEST_F(LibraryRunTest, TheProgressBarShowsOnATerminalOnlyAndNotWithQuiet) {
    const std::vector<std::string> arguments = {Path("maps/studio.jpg"), Path("maps/sunset.jpg"),
                                                "grid"};
    std::vector<std::string> quiet = arguments;
    quiet.push_back("--quiet");
    // The same two maps run three ways: on a terminal, not on a terminal, and on a terminal with
    // --quiet.
    const CommandResult terminal = RunCommand(arguments, true);
    const CommandResult log = RunCommand(arguments, false);
    const CommandResult silent = RunCommand(quiet, true);
    // Drawing is limited to ten times a second, so the bar may show only its first or its last
    // state. Either count is accepted.
    EXPECT_TRUE(Contains(terminal.err, "2/2 maps") || Contains(terminal.err, "0/2 maps"))
        << terminal.err;
    EXPECT_TRUE(Contains(terminal.err, "\r\033[K"));
    EXPECT_FALSE(Contains(terminal.out, "\r")) << "the bar stays off standard output";
    EXPECT_EQ(log.err, "");
    EXPECT_EQ(silent.err, "");
    EXPECT_EQ(silent.out, "");
}

}  // namespace
}  // namespace hv::cli
