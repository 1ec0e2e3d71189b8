// The keys step: key lights over the residual, the residual file, fill lights sampled from the
// residual, and the outputs that cannot go with key lights refused before the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "imaging/image_input.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"
#include "rig/rig_formats.h"
#include "temp_folder.h"

namespace hv::cli {
namespace {
namespace fs = std::filesystem;

fs::path Sunset() {
    return hv::testing::TestDataDir() / "envs" / "sunset.exr";
}

BatchReport RunOnSunset(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {Sunset().string(), "--seed", "5"});
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    return RunBatch(line.options, BatchEnvironment{});
}

void ExpectNear(const RgbEnergy& actual, const RgbEnergy& expected, double share,
                const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, share * expected.r) << what;
    EXPECT_NEAR(actual.g, expected.g, share * expected.g) << what;
    EXPECT_NEAR(actual.b, expected.b, share * expected.b) << what;
}

TEST(KeysStep, KeysFillsAndResidualEachHoldTheMapsEnergy) {
    const hv::testing::TempFolder folder;
    fs::create_directories(folder.path() / "rigs");
    const fs::path residual = folder.path() / "sunset_residual.exr";
    const BatchReport report =
        RunOnSunset({"keys:2", "varmin:16", "--residual", residual.string(), "--rig",
                     (folder.path() / "rigs" / "sunset.json").string()});
    ASSERT_EQ(report.exitCode, kExitSuccess) << report.error;
    ASSERT_TRUE(report.residual.has_value());

    // The residual at the image's own size, in 32-bit floats.
    const auto input = OpenImageInput(residual, true, nullptr);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Layout().width, 1024);
    EXPECT_EQ(input->Layout().height, 512);
    EXPECT_TRUE(input->Layout().floatingFormat);
    EXPECT_FALSE(input->Layout().halfFormat);
    input->Close();
    const RadianceLoadResult file = LoadRadianceMapAtOwnSize(residual);
    ASSERT_TRUE(file.status.ok());
    const RadianceLoadResult map = LoadRadianceMapAtOwnSize(Sunset());

    const RigReadResult read = ReadLightRigJson(folder.path() / "rigs" / "sunset.json");
    ASSERT_TRUE(read.status.ok()) << read.status.message();
    const LightRig& rig = read.rig;
    ASSERT_TRUE(rig.residual.has_value());
    EXPECT_EQ(rig.residual->file, "../sunset_residual.exr");
    EXPECT_EQ(RigEnergySumProblem(rig), "");
    // The file holds the energy the rig records for it, and the rig's total is the map's.
    ExpectNear(MapEnergy(file.map), rig.residual->totalEnergy, 1e-12, "residual file");
    ExpectNear(rig.map.totalEnergy, MapEnergy(map.map), 1e-12, "map");
    RgbEnergy keys, fills;
    std::size_t keyCount = 0;
    for (const RigLight& light : rig.lights) {
        (light.role == LightRole::Key ? keys : fills) += light.energy;
        keyCount += light.role == LightRole::Key ? 1 : 0;
    }
    EXPECT_GE(keyCount, 1u);
    EXPECT_LE(keyCount, 2u);
    EXPECT_EQ(rig.lights.size(), keyCount + 16);
    RgbEnergy withDome = keys;
    withDome += rig.residual->totalEnergy;
    ExpectNear(withDome, rig.map.totalEnergy, 1e-6, "keys and residual");
    // The fills were sampled from the residual reduced to the dome: equal to float rounding.
    RgbEnergy withFills = keys;
    withFills += fills;
    ExpectNear(withFills, rig.map.totalEnergy, 1e-5, "keys and fills");
}

TEST(KeysStep, OutputsThatCannotGoWithKeysAreRefusedBeforeTheRun) {
    const hv::testing::TempFolder folder;
    const std::string json = (folder.path() / "r.json").string();
    const std::string exr = (folder.path() / "r.exr").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {{"varmin:8", "--residual", exr}, "needs the keys step"},
        {{"keys", "--rig", json}, "key lights alone leave the rest of the map out"},
        {{"keys", "varmin:8", "keys", "--rig", json}, "key lights alone"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {Sunset().string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = ParseCommandLine(arguments);
        EXPECT_EQ(line.action, CommandLine::Action::Error) << c.problem;
        EXPECT_NE(line.error.find(c.problem), std::string::npos) << line.error;
    }
    const BatchReport png = RunOnSunset({"keys", "--residual", (folder.path() / "r.png").string()});
    EXPECT_EQ(png.exitCode, kExitUsage);
    EXPECT_NE(png.error.find("does not end in .exr"), std::string::npos) << png.error;
    EXPECT_FALSE(fs::exists(folder.path() / "r.png"));
    // A half dome has no whole map to leave a residual of; nothing is written.
    const BatchReport half = RunOnSunset({"--half", "keys", "--residual", exr});
    EXPECT_EQ(half.exitCode, kExitFailure);
    EXPECT_NE(half.error.find("full dome"), std::string::npos) << half.error;
    EXPECT_FALSE(fs::exists(exr));
    // A step after keys that changes the lights leaves a residual that no longer goes with them.
    const BatchReport relaxed = RunOnSunset({"keys", "relax", "--residual", exr});
    EXPECT_EQ(relaxed.exitCode, kExitFailure);
    EXPECT_FALSE(fs::exists(exr));
}

}  // namespace
}  // namespace hv::cli
