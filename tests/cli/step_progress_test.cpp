/*
 * Tests the terminal progress display and the progress reports of a batch run. The first test
 * drives a TerminalProgress with a fake clock, replaying Begin, Advance and End calls at chosen
 * times, and compares everything written to a string stream with the expected text. The second
 * test gives a real batch run a recording StepProgress and checks the sequence of Begin, Advance
 * and End calls it receives. Each step's calls must be bracketed by Begin and End.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/step_progress.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// One call on a TerminalProgress, at a time in milliseconds after the step began.
struct Event {
    // Time of the call, in milliseconds after the fake start of the step.
    int at = 0;
    // End events use only the time; done, total and unit are left at their defaults and ignored.
    enum { Advance, End } kind = Advance;
    int done = 0;
    int total = 0;
    std::string unit = {};
};

struct Case {
    std::string name;
    std::vector<Event> events;
    // Exact text the stream must hold after all events; empty means nothing at all was written.
    std::string shown = {};
};

// A step first shows at one second: the long case's call at 500 ms draws nothing, the one at 1000
// ms draws 74 of 200 as 37 %. Redraws need 100 ms between them, so pass 2 at 1050 ms is dropped
// while pass 3 at 1100 ms draws.
TEST(TerminalProgressTest, ShowsOnlyStepsThatRunLongerThanASecondAndWipesTheLine) {
    const std::string wipe = "\r\033[K";
    const std::vector<Case> cases = {
        {"a quick step leaves no trace",
         {{10, Event::Advance, 1, 3, "pass"},
          {900, Event::Advance, 3, 3, "pass"},
          {950, Event::End}},
         ""},
        {"a long step shows passes, then wipes its line",
         {{500, Event::Advance, 1, 200, "pass"},
          {1000, Event::Advance, 74, 200, "pass"},
          {1500, Event::End}},
         wipe + "converge:200: 37 % (pass 74 of 200)" + wipe},
        {"a percentage needs no unit",
         {{1200, Event::Advance, 55, 100, ""}, {1300, Event::End}},
         wipe + "converge:200: 55 %" + wipe},
        {"at most ten redraws a second",
         {{1000, Event::Advance, 1, 10, "pass"},
          {1050, Event::Advance, 2, 10, "pass"},
          {1100, Event::Advance, 3, 10, "pass"},
          {1150, Event::End}},
         wipe + "converge:200: 10 % (pass 1 of 10)" + wipe + "converge:200: 30 % (pass 3 of 10)" +
             wipe},
        {"nothing to count shows nothing",
         {{2000, Event::Advance, 0, 0, "pass"}, {2100, Event::End}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A default time point serves as the step's start; only differences from it matter.
        const TimePoint start{};
        TimePoint now = start;
        std::ostringstream out;
        // The clock lambda captures now by reference, so each call reads the time set for the
        // current event.
        TerminalProgress progress(out, [&now] { return now; });
        progress.Begin("converge:200");
        for (const Event& event : c.events) {
            now = start + milliseconds(event.at);
            if (event.kind == Event::End) {
                progress.End();
            } else {
                progress.Advance(event.done, event.total, event.unit);
            }
        }
        EXPECT_EQ(out.str(), c.shown);
    }
}

// Writes down what the batch run reports.
class RecordingProgress : public StepProgress {
  public:
    void Begin(std::string_view step) override { calls.push_back("begin " + std::string(step)); }
    void Advance(int done, int total, std::string_view unit) override {
        // Advances with an empty unit are not recorded, so the expected list holds only counted
        // units.
        if (!unit.empty()) {
            calls.push_back(std::to_string(done) + "/" + std::to_string(total) + " " +
                            std::string(unit));
        }
    }
    void End() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

// The fixed seed and converge:3 give exactly three passes, reported one by one as 1/3 to 3/3.
TEST(TerminalProgressTest, TheBatchRunReportsEverySimulationPass) {
    hv::testing::TempFolder folder;
    const std::vector<std::string> arguments = {
        (hv::testing::TestDataDir() / "envs" / "studio.jpg").string(), "grid", "converge:3",
        "--seed", "5"};
    const CommandLine line = ParseCommandLine(arguments);
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    RecordingProgress progress;
    BatchEnvironment environment;
    environment.scratchParent = folder.path();
    // The batch run receives a pointer, so the recorder must outlive RunBatch.
    environment.progress = &progress;
    const BatchReport report = RunBatch(line.options, environment);
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    EXPECT_EQ(progress.calls,
              (std::vector<std::string>{"begin grid", "end", "begin converge:3", "1/3 pass",
                                        "2/3 pass", "3/3 pass", "end"}));
}

}  // namespace
}  // namespace hv::cli
