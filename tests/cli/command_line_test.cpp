#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch_options.h"

namespace hv::cli {
namespace {

CommandLine Parse(const std::vector<std::string>& arguments) {
    return ParseCommandLine(arguments);
}

struct UsageError {
    std::string name;
    std::vector<std::string> arguments;
    std::string errorPart;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageError> {};

TEST_P(UsageErrorTest, IsAnErrorThatSaysWhy) {
    const UsageError& c = GetParam();
    const CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << "gave: " << line.error;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrorTest,
    ::testing::Values(
        UsageError{"NoArguments", {}, "no IMAGE"},
        UsageError{"OnlyOptions", {"--seed", "3", "--quiet"}, "no IMAGE"},
        UsageError{"EmptyImage", {""}, "empty"},
        UsageError{"UnknownStep", {"sky.jpg", "grid", "gird"}, "unknown step \"gird\""},
        UsageError{"BadPasses", {"sky.jpg", "noise:abc"}, "not a whole number"},
        UsageError{"ZeroPasses", {"sky.jpg", "disperse:0"}, "outside"},
        UsageError{"FilterOutOfRange", {"sky.jpg", "blur:20"}, "outside"},
        UsageError{"UnknownLongOption", {"--frobnicate", "sky.jpg"}, "unknown option"},
        UsageError{"UnknownShortOption", {"-x", "sky.jpg"}, "unknown option"},
        UsageError{"FlagWithValue", {"--half=yes", "sky.jpg"}, "takes no value"},
        UsageError{"MissingValue", {"sky.jpg", "-o"}, "needs a value"},
        UsageError{"EmptyOutput", {"sky.jpg", "--output="}, "needs a file name"},
        UsageError{"OutputTwice", {"sky.jpg", "-o", "a.5am", "-o", "b.5am"}, "twice"},
        UsageError{"SeedNotANumber", {"sky.jpg", "--seed", "abc"}, "--seed"},
        UsageError{"SeedNegative", {"sky.jpg", "--seed", "-1"}, "--seed"},
        UsageError{"SeedTooLarge", {"sky.jpg", "--seed", "4294967296"}, "--seed"},
        UsageError{"SetWithoutEquals", {"sky.jpg", "--set", "gridSize"}, "FIELD=VALUE"},
        UsageError{"SetWithoutField", {"sky.jpg", "--set", "=3"}, "FIELD=VALUE"},
        UsageError{"SetUnknownField", {"sky.jpg", "--set", "gridSise=3"}, "no setting named"},
        UsageError{"SetWrongType", {"sky.jpg", "--set", "gridSize=big"}, "gridSize"},
        UsageError{"SetOutOfRange", {"sky.jpg", "--set", "gridSize=256"}, "gridSize"},
        UsageError{"SetNotAllowedChoice", {"sky.jpg", "--set", "meshSize=40"}, "meshSize"},
        UsageError{"SetProgramField", {"sky.jpg", "--set", "version=3.0"}, "version"}),
    [](const ::testing::TestParamInfo<UsageError>& info) { return info.param.name; });

TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"sky.jpg", "gird", "-h"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"--frobnicate", "--version"}).action, CommandLine::Action::Version);
    // after "--" they are names
    EXPECT_EQ(Parse({"--", "--help"}).action, CommandLine::Action::Run);
}

TEST(CommandLine, ReadsEveryOption) {
    const CommandLine line = Parse({"--seed",
                                    "42",
                                    "sky.jpg",
                                    "grid",
                                    "-o",
                                    "out.5am",
                                    "--solution=start.5am",
                                    "noise:3",
                                    "--half",
                                    "--settings",
                                    "my.2pm",
                                    "--set",
                                    "gridSize=30",
                                    "--set",
                                    "gridBorder=10",
                                    "--write-settings",
                                    "new.2pm",
                                    "--export-image",
                                    "final.png",
                                    "--quiet",
                                    "--json"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    const BatchOptions& o = line.options;
    EXPECT_EQ(o.image, "sky.jpg");
    ASSERT_EQ(o.steps.size(), 2u);
    EXPECT_EQ(o.steps[0].text, "grid");
    EXPECT_EQ(o.steps[1].value, 3);
    EXPECT_EQ(o.output, std::filesystem::path("out.5am"));
    EXPECT_EQ(o.solution, std::filesystem::path("start.5am"));
    EXPECT_EQ(o.settingsFile, std::filesystem::path("my.2pm"));
    EXPECT_EQ(o.writeSettings, std::filesystem::path("new.2pm"));
    EXPECT_EQ(o.exportImage, std::filesystem::path("final.png"));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.half);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.json);
    ASSERT_EQ(o.overrides.size(), 2u);
    EXPECT_EQ(o.overrides[0].field, "gridSize");
    EXPECT_EQ(o.overrides[0].value, "30");
    EXPECT_EQ(o.overrides[1].field, "gridBorder");
}

TEST(CommandLine, DefaultsWithoutOptions) {
    const CommandLine line = Parse({"sky.jpg"});
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_TRUE(line.options.steps.empty());
    EXPECT_FALSE(line.options.output);
    EXPECT_FALSE(line.options.seed);
    EXPECT_FALSE(line.options.half);
}

TEST(CommandLine, ShortOptionValueMayBeJoined) {
    const CommandLine line = Parse({"-oout.5am", "sky.jpg"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.output, std::filesystem::path("out.5am"));
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    const CommandLine line = Parse({"--quiet", "--", "-sky.jpg", "grid"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.image, "-sky.jpg");
    EXPECT_TRUE(line.options.quiet);
}

TEST(CommandLine, ASetValueMayHoldAnEqualsSignAndBeEmpty) {
    const CommandLine line =
        Parse({"sky.jpg", "--set", "importFolder=/a=b", "--set", "saveFolder="});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.overrides[0].value, "/a=b");
    EXPECT_EQ(line.options.overrides[1].value, "");
}

TEST(CommandLine, HelpListsEveryStep) {
    const std::string help = HelpText();
    for (const StepDefinition& step : StepDefinitions()) {
        EXPECT_NE(help.find("  " + std::string(step.name)), std::string::npos) << step.name;
    }
    EXPECT_NE(help.find("Usage: hv2-batch [OPTIONS] IMAGE [STEP ...]"), std::string::npos);
}

}  // namespace
}  // namespace hv::cli
