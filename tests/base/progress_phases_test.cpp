#include "base/progress_phases.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hv {
namespace {

// Each case feeds the phases' callbacks in order and reads what the whole heard.
struct PhasesCase {
    const char* name;
    std::vector<std::pair<int, int>> phases;  // from, to
    std::vector<std::pair<int, int>> feed;    // phase index, the phase's own percent
    bool finish;
    std::vector<int> heard;
};

class ProgressPhasesTest : public ::testing::TestWithParam<PhasesCase> {};

TEST_P(ProgressPhasesTest, TellsARisingPercentOfTheWhole) {
    const PhasesCase& c = GetParam();
    std::vector<int> heard;
    ProgressPhases whole([&](int percent) { heard.push_back(percent); });
    std::vector<PercentCallback> phases;
    for (const auto& [from, to] : c.phases) {
        phases.push_back(whole.Phase(from, to));
    }
    for (const auto& [phase, percent] : c.feed) {
        phases[static_cast<std::size_t>(phase)](percent);
    }
    if (c.finish) {
        whole.Finish();
    }
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressPhasesTest,
    ::testing::Values(
        PhasesCase{"MapsEachPhaseOntoItsSpan",
                   {{0, 40}, {40, 50}, {50, 100}},
                   {{0, 50}, {0, 100}, {1, 50}, {1, 100}, {2, 50}, {2, 100}},
                   false,
                   {20, 40, 45, 50, 75, 100}},
        // Repeats, a step back and a phase that starts over are not passed on.
        PhasesCase{"NeverGoesBack",
                   {{0, 50}, {50, 100}},
                   {{0, 10}, {0, 10}, {0, 4}, {1, 0}, {0, 100}, {1, 0}, {1, 2}},
                   false,
                   {5, 50, 51}},
        // Out-of-range percents are kept within the phase.
        PhasesCase{"KeepsPercentsWithinThePhase", {{10, 20}}, {{0, -5}, {0, 250}}, false, {10, 20}},
        PhasesCase{"FinishTellsHundredOnce", {{0, 60}}, {{0, 100}}, true, {60, 100}},
        PhasesCase{"FinishAfterHundredSaysNothingMore", {{0, 100}}, {{0, 100}}, true, {100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressPhasesTest, EmptyReportIsQuiet) {
    ProgressPhases whole({});
    whole.Phase(0, 100)(50);
    whole.Finish();
    EXPECT_EQ(whole.Last(), 100);
}

}  // namespace
}  // namespace hv
