// The batch command's light rigs, sphere preview and energy-coloured lighting data file: what
// they carry is the final solution's energies (the cells', or fit-energies' while its fit holds),
// and names that cannot work are refused before the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "radiance/energy_fit.h"
#include "radiance/energy_samplers.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"
#include "rig/energy_colours.h"
#include "rig/rig_formats.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {
namespace fs = std::filesystem;

// Both the batch runs and `Sampled16` read this one file, so their lights and regions come from
// the same map.
fs::path Studio() {
    return hv::testing::TestDataDir() / "envs" / "studio.exr";
}

/// Runs the batch on the studio environment in `folder` (outputs named relative to it).
BatchReport RunOnStudio(const std::vector<std::string>& steps,
                        const std::vector<std::string>& outputs, const fs::path& folder) {
    // Argument order is map, seed, steps, then outputs. The seed is fixed so every run samples
    // with the same seed.
    std::vector<std::string> arguments = {Studio().string(), "--seed", "3"};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // An entry becomes a path in `folder` when it follows an option other than the four that
        // take plain values. For example, in {"--rig", "r.json", "--rig-up", "y"}, "r.json"
        // becomes folder/r.json while "y" stays as written. The first entry is never a file.
        const bool isFile = i > 0 && outputs[i - 1].starts_with("-") &&
                            outputs[i - 1] != "--rig-up" && outputs[i - 1] != "--rig-frame" &&
                            outputs[i - 1] != "--rig-rotation" && outputs[i - 1] != "--5am-colours";
        arguments.push_back(isFile ? (folder / outputs[i]).string() : outputs[i]);
    }
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    // A default environment: no scratch folder and no collected lines.
    return RunBatch(line.options, BatchEnvironment{});
}

/// The studio map as the batch run reads it, and the regions of a varmin sampling of it.
struct StudioMap {
    // The map as loaded at full dome size.
    RadianceMap map;
    // Samples and regions from a 16-light variance-minimisation run over `map`.
    EnergySampling sampling;
};

// Built once on first use and shared by every test in this file. It reproduces the batch's
// `varmin:16` only as far as sampling the same map with the same horizon gives the same regions.
const StudioMap& Sampled16() {
    static const StudioMap studio = [] {
        RadianceLoadResult loaded = LoadRadianceMap(Studio(), kDomeWidth, kFullDomeHeight);
        // EXPECT, because ASSERT cannot return from a lambda that yields a value.
        EXPECT_TRUE(loaded.status) << loaded.status.message();
        // As the batch samples by default: split at the horizon.
        EnergySampling sampling =
            SampleByEnergy(loaded.map, EnergySampler::VarianceMinimisation, 16, kDefaultHorizon);
        return StudioMap{std::move(loaded.map), std::move(sampling)};
    }();
    return studio;
}

// The tolerance is relative: 1e-9 times the largest absolute channel of `expected`. For (2, 0, 0)
// that gives 2e-9 per channel, and the 1e-300 floor keeps it above zero for a black light.
void ExpectSameEnergy(const RgbEnergy& actual, const RgbEnergy& expected, const std::string& what) {
    const double scale =
        std::max({std::abs(expected.r), std::abs(expected.g), std::abs(expected.b), 1e-300});
    EXPECT_NEAR(actual.r, expected.r, 1e-9 * scale) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-9 * scale) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-9 * scale) << what;
}

TEST(RigOutputs, EveryFormatIsWrittenWithTheSamplersRegionEnergiesAndTheOrientation) {
    const hv::testing::TempFolder folder;
    const BatchReport report = RunOnStudio({"varmin:16"},
                                           {"--rig", "r.json", "--rig", "r.csv", "--rig", "r.usda",
                                            "--rig-up", "y", "--rig-rotation", "30"},
                                           folder.path());
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    // The report lists the rigs as full paths in the order their options were given.
    EXPECT_EQ(report.rigs,
              (std::vector<fs::path>{folder / "r.json", folder / "r.csv", folder / "r.usda"}));

    const RigReadResult read = ReadLightRigJson(folder / "r.json");
    ASSERT_TRUE(read.status) << read.status.message();
    // `--rig-up y` is read back as the Usd frame, and the rotation of 30 degrees is kept as given.
    EXPECT_EQ(read.rig.orientation.frame, RigFrame::Usd);
    EXPECT_EQ(read.rig.orientation.rotationDegrees, 30.0);
    EXPECT_EQ(read.rig.map.file, Studio().string());
    const StudioMap& studio = Sampled16();
    // Expected energies are recomputed here from the sampler's regions and compared light by light
    // with the written rig.
    const std::vector<LightEnergy> regions =
        RegionLightEnergies(studio.map, studio.sampling.regions);
    ASSERT_EQ(read.rig.lights.size(), regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        ExpectSameEnergy(read.rig.lights[i].energy, regions[i].energy,
                         "light " + std::to_string(i));
        // Only the x and z components of each light's direction are compared against the sample
        // pixel's direction.
        const Direction expected =
            PixelToDirection(studio.sampling.samples[i].x, studio.sampling.samples[i].y);
        EXPECT_NEAR(read.rig.lights[i].direction.x, expected.x, 1e-9);
        EXPECT_NEAR(read.rig.lights[i].direction.z, expected.z, 1e-9);
    }

    // one line a light under a header row
    std::istringstream csv(hv::testing::ReadWholeFile(folder / "r.csv"));
    // Blank lines are skipped, so 16 lights plus the header row give 17.
    std::size_t lines = 0;
    for (std::string line; std::getline(csv, line);) {
        lines += line.empty() ? 0 : 1;
    }
    EXPECT_EQ(lines, 17u);
    const std::string usda = hv::testing::ReadWholeFile(folder / "r.usda");
    EXPECT_NE(usda.find("upAxis = \"Y\""), std::string::npos);
    std::size_t lights = 0;
    // Each search restarts one character past the last match, so every `def DistantLight` is
    // counted once.
    for (std::size_t at = usda.find("def DistantLight"); at != std::string::npos;
         at = usda.find("def DistantLight", at + 1)) {
        ++lights;
    }
    EXPECT_EQ(lights, 16u);
}

TEST(RigOutputs, TheChosenFrameReachesJsonAndCsvAndUsdaStaysInUsds) {
    const StudioMap& studio = Sampled16();
    // A fresh folder per frame keeps each frame's files apart.
    for (const char* frame : {"blender", "usd", "map"}) {
        SCOPED_TRACE(frame);
        const hv::testing::TempFolder folder;
        const BatchReport report = RunOnStudio(
            {"varmin:16"},
            {"--rig-frame", frame, "--rig", "r.json", "--rig", "r.csv", "--rig", "r.usda"},
            folder.path());
        ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
        // `ParseRigFrame` is dereferenced without a check, so each of the three names must parse.
        const RigOrientation orientation{*ParseRigFrame(frame), 0.0};
        const RigReadResult read = ReadLightRigJson(folder / "r.json");
        ASSERT_TRUE(read.status) << read.status.message();
        EXPECT_EQ(read.rig.orientation, orientation);

        // The first light's direction as the CSV line writes it, in the chosen frame.
        std::istringstream csv(hv::testing::ReadWholeFile(folder / "r.csv"));
        std::string line;
        // The first read skips the header row; the second reads the first light.
        std::getline(csv, line);
        std::getline(csv, line);
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            fields.push_back(cell);
        }
        // Each row has 11 fields. Fields 1 to 3 hold the direction in the chosen frame and field
        // 10 names that frame.
        ASSERT_EQ(fields.size(), 11u) << line;
        EXPECT_EQ(fields[10], frame);
        const Direction expected = OrientDirection(
            PixelToDirection(studio.sampling.samples[0].x, studio.sampling.samples[0].y),
            orientation);
        EXPECT_NEAR(std::stod(fields[1]), expected.x, 1e-9);
        EXPECT_NEAR(std::stod(fields[2]), expected.y, 1e-9);
        EXPECT_NEAR(std::stod(fields[3]), expected.z, 1e-9);
        // Whatever frame is chosen, the USDA file keeps the Y up axis.
        EXPECT_NE(hv::testing::ReadWholeFile(folder / "r.usda").find("upAxis = \"Y\""),
                  std::string::npos);
    }
}

TEST(RigOutputs, FittedEnergiesHoldUntilAStepChangesTheSolution) {
    const hv::testing::TempFolder folder;
    // `--json` is passed so the report carries the meter and its cells can be checked.
    const BatchReport fitted = RunOnStudio({"varmin:16", "fit-energies"},
                                           {"--rig", "fitted.json", "--json"}, folder.path());
    ASSERT_EQ(fitted.exitCode, kExitSuccess) << fitted.error;
    ASSERT_EQ(fitted.steps.size(), 2u);
    ASSERT_TRUE(fitted.meter);
    const StepOutcome& fit = fitted.steps[1].outcome;
    EXPECT_TRUE(fit.ok);

    // the same fit, made here from the sampler's regions
    const StudioMap& studio = Sampled16();
    // Directions come from the sample pixels and starting energies from the sampler's regions, the
    // same inputs the batch's fit step is expected to use.
    std::vector<Direction> directions;
    std::vector<RgbEnergy> start;
    for (std::size_t i = 0; i < studio.sampling.samples.size(); ++i) {
        directions.push_back(
            PixelToDirection(studio.sampling.samples[i].x, studio.sampling.samples[i].y));
    }
    for (const LightEnergy& light : RegionLightEnergies(studio.map, studio.sampling.regions)) {
        start.push_back(light.energy);
    }
    // The fit is computed against the map's response at the meter's default normals and the map's
    // total energy.
    const EnergyFit expected =
        FitLightEnergies(ComputeMapResponse(studio.map, kDefaultMeterNormals),
                         MapEnergy(studio.map), directions, start);
    const RigReadResult read = ReadLightRigJson(folder / "fitted.json");
    ASSERT_TRUE(read.status) << read.status.message();
    ASSERT_EQ(read.rig.lights.size(), expected.energies.size());
    for (std::size_t i = 0; i < expected.energies.size(); ++i) {
        ExpectSameEnergy(read.rig.lights[i].energy, expected.energies[i],
                         "light " + std::to_string(i));
        // Fitted energies are checked to be non-negative, on the red channel only.
        EXPECT_GE(read.rig.lights[i].energy.r, 0.0);
    }
    // Either outcome is accepted, and `expected.improved` decides which status, notice and cells
    // the run must show. A kept fit leaves region cells.
    if (expected.improved) {
        EXPECT_EQ(fit.status, "Light energies fitted");
        EXPECT_NE(fit.notice.find("diffuse error"), std::string::npos) << fit.notice;
        EXPECT_EQ(fitted.meter->cells, "fitted");
        EXPECT_NEAR(fitted.meter->figures.diffuseError, expected.after.diffuseError, 1e-9);
    } else {
        EXPECT_EQ(fit.status, "Light energies kept");
        EXPECT_NE(fit.notice.find("could not improve"), std::string::npos) << fit.notice;
        EXPECT_EQ(fitted.meter->cells, "region");
    }

    // a later step moves the lights: the energies come from the cells again
    const BatchReport moved =
        RunOnStudio({"varmin:16", "fit-energies", "noise"}, {"--json"}, folder.path());
    ASSERT_EQ(moved.exitCode, kExitSuccess) << moved.error;
    ASSERT_TRUE(moved.meter);
    EXPECT_EQ(moved.meter->cells, "voronoi");
    // and so does a new sampling, even one that places the same lights
    const BatchReport resampled =
        RunOnStudio({"varmin:16", "fit-energies", "varmin:16"}, {"--json"}, folder.path());
    ASSERT_EQ(resampled.exitCode, kExitSuccess) << resampled.error;
    ASSERT_TRUE(resampled.meter);
    EXPECT_EQ(resampled.meter->cells, "region");
}

TEST(RigOutputs, FitEnergiesNeedsASolution) {
    const hv::testing::TempFolder folder;
    // No sampler and no outputs: the fit step alone must fail with its reason.
    const BatchReport report = RunOnStudio({"fit-energies"}, {}, folder.path());
    EXPECT_EQ(report.exitCode, kExitFailure);
    EXPECT_NE(report.error.find("no lighting solution to fit"), std::string::npos) << report.error;
}

/// The colour lines ("L{0001} R;12") of a lighting data file, in order.
std::vector<EnergyColour> FileColours(const fs::path& file) {
    // A trailing carriage return is stripped so files with CRLF line ends parse the same way.
    std::istringstream text(hv::testing::ReadWholeFile(file));
    std::vector<EnergyColour> colours;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t semicolon = line.find(';');
        // Only lines starting with "L{" and holding a semicolon after at least one character are
        // read. The `semicolon < 1` test keeps `semicolon - 1` a valid index.
        if (!line.starts_with("L{") || semicolon == std::string::npos || semicolon < 1) {
            continue;
        }
        // The number after the semicolon is the channel's value.
        const auto value = static_cast<std::uint8_t>(std::stoi(line.substr(semicolon + 1)));
        // The letter before the semicolon picks the channel. R starts a new colour, and G and B
        // fill in the colour last started.
        switch (line[semicolon - 1]) {
            case 'R':
                colours.emplace_back().red = value;
                break;
            case 'G':
                colours.back().green = value;
                break;
            case 'B':
                colours.back().blue = value;
                break;
        }
    }
    return colours;
}

TEST(RigOutputs, EnergyColoursInTheLightingDataFileFollowTheRigsEnergies) {
    const hv::testing::TempFolder folder;
    // `fit-energies` makes the rig carry fitted energies, and the colour file must follow those
    // energies.
    const BatchReport report = RunOnStudio(
        {"varmin:16", "fit-energies"},
        {"-o", "energy.5am", "--5am-colours", "energy", "--rig", "e.json"}, folder.path());
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    const RigReadResult read = ReadLightRigJson(folder / "e.json");
    ASSERT_TRUE(read.status) << read.status.message();
    std::vector<RgbEnergy> energies;
    for (const RigLight& light : read.rig.lights) {
        energies.push_back(light.energy);
    }
    const std::vector<EnergyColour> colours = FileColours(folder / "energy.5am");
    // The file's colours must equal `EnergyColours` applied to the rig's energies, in the same
    // light order.
    EXPECT_EQ(colours, EnergyColours(energies));
    // The brightest light is the one with the largest channel, and that channel is expected to be
    // 255.
    const auto brightest = std::max_element(
        colours.begin(), colours.end(), [](const EnergyColour& a, const EnergyColour& b) {
            return std::max({a.red, a.green, a.blue}) < std::max({b.red, b.green, b.blue});
        });
    ASSERT_NE(brightest, colours.end());
    EXPECT_EQ(std::max({brightest->red, brightest->green, brightest->blue}), 255);

    // the default keeps the image's colours: the same file but for the colour lines
    const BatchReport pixel = RunOnStudio({"varmin:16"}, {"-o", "pixel.5am"}, folder.path());
    ASSERT_EQ(pixel.exitCode, kExitSuccess) << pixel.error;
    EXPECT_EQ(FileColours(folder / "pixel.5am").size(), colours.size());
    EXPECT_NE(FileColours(folder / "pixel.5am"), colours);
}

TEST(RigOutputs, PreviewIsAPngOfTheSpheres) {
    const hv::testing::TempFolder folder;
    // the half dome: the map's side of the preview costs half as much
    const BatchReport report =
        RunOnStudio({"median-cut:8", "--half"}, {"--preview", "p.png"}, folder.path());
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    EXPECT_EQ(report.preview, folder / "p.png");
    const std::string png = hv::testing::ReadWholeFile(folder / "p.png");
    ASSERT_GT(png.size(), 24u);
    // The file must start with the eight-byte PNG signature.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Reads four bytes at `at` as a big-endian unsigned integer. Under the PNG standard, offset 16
    // holds the image width and offset 20 the height.
    const auto bigEndian = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    // four spheres side by side over two differences: wider than high
    EXPECT_GT(bigEndian(16), bigEndian(20));
    // The height exceeds 256 pixels.
    EXPECT_GT(bigEndian(20), 256u);
}

TEST(RigOutputs, NamesThatCannotWorkAreRefusedBeforeTheRun) {
    const struct {
        const char* name;
        std::vector<std::string> outputs;
        int exitCode;
        const char* said;
    } cases[] = {
        {"rig of another format", {"--rig", "r.txt"}, kExitUsage, "neither .json, .csv nor .usda"},
        {"rig without ending", {"--rig", "rig"}, kExitUsage, "neither .json, .csv nor .usda"},
        {"preview not a png", {"--preview", "p.jpg"}, kExitUsage, "does not end in .png"},
        {"rig onto the output",
         {"-o", "same.json", "--rig", "same.json"},
         kExitUsage,
         "already the target of another option"},
        {"one rig twice",
         {"--rig", "a.csv", "--rig", "./a.csv"},
         kExitUsage,
         "already the target of another option"},
        {"preview onto the export",
         {"--preview", "x.png", "--export-image", "x.png"},
         kExitUsage,
         "already the target of another option"},
        {"rig in a missing folder", {"--rig", "none/r.json"}, kExitUsage, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const hv::testing::TempFolder folder;
        // Every case adds a valid `varmin:4` step, so any refusal comes from the output names
        // alone.
        const BatchReport report = RunOnStudio({"varmin:4"}, c.outputs, folder.path());
        EXPECT_EQ(report.exitCode, c.exitCode);
        EXPECT_NE(report.error.find(c.said), std::string::npos) << report.error;
        // No step ran and the folder stayed empty, so the name was refused before anything was
        // written.
        EXPECT_TRUE(report.steps.empty()) << "refused before the steps";
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

TEST(RigOutputs, NoSolutionNoRigNorPreview) {
    const hv::testing::TempFolder folder;
    for (const char* option : {"--rig", "--preview"}) {
        SCOPED_TRACE(option);
        // No steps give no solution. Each option gets a name it accepts, so the failure comes from
        // the missing solution and not from the name.
        const BatchReport report = RunOnStudio(
            {}, {option, std::string(option) == "--rig" ? "r.json" : "p.png"}, folder.path());
        EXPECT_EQ(report.exitCode, kExitFailure);
        EXPECT_NE(report.error.find("no lighting solution to write"), std::string::npos)
            << report.error;
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

}  // namespace
}  // namespace hv::cli
