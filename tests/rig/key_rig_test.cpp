/*
 * Tests light rigs that combine extracted key lights, energy-sampled fill lights and a residual
 * map. It covers the JSON round trip and schema conformance, the energy-sum checks, version and
 * role output in JSON and CSV, and USDA output in which the residual becomes a dome light turned
 * like the lights. The KeyRig fixture builds a synthetic sky with two hot spots, extracts two
 * keys, samples 16 fills and builds a Blender-frame rig turned 25 degrees. It then marks the keys
 * and attaches a residual path inside the temp folder. Each test reads or copies that rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>

#include "json_schema_check.h"
#include "radiance/key_extraction.h"
#include "rig/rig_formats.h"
#include "rig_test_support.h"
#include "temp_folder.h"
#include "usda_subset_check.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A sky with two suns, turned into keys, a residual and 16 fill lights on the residual, as the
/// batch makes them.
class KeyRig : public ::testing::Test {
  protected:
    // A bluish gradient whose brightness rises with the row, from 0.5 at y = 0 to 1.01 at y = 255,
    // forms the background the keys must stand out from.
    void SetUp() override {
        RadianceMap map(512, 256);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 512; ++x) {
                const float sky = 0.5f + 0.002f * y;
                map.Set(x, y, {0.7f * sky, 0.8f * sky, sky});
            }
        }
        // Two 3×3 spots of values in the thousands, at (100, 60) and (400, 30), are what
        // ExtractKeys(map, 2) should find as the two keys.
        for (const auto& [cx, cy] : {std::pair{100, 60}, std::pair{400, 30}}) {
            for (int y = cy; y < cy + 3; ++y) {
                for (int x = cx; x < cx + 3; ++x)
                    map.Set(x, y, {3000.0f, 2500.0f, 2000.0f});
            }
        }
        const RigMap info{"sky.exr", map.Width(), map.Height(), true, MapEnergy(map)};
        extraction_ = ExtractKeys(map, 2);
        const EnergySampling fills = SampleByEnergy(map, EnergySampler::VarianceMinimisation, 16);
        Solution samples;
        std::vector<LightEnergy> energies;
        // Keys go first in both samples and energies, with fills after them; the tests rely on
        // that order when they expect lights 0 and 1 to be keys and light 2 a fill.
        for (const KeyLight& key : extraction_.keys) {
            samples.push_back(DirectionToSample(key.direction, true));
            energies.push_back(KeyLightEnergy(key));
        }
        const auto fillEnergies = RegionLightEnergies(map, fills.regions);
        samples.insert(samples.end(), fills.samples.begin(), fills.samples.end());
        energies.insert(energies.end(), fillEnergies.begin(), fillEnergies.end());
        // The 25-degree turn here is the one the USDA test later reads back from the dome and
        // compares against.
        rig_ = MakeLightRig(samples, energies, info, {RigFrame::Blender, 25.0});
        MarkKeyLights(rig_, extraction_.keys);
        // Only the path is set, and no file is written there; its energy is the whole map's total.
        rig_.residual =
            RigResidual{(folder_ / "maps" / "sky_residual.exr").string(), 512, 256, MapEnergy(map)};
        // The rigs folder sits beside maps, so the rig file stores the residual as
        // "../maps/sky_residual.exr", relative to its own folder.
        fs::create_directories(folder_ / "rigs");
    }

    testing::TempFolder folder_;
    KeyExtraction extraction_;
    LightRig rig_;
};

TEST_F(KeyRig, JsonVersion3RoundTripKeepsKeysFillsAndTheResidual) {
    ASSERT_EQ(extraction_.keys.size(), 2u);
    EXPECT_EQ(RigEnergySumProblem(rig_), "");
    const fs::path file = folder_ / "rigs" / "sky.json";
    ASSERT_TRUE(WriteLightRig(rig_, file).ok());
    const json document = json::parse(testing::ReadWholeFile(file));
    EXPECT_EQ(document["version"], 3);
    EXPECT_EQ(document["residual"]["file"], "../maps/sky_residual.exr");
    EXPECT_EQ(document["residual"]["width"], 512);
    EXPECT_EQ(document["lights"][0]["role"], "key");
    EXPECT_EQ(document["lights"][1]["role"], "key");
    EXPECT_EQ(document["lights"][2]["role"], "fill");
    // HV_RIG_SCHEMA_FILE names the schema file, and the written document must show no violations
    // against it.
    const json schema = json::parse(testing::ReadWholeFile(HV_RIG_SCHEMA_FILE));
    EXPECT_EQ(testing::SchemaViolations(schema, document), std::vector<std::string>{});

    const RigReadResult read = ReadLightRigJson(file);
    ASSERT_TRUE(read.status.ok()) << read.status.message();
    ASSERT_TRUE(read.rig.residual.has_value());
    EXPECT_EQ(read.rig.residual->file, "../maps/sky_residual.exr");
    EXPECT_EQ(read.rig.residual->totalEnergy, rig_.residual->totalEnergy);
    ASSERT_EQ(read.rig.lights.size(), rig_.lights.size());
    for (std::size_t i = 0; i < rig_.lights.size(); ++i) {
        EXPECT_EQ(read.rig.lights[i].role, rig_.lights[i].role) << i;
        // Directions are compared within 1e-9 degrees, while energies must match exactly.
        EXPECT_LT(testing::DegreesApart(read.rig.lights[i].direction, rig_.lights[i].direction),
                  1e-9);
        EXPECT_EQ(read.rig.lights[i].energy, rig_.lights[i].energy);
    }
    // Keys with the residual, and keys with the fills, hold the map's energy; a residual that
    // is not the rest of the keys' map, or fills that are not, are told apart.
    EXPECT_EQ(RigEnergySumProblem(read.rig), "");
    LightRig darkResidual = read.rig;
    darkResidual.residual->totalEnergy.g *= 0.5;
    // Halving the residual's green gives a message starting with "with the residual add up to";
    // rfind with position 0 tests for that prefix.
    EXPECT_EQ(RigEnergySumProblem(darkResidual).rfind("with the residual add up to", 0), 0u)
        << RigEnergySumProblem(darkResidual);
    LightRig brightFill = read.rig;
    // Adding the map's whole blue energy to the last fill breaks the keys-plus-fills sum.
    brightFill.lights.back().energy.b += brightFill.map.totalEnergy.b;
    EXPECT_NE(RigEnergySumProblem(brightFill), "");
    LightRig keysOnly = read.rig;
    // Keeping only the two keys still passes, since the residual is still there to pair with them.
    keysOnly.lights.resize(2);
    EXPECT_EQ(RigEnergySumProblem(keysOnly), "");
}

// Without a residual the rig is written as version 2 and still carries roles; once every light is
// a fill, neither JSON nor CSV carries a role.
TEST_F(KeyRig, RigsWithoutResidualStayVersion2AndCellRigsHaveNoRoles) {
    LightRig keysAndFills = rig_;
    keysAndFills.residual.reset();
    const json withKeys = json::parse(RigJsonText(keysAndFills));
    EXPECT_EQ(withKeys["version"], 2);
    EXPECT_FALSE(withKeys.contains("residual"));
    EXPECT_EQ(withKeys["lights"][0]["role"], "key");
    LightRig cells = keysAndFills;
    for (RigLight& light : cells.lights)
        light.role = LightRole::Fill;
    const json plain = json::parse(RigJsonText(cells));
    EXPECT_FALSE(plain["lights"][0].contains("role"));
    EXPECT_EQ(RigCsvText(cells).find("role"), std::string::npos);
}

TEST_F(KeyRig, CsvAddsARoleColumnAfterTheOthers) {
    std::istringstream csv(RigCsvText(rig_));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line,
              "index,direction_x,direction_y,direction_z,energy_r,energy_g,energy_b,solid_angle,"
              "angular_diameter,locked,frame,role");
    // The first data row is a key; two more getline calls skip the second key and reach the first
    // fill.
    std::getline(csv, line);
    EXPECT_TRUE(line.ends_with(",blender,key")) << line;
    std::getline(csv, line);
    std::getline(csv, line);
    EXPECT_TRUE(line.ends_with(",blender,fill")) << line;
}

/// The rotation about Y by `degrees` (USD's xformOp:rotateY: right-handed, Y up).
Direction RotateY(const Direction& d, double degrees) {
    // This is the standard right-handed turn about Y; for example, 90 degrees takes (1, 0, 0) to
    // (0, 0, −1).
    const double a = degrees * std::numbers::pi / 180.0;
    return {d.x * std::cos(a) + d.z * std::sin(a), d.y, -d.x * std::sin(a) + d.z * std::cos(a)};
}

TEST_F(KeyRig, UsdaHasTheResidualAsALatlongDomeTurnedWithTheLights) {
    const fs::path file = folder_ / "rigs" / "sky.usda";
    ASSERT_TRUE(WriteLightRig(rig_, file).ok());
    const auto layer = testing::ParseUsdaSubset(testing::ReadWholeFile(file));
    ASSERT_EQ(layer.error, "");
    ASSERT_EQ(layer.prims.size(), 1u);
    const auto& children = layer.prims[0].children;
    // There is one root prim, whose children are the dome followed by one child per light.
    ASSERT_EQ(children.size(), rig_.lights.size() + 1);
    const testing::UsdaPrim& dome = children[0];
    EXPECT_EQ(dome.typeName, "DomeLight");
    EXPECT_EQ(dome.attributes.at("inputs:texture:file").type, "asset");
    EXPECT_EQ(dome.attributes.at("inputs:texture:file").value, "@../maps/sky_residual.exr@");
    EXPECT_EQ(dome.attributes.at("inputs:texture:format").type, "token");
    EXPECT_EQ(dome.attributes.at("inputs:texture:format").value, "\"latlong\"");
    // The turn is read from the file rather than assumed, so the loop below checks what the file
    // actually says.
    const double turn = std::stod(dome.attributes.at("xformOp:rotateY").value);
    EXPECT_EQ(dome.attributes.at("xformOpOrder").value, "[\"xformOp:rotateY\"]");
    EXPECT_EQ(children[1].typeName, "DistantLight");
    EXPECT_EQ(children[1].attributes.at("halvane:role").value, "\"key\"");
    EXPECT_EQ(children[3].attributes.at("halvane:role").value, "\"fill\"");
    // The dome, turned as written, shows each key's pixel where the key's light is: the usd
    // frame of the unturned map, turned about Y, is the rig's direction.
    for (const KeyLight& key : extraction_.keys) {
        // Turning the unturned usd-frame direction by the file's angle must land within 1e-4
        // degrees of the rig's turned direction.
        const Direction unturned = OrientDirection(key.direction, {RigFrame::Usd, 0.0});
        const Direction turned = OrientDirection(key.direction, {RigFrame::Usd, 25.0});
        EXPECT_LT(testing::DegreesApart(RotateY(unturned, turn), turned), 1e-4);
    }
}

}  // namespace
}  // namespace hv
