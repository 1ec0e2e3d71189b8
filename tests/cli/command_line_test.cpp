/*
 * Tests ParseCommandLine, which turns the arguments of hv2-batch into a CommandLine whose action
 * is Run, Help, Version or Error. A Run fills BatchOptions, and an Error carries a message.
 * Failing lines form a parameterised table that is checked only for a fragment of each message.
 * The other tests set the rules: options may stand anywhere; non-options before the first step are
 * images; after a step every non-option must be a step; values may follow "=", the next argument,
 * or be joined to a short option; and "--" ends options. The last test ties the help text to the
 * step table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch_options.h"

namespace hv::cli {
namespace {

// Short wrapper so the tests read Parse(...); it only forwards to ParseCommandLine.
CommandLine Parse(const std::vector<std::string>& arguments) {
    return ParseCommandLine(arguments);
}

// One failing command line: a name that becomes the gtest parameter name, the arguments, and a
// piece the error text must contain.
struct UsageError {
    std::string name;
    std::vector<std::string> arguments;
    std::string errorPart;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageError> {};

// Only the containment of errorPart is checked, so the wording around it can change; the whole
// error is printed on failure.
TEST_P(UsageErrorTest, IsAnErrorThatSaysWhy) {
    const UsageError& c = GetParam();
    const CommandLine line = Parse(c.arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << "gave: " << line.error;
}

// Worked limits from the table: disperse:0 and blur:20 fall outside their ranges, relax:1001 is
// over the limit, and a seed must fit in 32 unsigned bits, so both -1 and 4294967296 are refused.
// --set checks the field name, the value's type and range (gridSize=256 fails), the allowed
// choices, and refuses fields such as version. -o, --list, --jobs and --preview may be given only
// once. The final lambda turns each case's name into the gtest parameter name, so names must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrorTest,
    ::testing::Values(
        UsageError{"NoArguments", {}, "no IMAGE"},
        UsageError{"OnlyOptions", {"--seed", "3", "--quiet"}, "no IMAGE"},
        UsageError{"EmptyImage", {""}, "empty"},
        UsageError{"UnknownStep", {"sky.jpg", "grid", "gird"}, "unknown step \"gird\""},
        UsageError{"BadPasses", {"sky.jpg", "noise:abc"}, "not a whole number"},
        UsageError{"ZeroPasses", {"sky.jpg", "disperse:0"}, "outside"},
        UsageError{"RelaxBeyondItsPasses", {"sky.jpg", "varmin", "relax:1001"}, "outside"},
        UsageError{"RelaxNotANumber", {"sky.jpg", "varmin", "relax:many"}, "not a whole number"},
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
        UsageError{"SetProgramField", {"sky.jpg", "--set", "version=3.0"}, "version"},
        // several maps, light rigs, the preview and the lighting data file's colours
        UsageError{"ImageAfterAStep", {"a.exr", "grid", "b.exr"}, "unknown step \"b.exr\""},
        UsageError{"OnlySteps", {"varmin", "fit-energies"}, "no IMAGE"},
        UsageError{"TripleDash", {"---x", "sky.jpg"}, "unknown option \"---x\""},
        UsageError{"ListTwice", {"--list", "a.txt", "--list", "b.txt"}, "twice"},
        UsageError{"EmptyList", {"--list="}, "needs a file name"},
        UsageError{"JobsZero", {"sky.jpg", "--jobs", "0"}, "--jobs \"0\""},
        UsageError{"JobsNotANumber", {"sky.jpg", "--jobs=all"}, "--jobs"},
        UsageError{"JobsTwice", {"sky.jpg", "--jobs", "2", "--jobs", "2"}, "twice"},
        UsageError{"RigWithoutValue", {"sky.jpg", "--rig"}, "needs a value"},
        UsageError{"EmptyRig", {"sky.jpg", "--rig="}, "needs a file name"},
        UsageError{"RigUpX", {"sky.jpg", "--rig-up", "x"}, "neither z nor y"},
        UsageError{"RigUpCapital", {"sky.jpg", "--rig-up", "Y"}, "neither z nor y"},
        UsageError{"RigFrameOther", {"sky.jpg", "--rig-frame", "maya"}, "none of blender, usd"},
        UsageError{"RigFrameCapital", {"sky.jpg", "--rig-frame=USD"}, "--rig-frame \"USD\""},
        UsageError{"RigFrameOld", {"sky.jpg", "--rig-frame", "old-y-up"}, "--rig-frame"},
        UsageError{"RigFrameAndRigUp",
                   {"sky.jpg", "--rig-up", "y", "--rig-frame", "usd"},
                   "--rig-frame and --rig-up both choose"},
        UsageError{"RigRotationText", {"sky.jpg", "--rig-rotation", "east"}, "--rig-rotation"},
        UsageError{"RigRotationInfinite", {"sky.jpg", "--rig-rotation=inf"}, "--rig-rotation"},
        UsageError{
            "PreviewTwice", {"sky.jpg", "--preview", "a.png", "--preview", "b.png"}, "twice"},
        UsageError{
            "FiveAmColoursOther", {"sky.jpg", "--5am-colours", "rgb"}, "neither pixel nor energy"},
        UsageError{"QuietWithValue", {"sky.jpg", "--quiet=1"}, "takes no value"},
        UsageError{
            "FitEnergiesWithValue", {"sky.jpg", "varmin", "fit-energies:3"}, "fit-energies"}),
    [](const ::testing::TestParamInfo<UsageError>& info) { return info.param.name; });

// Help and Version are chosen even when other arguments are wrong, whether the flag comes first or
// last. The -h after the unknown step "gird" still gives Help. After "--" the same word is read as
// the image, so the action is Run.
TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(Parse({"--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"sky.jpg", "gird", "-h"}).action, CommandLine::Action::Help);
    EXPECT_EQ(Parse({"--frobnicate", "--version"}).action, CommandLine::Action::Version);
    // after "--" they are names
    EXPECT_EQ(Parse({"--", "--help"}).action, CommandLine::Action::Run);
}

// Options stand before, between and after the image and the steps, to show their position does not
// matter. A step keeps both its text and its parsed value, so "noise:3" has value 3. --set pairs
// keep the order given.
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

// Optional fields such as output and seed stay empty when their option is absent, so later code
// can tell "not given" from a value.
TEST(CommandLine, DefaultsWithoutOptions) {
    const CommandLine line = Parse({"sky.jpg"});
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_TRUE(line.options.steps.empty());
    EXPECT_FALSE(line.options.output);
    EXPECT_FALSE(line.options.seed);
    EXPECT_FALSE(line.options.half);
}

// "-oout.5am" splits after the option letter into -o with the value "out.5am".
TEST(CommandLine, ShortOptionValueMayBeJoined) {
    const CommandLine line = Parse({"-oout.5am", "sky.jpg"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.output, std::filesystem::path("out.5am"));
}

// Before "--", "-sky.jpg" would be an unknown short option; after it, it is the image, while
// --quiet given earlier still counts.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    const CommandLine line = Parse({"--quiet", "--", "-sky.jpg", "grid"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.image, "-sky.jpg");
    EXPECT_TRUE(line.options.quiet);
}

// Only the first equals sign splits field from value, so importFolder keeps "/a=b". "saveFolder="
// gives an empty value rather than the error an empty --output= gives.
TEST(CommandLine, ASetValueMayHoldAnEqualsSignAndBeEmpty) {
    const CommandLine line =
        Parse({"sky.jpg", "--set", "importFolder=/a=b", "--set", "saveFolder="});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.options.overrides[0].value, "/a=b");
    EXPECT_EQ(line.options.overrides[1].value, "");
}

// Every non-option before the first step is an image, kept in order, and image is the first of
// them. "./grid" is an image because only exact step words are steps. --rig-up y chooses
// RigFrame::Usd. --rig-rotation takes "-90" as its value even though it starts with a dash.
TEST(CommandLine, ReadsTheMapAndRigOptions) {
    const CommandLine line =
        Parse({"a.exr", "--rig", "{name}.json", "maps/b.hdr", "--rig-rotation", "-90", "./grid",
               "--jobs=3", "varmin:8", "--rig=out.usda", "fit-energies", "--rig-up", "y", "--list",
               "maps.txt", "--preview", "p.png", "--5am-colours", "energy"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    const BatchOptions& o = line.options;
    EXPECT_EQ(o.images, (std::vector<std::filesystem::path>{"a.exr", "maps/b.hdr", "./grid"}));
    EXPECT_EQ(o.image, "a.exr");
    ASSERT_EQ(o.steps.size(), 2u);
    EXPECT_EQ(o.steps[0].text, "varmin:8");
    EXPECT_EQ(o.steps[1].definition->kind, StepKind::FitEnergies);
    EXPECT_EQ(o.list, std::filesystem::path("maps.txt"));
    EXPECT_EQ(o.jobs, 3u);
    // in the order given, patterns kept as they are
    EXPECT_EQ(o.rigs, (std::vector<std::filesystem::path>{"{name}.json", "out.usda"}));
    EXPECT_EQ(o.rigFrame, RigFrame::Usd);
    EXPECT_EQ(o.rigRotationDegrees, -90.0);
    EXPECT_EQ(o.preview, std::filesystem::path("p.png"));
    EXPECT_EQ(o.fiveAmColours, FiveAmColours::Energy);
}

// Without these options, images still holds the single image, there are no rigs, the frame is
// Blender, the rotation is 0 and the colours are Pixel.
TEST(CommandLine, MapAndRigDefaults) {
    const CommandLine line = Parse({"sky.jpg", "varmin"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    const BatchOptions& o = line.options;
    EXPECT_EQ(o.images, (std::vector<std::filesystem::path>{"sky.jpg"}));
    EXPECT_FALSE(o.list);
    EXPECT_FALSE(o.jobs);
    EXPECT_TRUE(o.rigs.empty());
    EXPECT_EQ(o.rigFrame, RigFrame::Blender);
    EXPECT_EQ(o.rigRotationDegrees, 0.0);
    EXPECT_FALSE(o.preview);
    EXPECT_EQ(o.fiveAmColours, FiveAmColours::Pixel);
}

// --rig-up is an older spelling for two of the frames: z means Blender and y means Usd, and map
// has no --rig-up form. When --rig-frame is given twice, the last one wins.
TEST(CommandLine, RigFrameAndItsOlderSpelling) {
    const struct {
        std::vector<std::string> arguments;
        RigFrame frame;
    } cases[] = {
        {{"--rig-frame", "blender"}, RigFrame::Blender},
        {{"--rig-frame=usd"}, RigFrame::Usd},
        {{"--rig-frame", "map"}, RigFrame::Map},
        {{"--rig-up", "z"}, RigFrame::Blender},
        {{"--rig-up", "y"}, RigFrame::Usd},
        {{"--rig-frame", "usd", "--rig-frame", "map"}, RigFrame::Map},
    };
    // Each case's arguments are appended after the image, and the last argument is printed to
    // identify a failing case.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"sky.jpg"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = Parse(arguments);
        ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
        EXPECT_EQ(line.options.rigFrame, c.frame) << c.arguments.back();
    }
}

// With --list no image argument is needed: images stays empty, image is an empty path, and an
// output pattern such as {name} is kept unexpanded.
TEST(CommandLine, AListMayStandForTheImages) {
    const CommandLine line = Parse({"--list", "maps.txt", "median-cut:16", "-o", "{name}.5am"});
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_TRUE(line.options.images.empty());
    EXPECT_EQ(line.options.image, std::filesystem::path());
    EXPECT_EQ(line.options.steps.size(), 1u);
    EXPECT_EQ(line.options.output, std::filesystem::path("{name}.5am"));
}

// A value joined by "=" is taken even when it is empty, and then rejected. The parser must not
// take the next argument instead, as it does for a bare -o.
TEST(CommandLine, AnEmptyValueAfterTheEqualsSignIsNotTheNextArgument) {
    // "--output=" must not take "sky.jpg" as its value
    const CommandLine line = Parse({"--output=", "sky.jpg"});
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    EXPECT_NE(line.error.find("needs a file name"), std::string::npos) << line.error;
}

// Each step name must appear after two spaces, the indent of the step list in the help, which
// keeps the help in line with StepDefinitions. Option forms are matched as literal strings, so
// changing how the help spells them breaks this test.
TEST(CommandLine, HelpListsEveryStep) {
    const std::string help = HelpText();
    for (const StepDefinition& step : StepDefinitions()) {
        EXPECT_NE(help.find("  " + std::string(step.name)), std::string::npos) << step.name;
    }
    EXPECT_NE(help.find("Usage: hv2-batch [OPTIONS] IMAGE [STEP ...]"), std::string::npos);
    for (const char* option :
         {"--rig FILE", "--rig-frame blender|usd|map", "--rig-up z|y", "--rig-rotation DEG",
          "--preview FILE.png", "--5am-colours pixel|energy", "--list FILE", "--jobs N"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace hv::cli
