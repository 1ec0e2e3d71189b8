/*
 * Tests the batch command's radiance steps end to end: parsing the `--energy` and `--meter`
 * options, parsing sampler step counts, running samplers, `relax`, `fit-energies` and the meter on
 * the studio map, and reading float maps with invalid, infinite or extreme pixels. Most tests
 * build a command line, pass it through `ParseCommandLine`, and run the resulting options with
 * `RunBatch`. The `BatchReport` that comes back is then checked for exit code, per-step outcomes,
 * meter figures, notes and JSON output. `RunOnStudio` and `RunArguments` differ only in the map
 * they read and the environment they hand to the run, and `WritePfm` writes the small maps the
 * edge-case tests feed in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_report.h"
#include "cli/batch_run.h"
#include "cli/radiance_steps.h"
#include "cli/step_table.h"
#include "settings/app_settings.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {

// Each case is parsed on its own. Run cases check the parsed energy and meter values, and Error
// cases only require the case's text to appear somewhere in the error message.
TEST(RadianceOptions, EnergyAndMeterAreRead) {
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Action action;
        EnergyCells energy;
        bool meter;
        std::string error;  ///< a part of the message
    };
    // The first case has neither option, so it pins the defaults, Automatic and no meter. A
    // repeated `--energy` and a value given to the `--meter` flag are both usage errors, not
    // last-one-wins.
    const Case cases[] = {
        {{"sky.exr", "varmin"}, CommandLine::Action::Run, EnergyCells::Automatic, false, ""},
        {{"sky.exr", "--energy", "region", "--meter"},
         CommandLine::Action::Run,
         EnergyCells::Region,
         true,
         ""},
        {{"sky.exr", "--energy=voronoi"},
         CommandLine::Action::Run,
         EnergyCells::Voronoi,
         false,
         ""},
        {{"sky.exr", "--energy", "cells"},
         CommandLine::Action::Error,
         EnergyCells::Automatic,
         false,
         "neither region nor voronoi"},
        {{"sky.exr", "--energy", "region", "--energy", "voronoi"},
         CommandLine::Action::Error,
         EnergyCells::Automatic,
         false,
         "twice"},
        {{"sky.exr", "--meter=yes"},
         CommandLine::Action::Error,
         EnergyCells::Automatic,
         false,
         "takes no value"},
    };
    // The case label printed on failure is the last argument, which is distinct across these
    // cases.
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        // ASSERT stops the loop at the first wrong action, so options are never compared for a
        // line that was meant to fail.
        ASSERT_EQ(line.action, c.action) << c.arguments.back() << ": " << line.error;
        if (c.action == CommandLine::Action::Run) {
            EXPECT_EQ(line.options.energy, c.energy) << c.arguments.back();
            EXPECT_EQ(line.options.meter, c.meter) << c.arguments.back();
        } else {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
        }
    }
}

TEST(RadianceSteps, LightCountsRangeFromOneTo4096WithDefault64) {
    // A default-constructed `AppSettings` supplies the count for a sampler given without one; the
    // cases expect 64 for both samplers.
    const AppSettings settings;
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The accepted range is 1 to 4096 inclusive. Zero, 4097, a fraction such as 12.5, and an empty
    // count after the colon all give no step.
    const Case cases[] = {{"median-cut", true, 64},  {"varmin", true, 64},
                          {"varmin:1", true, 1},     {"median-cut:4096", true, 4096},
                          {"varmin:0", false, 0},    {"median-cut:4097", false, 0},
                          {"varmin:12.5", false, 0}, {"median-cut:", false, 0}};
    for (const Case& c : cases) {
        const StepParse parsed = ParseStep(c.text);
        // A failed parse must leave `step` empty, and only parsed steps are checked for their
        // effective light count.
        ASSERT_EQ(parsed.step.has_value(), c.ok) << c.text << ": " << parsed.error;
        if (c.ok) {
            EXPECT_EQ(EffectiveValue(*parsed.step, settings), c.value) << c.text;
        }
    }
}

/// Runs the batch on the studio environment of the test data.
BatchReport RunOnStudio(std::vector<std::string> arguments, const hv::testing::TempFolder& folder,
                        std::vector<std::string>* lines = nullptr) {
    // The map path goes first because the parser reads the first argument as the image. A fixed
    // `--seed 3` is appended so every run here uses the same seed.
    arguments.insert(arguments.begin(),
                     (hv::testing::TestDataDir() / "envs" / "studio.exr").string());
    arguments.push_back("--seed");
    arguments.push_back("3");
    const CommandLine line = ParseCommandLine(arguments);
    // EXPECT rather than ASSERT, because the helper returns a report; a parse failure is recorded
    // and the run still proceeds.
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    BatchEnvironment environment;
    // Scratch files of the run land inside the test's temporary folder.
    environment.scratchParent = folder.path();
    // Printed lines are collected only when the caller passes a vector; otherwise the
    // environment's default `say` is left as it is.
    if (lines != nullptr) {
        environment.say = [lines](std::string_view text) { lines->emplace_back(text); };
    }
    return RunBatch(line.options, environment);
}

// The samplers place their lights and the meter measures them with the sampler's own regions
// while the solution is theirs, with Voronoi cells once a step has changed it.
TEST(RadianceSteps, SamplersAndTheMeterInABatchRun) {
    // Bounds are fractions, so 0.006 means a diffuse error under 0.6 %.
    const hv::testing::TempFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        std::size_t lights;
        const char* cells;
        double diffuseBound;  ///< an upper bound of the diffuse error, as a fraction
    };
    // The `grid` sampler places 105 lights, ignoring the count other samplers take. Its run asks
    // for region energies, but the meter reports Voronoi cells. `noise` and `disperse` come after
    // a sampler or a fit, and both switch the cells to Voronoi.
    const Case cases[] = {
        {{"varmin", "--meter"}, 64, "region", 0.006},
        {{"median-cut:256", "--json"}, 256, "region", 0.0035},
        {{"varmin:64", "--energy", "voronoi", "--meter"}, 64, "voronoi", 0.01},
        {{"varmin:64", "noise", "--meter"}, 64, "voronoi", 0.05},
        {{"grid", "--energy", "region", "--meter"}, 105, "voronoi", 0.2},
        // fitted energies hold until a step changes the solution
        {{"varmin:64", "fit-energies", "--meter"}, 64, "fitted", 0.0025},
        {{"varmin:64", "fit-energies", "disperse", "--meter"}, 64, "voronoi", 0.05},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        const BatchReport report = RunOnStudio(c.arguments, folder, &lines);
        // Every case has at least two arguments, so the first two serve as the failure label.
        const std::string name = c.arguments[0] + " " + c.arguments[1];
        // The meter is expected even in the `--json` case without `--meter`, so the meter figures
        // come with any run that ends with a solution.
        ASSERT_EQ(report.exitCode, kExitSuccess) << name << ": " << report.error;
        ASSERT_TRUE(report.meter.has_value()) << name;
        EXPECT_EQ(report.meter->lights, c.lights) << name;
        EXPECT_EQ(report.meter->cells, c.cells) << name;
        EXPECT_LT(report.meter->figures.diffuseError, c.diffuseBound) << name;
        // The JSON text must carry the meter object opening with the expected light count.
        EXPECT_NE(FormatJson(report).find("\"meter\": {\"lights\": " + std::to_string(c.lights)),
                  std::string::npos)
            << name;
        // The meter's lines are printed only when `--meter` was given, and in each such case
        // `--meter` is the last argument, so the last argument decides.
        const bool printed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                                 return l.starts_with("Diffuse error: ");
                             }) != lines.end();
        EXPECT_EQ(printed, c.arguments.back() == "--meter") << name;
        // Region energies asked for a solution without regions: said, and Voronoi used.
        const bool askedRegions =
            std::find(c.arguments.begin(), c.arguments.end(), "region") != c.arguments.end();
        // Exactly one note is expected when region energies were asked for but the cells turned
        // out Voronoi, which among these cases is only the grid run. Every other case expects no
        // notes.
        EXPECT_EQ(report.notes.size(), askedRegions && std::string(c.cells) == "voronoi" ? 1u : 0u)
            << name;
    }
}

// Only a sampler yields a solution here. With none, `--meter` is an error while `--json` still
// succeeds and writes `"meter": null`.
TEST(RadianceSteps, MeterWithoutASolutionFailsAndJsonAloneStaysQuiet) {
    const hv::testing::TempFolder folder;
    const BatchReport metered = RunOnStudio({"--meter"}, folder);
    EXPECT_EQ(metered.exitCode, kExitFailure);
    EXPECT_NE(metered.error.find("no lighting solution to measure"), std::string::npos)
        << metered.error;
    const BatchReport json = RunOnStudio({"--json"}, folder);
    EXPECT_EQ(json.exitCode, kExitSuccess) << json.error;
    EXPECT_FALSE(json.meter.has_value());
    EXPECT_NE(FormatJson(json).find("\"meter\": null"), std::string::npos);
}

// relax moves the sampler's lights, their energies then come from their Voronoi cells, and
// fitted after it they reproduce the map better than the sampler's lights fitted where they
// stood. Without a solution it fails and says why.
TEST(RadianceSteps, RelaxMovesTheLightsAndTheMeterFollows) {
    const hv::testing::TempFolder folder;
    // All three runs use 32 lights. `relaxed` moves them, `fitted` fits energies at the sampler's
    // positions, and `both` relaxes with an explicit 20 before fitting.
    const BatchReport relaxed = RunOnStudio({"varmin:32", "relax", "--meter"}, folder);
    const BatchReport fitted = RunOnStudio({"varmin:32", "fit-energies", "--meter"}, folder);
    const BatchReport both =
        RunOnStudio({"varmin:32", "relax:20", "fit-energies", "--meter"}, folder);
    for (const BatchReport* report : {&relaxed, &fitted, &both}) {
        ASSERT_EQ(report->exitCode, kExitSuccess) << report->error;
        ASSERT_TRUE(report->meter.has_value());
        EXPECT_EQ(report->meter->lights, 32u);
    }
    // The relax step is the second step, after the sampler, and its notice reports passes and
    // spread.
    ASSERT_EQ(relaxed.steps.size(), 2u);
    EXPECT_EQ(relaxed.steps[1].outcome.status, "Lights relaxed");
    EXPECT_NE(relaxed.steps[1].outcome.notice.find("passes, spread"), std::string::npos)
        << relaxed.steps[1].outcome.notice;
    EXPECT_EQ(relaxed.meter->cells, "voronoi");
    EXPECT_LT(relaxed.meter->figures.diffuseError, 0.006);
    EXPECT_EQ(both.meter->cells, "fitted");
    // Relaxing and then fitting must leave a smaller diffuse error than fitting the unmoved
    // lights.
    EXPECT_LT(both.meter->figures.diffuseError, fitted.meter->figures.diffuseError);

    // `relax` with no sampler before it still records its step, with a failing status and a
    // reason, and the run exits with failure.
    const BatchReport alone = RunOnStudio({"relax"}, folder);
    EXPECT_EQ(alone.exitCode, kExitFailure);
    ASSERT_EQ(alone.steps.size(), 1u);
    EXPECT_EQ(alone.steps[0].outcome.status, "Lights not relaxed");
    EXPECT_NE(alone.steps[0].outcome.notice.find("no lighting solution to relax"),
              std::string::npos);
}

TEST(RadianceSteps, SamplersReportTheirNotices) {
    const hv::testing::TempFolder folder;
    // Two samplers run in sequence in one batch, and each reports its own completion status.
    const BatchReport report = RunOnStudio({"median-cut:8", "varmin:8"}, folder);
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    ASSERT_EQ(report.steps.size(), 2u);
    EXPECT_EQ(report.steps[0].outcome.status, "Median-cut sampling completed");
    EXPECT_EQ(report.steps[1].outcome.status, "Variance-minimisation sampling completed");
    // `samples` records the count the step actually placed, here the 8 asked for.
    EXPECT_EQ(report.steps[1].samples, 8u);
}

/// A portable float map, 16 x 8 RGB, rows bottom to top, little-endian (negative scale), whose
/// pixel i holds value(i) in every channel.
void WritePfm(const std::filesystem::path& file, const std::function<float(int)>& value) {
    // Header "PF" means three channels, then width 16 and height 8, then the scale. The loop
    // writes 128 pixels, each as three copies of value(i). The floats are copied in the machine's
    // own byte order, so the file matches its little-endian header on a little-endian machine.
    std::string pfm = "PF\n16 8\n-1.0\n";
    for (int i = 0; i < 16 * 8; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            const float v = value(i);
            pfm.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    }
    hv::testing::WriteWholeFile(file, pfm);
}

// Unlike `RunOnStudio`, this helper uses a default environment and adds no seed or map path, so
// callers pass the full argument list.
BatchReport RunArguments(const std::vector<std::string>& arguments) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    BatchEnvironment environment;
    return RunBatch(line.options, environment);
}

// A float image whose pixels hold values that are no radiance: the step that reads it says how
// many, once, and the lights carry the rest. +infinity counts as the format's largest value.
TEST(RadianceSteps, InvalidRadianceIsCountedOnce) {
    const hv::testing::TempFolder folder;
    // Pixels 0, 1 and 2 hold NaN, -2 and +infinity. The rest hold 0.5 + 0.01 × (i % 7), so pixel
    // 10 holds 0.53.
    WritePfm(folder / "odd.pfm", [](int i) {
        const float invalid[] = {std::numeric_limits<float>::quiet_NaN(), -2.0f,
                                 std::numeric_limits<float>::infinity()};
        return i < 3 ? invalid[i] : 0.5f + 0.01f * static_cast<float>(i % 7);
    });
    const BatchReport report =
        RunArguments({(folder / "odd.pfm").string(), "varmin:4", "median-cut:4", "--seed", "1"});
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    ASSERT_EQ(report.steps.size(), 2u);
    // NaN and the negative value make the 2 invalid pixels. The infinite pixel is reported apart
    // and replaced by the largest float.
    EXPECT_NE(report.steps[0].outcome.notice.find("2 pixels of the image held invalid radiance"),
              std::string::npos)
        << report.steps[0].outcome.notice;
    EXPECT_NE(report.steps[0].outcome.notice.find(
                  "1 pixel of the image held infinite radiance and counts as 3.40282e+38, the "
                  "largest value of the file's format"),
              std::string::npos)
        << report.steps[0].outcome.notice;
    // The second sampler reads the same map but reports nothing, which shows the count is made
    // once per run, not once per step.
    EXPECT_EQ(report.steps[1].outcome.notice, "");
}

// Maps at the edges of the float range: one without any light fails its radiance steps with the
// reason (exit 1) instead of giving black lights; one whose radiance lies near the float
// maximum, or holds +infinity, gives finite meter figures, never "inf" or "nan".
TEST(RadianceSteps, MapsAtTheEdgesOfTheFloatRange) {
    // Float edge values reused by the cases: NaN, +infinity and the largest finite float.
    const hv::testing::TempFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float top = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        std::function<float(int)> value;
        int exitCode;
        const char* said;  ///< in the error, or in the meter's lines
    } cases[] = {
        {"no-light.pfm", [=](int i) { return i % 3 == 0 ? nan : (i % 3 == 1 ? -1.0f : -inf); },
         kExitFailure, "the image holds no light: its radiance is 0 everywhere (128 pixels"},
        {"black.pfm", [](int) { return 0.0f; }, kExitFailure,
         "the image holds no light: its radiance is 0 everywhere"},
        {"near-max.pfm", [=](int i) { return top * (0.25f + 0.005f * static_cast<float>(i % 50)); },
         kExitSuccess, "Diffuse error"},
        {"one-infinite.pfm", [=](int i) { return i == 40 ? inf : 1.0f; }, kExitSuccess,
         "Diffuse error"},
    };
    // SCOPED_TRACE tags every failure below with the map's file name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePfm(folder / c.name, c.value);
        const CommandLine line = ParseCommandLine(std::vector<std::string>{
            (folder / c.name).string(), "median-cut:8", "--meter", "--seed", "1"});
        ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
        std::vector<std::string> said;
        BatchEnvironment environment;
        environment.say = [&said](std::string_view text) { said.emplace_back(text); };
        const BatchReport report = RunBatch(line.options, environment);
        EXPECT_EQ(report.exitCode, c.exitCode) << report.error;
        // The error and every printed line are joined so one substring search covers both places a
        // message can appear.
        std::string lines = report.error;
        for (const std::string& text : said) {
            lines += "\n" + text;
        }
        EXPECT_NE(lines.find(c.said), std::string::npos) << lines;
        if (c.exitCode == kExitSuccess) {
            ASSERT_TRUE(report.meter.has_value());
            const FidelityFigures& f = report.meter->figures;
            // All six meter figures must be finite numbers.
            for (const double v : {f.diffuseError, f.diffuseScaledError, f.diffuseScale,
                                   f.glossyError, f.glossyScaledError, f.glossyScale}) {
                EXPECT_TRUE(std::isfinite(v)) << v << "\n" << lines;
            }
            // As the meter printed them before: "inf % (-nan % after the scale null)".
            for (const char* word : {"inf %", "nan %", "scale null", "scale inf", "scale nan"}) {
                EXPECT_EQ(lines.find(word), std::string::npos) << word << "\n" << lines;
            }
            // Parsing the JSON and requiring a number under each key checks that the writer
            // emitted real numbers; a null or other non-numeric value fails the check.
            const nlohmann::json meter = nlohmann::json::parse(FormatJson(report)).at("meter");
            for (const char* key : {"diffuseError", "diffuseScaledError", "diffuseScale",
                                    "glossyError", "glossyScaledError", "glossyScale"}) {
                EXPECT_TRUE(meter.at(key).is_number()) << key << ": " << meter.dump();
            }
        }
    }
}

}  // namespace
}  // namespace hv::cli
