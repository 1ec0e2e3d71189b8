// --horizon split|free and the meter's floor figure in the batch command's output.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/batch_options.h"
#include "cli/batch_report.h"
#include "cli/batch_run.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {

// One row of the parse table. A row whose error is empty must parse and yield exactly `horizon`,
// where `nullopt` means the option was left unset. Any other row must be refused with `error`
// found somewhere in the message.
struct HorizonParse {
    std::vector<std::string> arguments;
    std::optional<Horizon> horizon;  ///< for a line that parses
    const char* error;               ///< part of the message for one that does not; "" else
};

// The rows cover the option left out, a separate value and the `=value` form, the option placed
// before the image and next to `--half`, a capitalised value, an unknown value, an empty value
// after `=`, a value missing at the end of the line, and the option given twice. A capitalised
// "Split" is refused, so the match is case-sensitive.
TEST(HorizonOption, IsReadOnceAsSplitOrFree) {
    const HorizonParse cases[] = {
        {{"sky.exr", "varmin"}, std::nullopt, ""},
        {{"sky.exr", "--horizon", "split", "varmin"}, Horizon::Split, ""},
        {{"sky.exr", "varmin", "--horizon=free"}, Horizon::Free, ""},
        {{"--horizon", "free", "--half", "sky.exr", "median-cut:8"}, Horizon::Free, ""},
        {{"sky.exr", "--horizon", "Split"}, std::nullopt, "--horizon \"Split\" is neither split"},
        {{"sky.exr", "--horizon", "floor"}, std::nullopt, "neither split nor free"},
        {{"sky.exr", "--horizon="}, std::nullopt, "neither split nor free"},
        {{"sky.exr", "--horizon"}, std::nullopt, "--horizon needs a value"},
        {{"sky.exr", "--horizon", "split", "--horizon", "free"}, std::nullopt, "twice"},
    };
    for (const HorizonParse& c : cases) {
        // The joined arguments, each followed by a space, only label a failing expectation so the
        // row can be found.
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        const CommandLine parsed = ParseCommandLine(c.arguments);
        // ASSERT_EQ returns from the whole test on the first row that should parse but does not,
        // since its options would mean nothing to compare.
        if (std::string(c.error).empty()) {
            ASSERT_EQ(parsed.action, CommandLine::Action::Run) << line << parsed.error;
            EXPECT_EQ(parsed.options.horizon, c.horizon) << line;
        } else {
            EXPECT_EQ(parsed.action, CommandLine::Action::Error) << line;
            // A substring match: a row names only the part of the message it cares about, such as
            // "twice".
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << line << parsed.error;
        }
    }
    // The help text must name the option with both values and say it does nothing with `--half`.
    const std::string help = HelpText();
    EXPECT_NE(help.find("--horizon split|free"), std::string::npos);
    EXPECT_NE(help.find("No effect with --half"), std::string::npos);
}

// Puts the sunset test map first, so callers pass only steps and options. Scratch files go under
// the test's folder. When `lines` is given, every text the run says is appended to it, so the
// meter's lines can be searched afterwards.
BatchReport RunOnSunset(std::vector<std::string> arguments, const hv::testing::TempFolder& folder,
                        std::vector<std::string>* lines = nullptr) {
    arguments.insert(arguments.begin(),
                     (hv::testing::TestDataDir() / "envs" / "sunset.exr").string());
    const CommandLine line = ParseCommandLine(arguments);
    // EXPECT rather than ASSERT, because this function returns a value; a refused line still
    // reaches RunBatch and shows up in the report's exit code.
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    BatchEnvironment environment;
    environment.scratchParent = folder.path();
    if (lines != nullptr) {
        environment.say = [lines](std::string_view text) { lines->emplace_back(text); };
    }
    return RunBatch(line.options, environment);
}

// The floor figure stands in --meter's lines and in the JSON beside the free one; the split
// (the default) brings it down, and a split solution relaxes within its sides.
TEST(HorizonOption, FloorFigureInTheMeterAndTheJson) {
    const hv::testing::TempFolder folder;
    std::vector<std::string> lines;
    const BatchReport split = RunOnSunset({"varmin:64", "--meter", "--json"}, folder, &lines);
    const BatchReport free = RunOnSunset({"varmin:64", "--horizon", "free", "--json"}, folder);
    const BatchReport relaxed = RunOnSunset({"varmin:64", "relax:10", "--json"}, folder);
    // For every run, the JSON's floor and free figures must match the report's doubles to within
    // four units in the last place. The JSON writer must therefore keep the figures' precision.
    for (const BatchReport* report : {&split, &free, &relaxed}) {
        ASSERT_EQ(report->exitCode, kExitSuccess) << report->error;
        ASSERT_TRUE(report->meter.has_value());
        const nlohmann::json json = nlohmann::json::parse(FormatJson(*report));
        ASSERT_TRUE(json["meter"]["floorDiffuseError"].is_number());
        EXPECT_DOUBLE_EQ(json["meter"]["floorDiffuseError"].get<double>(),
                         report->meter->figures.floorDiffuseError);
        EXPECT_DOUBLE_EQ(json["meter"]["diffuseError"].get<double>(),
                         report->meter->figures.diffuseError);
    }
    // Only the split run was given `--meter` and a line collector, so only its lines are searched.
    const auto floorLine = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("Floor diffuse error: ");
    });
    ASSERT_NE(floorLine, lines.end());
    EXPECT_NE(floorLine->find("light from below the horizon blocked"), std::string::npos)
        << *floorLine;
    const double splitFloor = split.meter->figures.floorDiffuseError;
    // The split must more than halve the floor error while raising the overall diffuse error by
    // under a fifth. For example, free figures of 0.40 floor and 0.10 diffuse need split figures
    // below 0.20 and 0.12.
    EXPECT_LT(splitFloor, 0.5 * free.meter->figures.floorDiffuseError);
    EXPECT_LT(split.meter->figures.diffuseError, 1.2 * free.meter->figures.diffuseError);

    // The relaxed run has two steps, varmin then relax. The relax step's notice must say it kept
    // cells on their sides. Its floor error must still stay under half the free one, so relaxing
    // does not undo the split.
    ASSERT_EQ(relaxed.steps.size(), 2u);
    EXPECT_NE(relaxed.steps[1].outcome.notice.find("cells kept to their sides of the horizon"),
              std::string::npos)
        << relaxed.steps[1].outcome.notice;
    EXPECT_EQ(relaxed.meter->cells, "voronoi");
    EXPECT_LT(relaxed.meter->figures.floorDiffuseError,
              0.5 * free.meter->figures.floorDiffuseError);
}

}  // namespace
}  // namespace hv::cli
