/*
 * Tests the light rig files in JSON, CSV and USDA form. A fixture samples 64 lights from a
 * synthetic sky-and-sun radiance map, locks one of them, and writes every file into a fresh
 * temporary folder. Round trips through WriteLightRig and ReadLightRigJson must keep the
 * directions, energies, flags and orientation. Version 1 files are built by editing current JSON,
 * and energy sums are compared with the map total. The JSON's schema and key order and the CSV and
 * USDA layouts are checked, and a parameterised suite damages good files to confirm that each
 * refusal names the file and gives a reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_schema_check.h"
#include "rig/rig_formats.h"
#include "rig_test_support.h"
#include "temp_folder.h"
#include "usda_subset_check.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A map with structure enough to give lights of different colours, energies and sizes: a
/// coloured sky gradient and a small bright sun.
RadianceMap SkyWithSun() {
    RadianceMap map(600, 300);
    // A fixed seed keeps the noise, and so the sampled lights, identical from run to run.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(0.9f, 1.1f);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 600; ++x) {
            // Rows 0 to 149 brighten towards row 0: at y = 0 sky is 1 + 150/50 = 4, at y = 149 it
            // is 1.02. The lower half is a flat 0.3.
            const float sky = y < 150 ? 1.0f + (150 - y) / 50.0f : 0.3f;
            // Red and green each draw their own factor in 0.9..1.1, so they never exceed 0.66 and
            // 0.88 times sky, while blue is sky itself. Every sky pixel is therefore bluest.
            map.Set(x, y, {0.6f * sky * noise(random), 0.8f * sky * noise(random), sky});
        }
    // A 3 x 3 block whose red channel is largest and whose values lie far above any sky value,
    // which is at most 4.
    for (int y = 60; y < 63; ++y)
        for (int x = 400; x < 403; ++x)
            map.Set(x, y, {9000.0f, 8000.0f, 6000.0f});
    return map;
}

// Each test gets its own map and its own empty temporary folder.
class RigFiles : public ::testing::Test {
  protected:
    // Samples 64 lights by variance minimisation in the given orientation, the usd frame turned 30
    // degrees by default. Light 5 is locked so that at least one set lock flag has to survive the
    // round trips.
    LightRig Rig(const RigOrientation& orientation = {RigFrame::Usd, 30.0}) const {
        LightRig rig =
            testing::SampledRig(map_, EnergySampler::VarianceMinimisation, 64, orientation);
        rig.lights[5].locked = true;
        return rig;
    }

    RadianceMap map_ = SkyWithSun();
    // Every file is written here; one test relies on it starting empty.
    testing::TempFolder folder_;
};

// Writes, reads, writes and reads again in each of three frames, so the second read shows that a
// rig already parsed writes back without drift.
TEST_F(RigFiles, JsonExportImportExportKeepsDirectionsAndEnergies) {
    for (const RigOrientation& orientation :
         {RigOrientation{RigFrame::Usd, 30.0}, RigOrientation{RigFrame::Blender, -75.0},
          RigOrientation{RigFrame::Map, 0.0}}) {
        SCOPED_TRACE(RigFrameName(orientation.frame));
        const LightRig first = Rig(orientation);
        ASSERT_TRUE(WriteLightRig(first, folder_ / "a.json").ok());
        const RigReadResult read = ReadLightRigJson(folder_ / "a.json");
        ASSERT_TRUE(read.status.ok()) << read.status.message();
        ASSERT_TRUE(WriteLightRig(read.rig, folder_ / "b.json").ok());
        const RigReadResult again = ReadLightRigJson(folder_ / "b.json");
        ASSERT_TRUE(again.status.ok());

        EXPECT_EQ(again.rig.map, first.map);
        EXPECT_EQ(again.rig.orientation, first.orientation);
        ASSERT_EQ(again.rig.lights.size(), first.lights.size());
        // Relative error whose denominator is floored at 1e-300, so an expected value of 0 gives
        // no division by zero: relative(0, 0) is 0.
        const auto relative = [](double a, double b) {
            return std::abs(a - b) / std::max(std::abs(b), 1e-300);
        };
        for (std::size_t i = 0; i < first.lights.size(); ++i) {
            const RigLight& a = first.lights[i];
            const RigLight& b = again.rig.lights[i];
            // DegreesApart yields degrees; times pi/180 it gives radians, so the bound is 1e-6
            // radians, about 5.7e-5 degrees.
            EXPECT_LT(testing::DegreesApart(a.direction, b.direction) * 3.14159265 / 180, 1e-6)
                << i;
            EXPECT_LT(relative(b.energy.r, a.energy.r), 1e-6) << i;
            EXPECT_LT(relative(b.energy.g, a.energy.g), 1e-6) << i;
            EXPECT_LT(relative(b.energy.b, a.energy.b), 1e-6) << i;
            EXPECT_LT(relative(b.solidAngle, a.solidAngle), 1e-6) << i;
            // Indices and lock flags must survive exactly, not just closely.
            EXPECT_EQ(b.sampleIndex, a.sampleIndex);
            EXPECT_EQ(b.locked, a.locked);
        }
    }
}

// Files of format version 1 name only an up axis: "Z" wrote the dome map's axes, "Y" the dome's
// (x, y, z) as (x, z, -y), each after the turn about the zenith. They import where they were.
TEST_F(RigFiles, Version1FilesImportWhereTheirLightsWere) {
    // Built in the map frame with no turn, so these directions are the starting point that the
    // version 1 encodings below are derived from.
    const LightRig rig = Rig({RigFrame::Map, 0.0});
    const struct {
        const char* upAxis;
        double degrees;
    } cases[] = {{"Z", 0.0}, {"Z", 30.0}, {"Y", 0.0}, {"Y", -45.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.upAxis) + " " + std::to_string(c.degrees));
        // Downgrades a current file: version becomes 1 and the orientation keeps only upAxis and
        // rotationDegrees.
        json document = json::parse(RigJsonText(rig));
        document["version"] = 1;
        document["orientation"] = {{"upAxis", c.upAxis}, {"rotationDegrees", c.degrees}};
        // The turn about the zenith, as z: with 30 degrees, d = (1, 0, 0) becomes t = (0.866, 0.5,
        // 0).
        const double turn = c.degrees * 3.14159265358979323846 / 180.0;
        for (std::size_t i = 0; i < rig.lights.size(); ++i) {
            const Direction& d = rig.lights[i].direction;
            const Direction t{d.x * std::cos(turn) - d.y * std::sin(turn),
                              d.x * std::sin(turn) + d.y * std::cos(turn), d.z};
            // A Y-up file swaps the axes to (x, z, -y), so the t above is written as (0.866, 0,
            // -0.5).
            document["lights"][i]["direction"] = std::string(c.upAxis) == "Y"
                                                     ? json::array({t.x, t.z, -t.y})
                                                     : json::array({t.x, t.y, t.z});
        }
        testing::WriteWholeFile(folder_ / "old.json", document.dump(2));
        const RigReadResult read = ReadLightRigJson(folder_ / "old.json");
        ASSERT_TRUE(read.status.ok()) << read.status.message();
        ASSERT_EQ(read.rig.lights.size(), rig.lights.size());
        // The reader must undo both the turn and the axis swap to land within 1e-6 degrees of the
        // map-frame directions.
        for (std::size_t i = 0; i < rig.lights.size(); ++i)
            EXPECT_LT(testing::DegreesApart(read.rig.lights[i].direction, rig.lights[i].direction),
                      1e-6)
                << i;

        // Written again, an old Y-up rig stays a version 1 file that reads back the same.
        ASSERT_TRUE(WriteLightRig(read.rig, folder_ / "again.json").ok());
        const RigReadResult again = ReadLightRigJson(folder_ / "again.json");
        ASSERT_TRUE(again.status.ok()) << again.status.message();
        // The orientation read from the rewritten file must equal the one first read; only light
        // 0's direction is compared.
        EXPECT_EQ(again.rig.orientation, read.rig.orientation);
        EXPECT_LT(testing::DegreesApart(again.rig.lights[0].direction, rig.lights[0].direction),
                  1e-6);
    }
}

TEST_F(RigFiles, DirectionsOfAnyFiniteLengthButZeroAreRead) {
    // A writer may leave its directions unnormalised: far beyond 1 (whose squares overflow) or
    // far below it (whose squares are 0), down to the smallest number a double holds.
    json document = json::parse(RigJsonText(Rig()));
    // One scale per light 0..4: squaring 1e200 or 1e300 overflows to infinity, squaring 1e-170 or
    // 1e-300 underflows to 0, and 0.25 is an ordinary short vector.
    const std::vector<double> scales = {1e200, 1e-170, 1e300, 1e-300, 0.25};
    for (std::size_t i = 0; i < scales.size(); ++i) {
        for (auto& component : document["lights"][i]["direction"]) {
            component = component.get<double>() * scales[i];
        }
    }
    // Light 5 gets the smallest subnormal magnitude a double holds, along -y only.
    document["lights"][scales.size()]["direction"] = {0.0, -4.9e-324, 0.0};
    testing::WriteWholeFile(folder_ / "unnormalised.json", document.dump());
    const RigReadResult read = ReadLightRigJson(folder_ / "unnormalised.json");
    ASSERT_TRUE(read.status.ok()) << read.status.message();

    // The reference file: light 5 becomes (0, -1, 0), the same direction at unit length, and the
    // others are divided back to their original components.
    document["lights"][scales.size()]["direction"] = {0.0, -1.0, 0.0};
    for (std::size_t i = 0; i < scales.size(); ++i) {
        for (auto& component : document["lights"][i]["direction"]) {
            component = component.get<double>() / scales[i];
        }
    }
    testing::WriteWholeFile(folder_ / "unit.json", document.dump());
    const RigReadResult unit = ReadLightRigJson(folder_ / "unit.json");
    ASSERT_TRUE(unit.status.ok()) << unit.status.message();
    // The <= includes light 5, the subnormal one.
    for (std::size_t i = 0; i <= scales.size(); ++i) {
        EXPECT_LT(testing::DegreesApart(read.rig.lights[i].direction, unit.rig.lights[i].direction),
                  1e-6)
            << i;
    }
}

TEST_F(RigFiles, ImportedRigBecomesASolutionAtTheLightsDirections) {
    const LightRig rig = Rig();
    // RigSamples turns the rig into a Solution with one sample per light, in the same order.
    const Solution samples = RigSamples(rig);
    ASSERT_EQ(samples.size(), rig.lights.size());
    // One pixel of the 600-wide map spans 360 / 600 = 0.6 degrees of longitude, hence the bound.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_LT(testing::DegreesApart(PixelToDirection(samples[i].x, samples[i].y),
                                        rig.lights[i].direction),
                  0.6)
            << i;  // within one pixel: positions are clamped into the wrapper image
        // A sample's unlocked flag is the negation of its light's lock.
        EXPECT_EQ(samples[i].unlocked, !rig.lights[i].locked);
    }
}

TEST_F(RigFiles, EnergiesAddUpToTheMapTotal) {
    const LightRig rig = Rig();
    RgbEnergy sum;
    for (const RigLight& light : rig.lights)
        sum += light.energy;
    // Red and blue, the two channels told apart by the sun and the sky, must each sum to the map
    // total within 1e-9 relative.
    EXPECT_NEAR(sum.r / rig.map.totalEnergy.r, 1.0, 1e-9);
    EXPECT_NEAR(sum.b / rig.map.totalEnergy.b, 1.0, 1e-9);
}

// A rig's energies stand for its map only while they add up to the map's total, channel by
// channel, within kRigEnergySumTolerance: a rig read back adds up, and rigs whose energies have
// been tampered with (huge, summing to infinity, eight times the total, light where the map has
// none) are told apart with the reason.
TEST_F(RigFiles, EnergiesThatDoNotAddUpToTheMapTotalAreFound) {
    ASSERT_TRUE(WriteLightRig(Rig(), folder_ / "a.json").ok());
    const RigReadResult read = ReadLightRigJson(folder_ / "a.json");
    ASSERT_TRUE(read.status.ok()) << read.status.message();
    // An empty string means no problem was found.
    EXPECT_EQ(RigEnergySumProblem(read.rig), "");

    // Each case copies the read rig and changes one thing. The tolerance lies between the two
    // first cases: 0.9e-3 of the red total still passes, while 1.1e-3 of the green total is
    // reported as 1.001 times.
    const struct {
        const char* name;
        std::function<void(LightRig&)> change;
        const char* problem;  ///< empty: it still adds up
    } cases[] = {
        {"within the tolerance",
         [](LightRig& rig) { rig.lights[0].energy.r += 0.9e-3 * rig.map.totalEnergy.r; }, ""},
        {"beyond the tolerance",
         [](LightRig& rig) { rig.lights[0].energy.g += 1.1e-3 * rig.map.totalEnergy.g; },
         "add up to 1.001 times the map's total energy in green"},
        {"every light 1e308",
         [](LightRig& rig) {
             // 64 lights of 1e308 sum past the largest double (about 1.8e308), so the sum is
             // infinite; red is the channel named.
             for (RigLight& light : rig.lights)
                 light.energy = {1e308, 1e308, 1e308};
         },
         "add up to no finite number in red"},
        {"eight times the total",
         [](LightRig& rig) {
             // Scaling every light by 8 scales the sum to 8 times the total in each channel; red
             // is the channel named.
             for (RigLight& light : rig.lights)
                 light.energy = {8 * light.energy.r, 8 * light.energy.g, 8 * light.energy.b};
         },
         "add up to 8 times the map's total energy in red"},
        {"light where the map holds none",
         [](LightRig& rig) {
             // A blue total of 0 while 64 lights of 0.25 add up to 16 in blue.
             rig.map.totalEnergy.b = 0.0;
             for (RigLight& light : rig.lights)
                 light.energy.b = 0.25;
         },
         "add up to 16 in blue, where the map holds none"},
        {"no light where the map holds none",
         [](LightRig& rig) {
             // Zero light against a zero total still adds up, so no problem is reported.
             rig.map.totalEnergy.b = 0.0;
             for (RigLight& light : rig.lights)
                 light.energy.b = 0.0;
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so each case starts from the unchanged rig read from the file.
        LightRig rig = read.rig;
        c.change(rig);
        EXPECT_EQ(RigEnergySumProblem(rig), c.problem);
    }
}

TEST_F(RigFiles, JsonKeepsToItsSchema) {
    const json schema = json::parse(testing::ReadWholeFile(HV_RIG_SCHEMA_FILE));
    // The three orientations include OldYUp, so that frame's orientation record must fit the
    // schema as well.
    for (const RigOrientation& orientation :
         {RigOrientation{RigFrame::Map, 0.0}, RigOrientation{RigFrame::Blender, -45.0},
          RigOrientation{RigFrame::OldYUp, 10.0}}) {
        const json document = json::parse(RigJsonText(Rig(orientation)));
        EXPECT_EQ(testing::SchemaViolations(schema, document), std::vector<std::string>{});
    }
    // The checker does see a violation.
    json broken = json::parse(RigJsonText(Rig()));
    // Two separate changes, so the checker must report exactly two violations, one for each.
    broken["lights"][3]["energy"][1] = -1.0;
    broken["map"]["dome"] = "quarter";
    EXPECT_EQ(testing::SchemaViolations(schema, broken).size(), 2u);
}

// The keys stand in the documented order, the map's record before the long list of lights, as
// a person reading the file (or a streaming reader) expects them.
TEST_F(RigFiles, JsonKeysComeInTheDocumentedOrder) {
    const std::string text = RigJsonText(Rig());
    // Each key is found at its first occurrence and must come after the one before it.
    std::size_t previous = 0;
    for (const char* key :
         {"\"format\"", "\"version\"", "\"map\"", "\"orientation\"", "\"lights\""}) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key << " out of order in\n" << text.substr(0, 400);
        previous = at;
    }
    // Within the first light, index must come before direction and direction before energy. The
    // map's "totalEnergy" does not match "\"energy\"" because of the leading quote.
    const std::size_t light = text.find("\"index\"");
    EXPECT_LT(light, text.find("\"direction\""));
    EXPECT_LT(text.find("\"direction\""), text.find("\"energy\""));
}

TEST_F(RigFiles, CsvHasAHeaderAndOneLineALight) {
    const LightRig rig = Rig({RigFrame::Blender, 0.0});
    // The upper-case ending still selects the CSV writer.
    ASSERT_TRUE(WriteLightRig(rig, folder_ / "rig.CSV").ok());
    std::istringstream csv(testing::ReadWholeFile(folder_ / "rig.CSV"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line,
              "index,direction_x,direction_y,direction_z,energy_r,energy_g,energy_b,solid_angle,"
              "angular_diameter,locked,frame");
    int lines = 0;
    while (std::getline(csv, line)) {
        // Ten commas give the 11 fields the header names, and each line ends with the frame name.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 10) << line;
        EXPECT_TRUE(line.ends_with(",blender")) << line;
        ++lines;
    }
    // One line per light: the fixture's 64.
    EXPECT_EQ(lines, 64);
}

TEST_F(RigFiles, UsdaKeepsToTheSubsetAndUsesUsdLuxAttributes) {
    const LightRig rig = Rig();
    const auto layer = testing::ParseUsdaSubset(RigUsdaText(rig));
    ASSERT_EQ(layer.error, "");
    // Metadata values are compared with their quotes, as written.
    EXPECT_EQ(layer.metadata.at("upAxis"), "\"Y\"");
    EXPECT_EQ(layer.metadata.at("defaultPrim"), "\"LightRig\"");
    ASSERT_EQ(layer.prims.size(), 1u);
    EXPECT_EQ(layer.prims[0].typeName, "Xform");
    EXPECT_EQ(layer.prims[0].name, "LightRig");
    ASSERT_EQ(layer.prims[0].children.size(), rig.lights.size());

    // The DistantLight schema's own attributes, with their declared types.
    const std::map<std::string, std::string> usdLux = {
        {"inputs:angle", "float"},    {"inputs:color", "color3f"}, {"inputs:intensity", "float"},
        {"inputs:normalize", "bool"}, {"xformOp:orient", "quatf"}, {"xformOpOrder", "token[]"}};
    // Collects prim names so that any repeat is caught.
    std::set<std::string> names;
    for (std::size_t i = 0; i < rig.lights.size(); ++i) {
        const testing::UsdaPrim& light = layer.prims[0].children[i];
        EXPECT_EQ(light.typeName, "DistantLight");
        EXPECT_TRUE(names.insert(light.name).second) << "prim names repeat: " << light.name;
        for (const auto& [name, attribute] : light.attributes) {
            if (attribute.custom) {
                // rfind with start 0 tests for the prefix: custom attributes must lie in the
                // halvane: namespace.
                EXPECT_EQ(name.rfind("halvane:", 0), 0u) << name;
                continue;
            }
            // Every other attribute must be one of the six listed, with the type shown there.
            ASSERT_TRUE(usdLux.contains(name)) << name << " is no DistantLight attribute";
            EXPECT_EQ(attribute.type, usdLux.at(name)) << name;
        }
        EXPECT_EQ(light.attributes.at("inputs:normalize").value, "true");
        EXPECT_TRUE(light.attributes.at("xformOpOrder").uniform);
        // intensity x colour gives back the energy, and the colour's largest channel is 1 (a
        // renderer may clamp colours above 1): the sky's lights are bluest, the sun's reddest.
        const double intensity = std::stod(light.attributes.at("inputs:intensity").value);
        double r, g, b;
        char c;
        // The colour is written bracketed and comma-separated; each char read swallows one bracket
        // or comma before the next number.
        std::istringstream(light.attributes.at("inputs:color").value) >> c >> r >> c >> g >> c >> b;
        const RgbEnergy& energy = rig.lights[i].energy;
        // The 1e-30 term keeps the bound above 0 where a channel's energy is 0.
        EXPECT_NEAR(intensity * r, energy.r, 1e-6 * energy.r + 1e-30);
        EXPECT_NEAR(intensity * g, energy.g, 1e-6 * energy.g + 1e-30);
        EXPECT_NEAR(intensity * b, energy.b, 1e-6 * energy.b + 1e-30);
        // The intensity is the largest channel: a sky light of energy (0.6, 0.8, 1.0) gives
        // intensity 1.0 and colour (0.6, 0.8, 1).
        const double largest = std::max({energy.r, energy.g, energy.b});
        EXPECT_NEAR(intensity, largest, 1e-6 * largest);
        EXPECT_NEAR(std::max({r, g, b}), 1.0, 1e-6) << light.attributes.at("inputs:color").value;
        EXPECT_GE(std::min({r, g, b}), 0.0);
        // The angle must match the light's angular diameter; the 1e-9 term covers a diameter of 0.
        EXPECT_NEAR(std::stod(light.attributes.at("inputs:angle").value),
                    rig.lights[i].angularDiameter, 1e-6 * rig.lights[i].angularDiameter + 1e-9);
    }
}

TEST(RigColours, LargestChannelIsOneAndTheIntensityCarriesTheRest) {
    const struct {
        RgbEnergy energy;
        double intensity;
        RgbEnergy colour;
    } cases[] = {
        {{2.0, 5.0, 1.0}, 5.0, {0.4, 1.0, 0.2}},
        {{0.3, 0.3, 0.3}, 0.3, {1.0, 1.0, 1.0}},
        {{0.0, 0.0, 7.5}, 7.5, {0.0, 0.0, 1.0}},  // once a colour of 13.9 by luminance
        {{0.0, 0.0, 0.0}, 0.0, {1.0, 1.0, 1.0}},  // a black light stays white and dark
    };
    for (const auto& c : cases) {
        // For each case the colour is the energy divided by the intensity, the largest channel:
        // (2, 5, 1) over 5 gives (0.4, 1, 0.2). An all-zero energy gives white, since there is no
        // channel to divide by.
        const IntensityAndColour split = SplitIntensity(c.energy);
        EXPECT_DOUBLE_EQ(split.intensity, c.intensity);
        EXPECT_DOUBLE_EQ(split.colour.r, c.colour.r);
        EXPECT_DOUBLE_EQ(split.colour.g, c.colour.g);
        EXPECT_DOUBLE_EQ(split.colour.b, c.colour.b);
    }
}

TEST_F(RigFiles, UnknownEndingIsRefusedAndWritesNothing) {
    // .txt is none of the three endings the writer accepts.
    const Status status = WriteLightRig(Rig(), folder_ / "rig.txt");
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message().find(".json, .csv or .usda"), std::string::npos);
    // The refusal leaves the folder empty, so no partial file is written.
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

/// A damaged or foreign rig file, and a word the refusal must contain.
struct BadRig {
    // Also the name of the generated test case.
    const char* name;
    std::function<void(json&)> damage;  ///< applied to a good rig; empty: the text below
    // The whole file text, used only when damage is empty.
    const char* text;
    // A piece of text the refusal message must contain.
    const char* says;
};

// Reuses the RigFiles fixture, so every case has Rig() and its own temporary folder.
class BadRigFiles : public RigFiles, public ::testing::WithParamInterface<BadRig> {};

TEST_P(BadRigFiles, AreRefusedWithAReason) {
    const BadRig& bad = GetParam();
    std::string text = bad.text;
    // An empty std::function tests false, so only cases with a damage step start from a good rig.
    if (bad.damage) {
        json document = json::parse(RigJsonText(Rig()));
        bad.damage(document);
        text = document.dump();
    }
    // Every case writes to bad.json, so every message must name that file, and a refused read must
    // leave no lights.
    testing::WriteWholeFile(folder_ / "bad.json", text);
    const RigReadResult read = ReadLightRigJson(folder_ / "bad.json");
    EXPECT_FALSE(read.status.ok());
    EXPECT_NE(read.status.message().find("bad.json"), std::string::npos) << read.status.message();
    EXPECT_NE(read.status.message().find(bad.says), std::string::npos) << read.status.message();
    EXPECT_TRUE(read.rig.lights.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRigFiles,
    ::testing::Values(
        BadRig{"Empty", {}, "", "not valid JSON"},
        BadRig{"Truncated", {}, "{\"format\": \"halvane-light-rig\", \"vers", "not valid JSON"},
        BadRig{"Array", {}, "[1, 2, 3]", "not a JSON object"},
        BadRig{"NumberBeyondDouble",
               {},
               "{\"format\": \"halvane-light-rig\", \"version\": 1e999}",
               "number too large"},
        BadRig{"DeepNesting",
               {},
               "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
               "nest too deep"},
        BadRig{"OtherFormat", [](json& d) { d["format"] = "scene"; }, "", "not a Halvane"},
        BadRig{"NewerVersion", [](json& d) { d["version"] = 4; }, "", "versions 1 to 3"},
        BadRig{"Version3WithoutResidual", [](json& d) { d["version"] = 3; }, "",
               "has no \"residual\""},
        BadRig{"ResidualInVersion2",
               [](json& d) {
                   // A residual added without raising the version is refused with a message naming
                   // version 3.
                   d["residual"] = {
                       {"file", "r.exr"}, {"width", 8}, {"height", 4}, {"totalEnergy", {1, 1, 1}}};
               },
               "", "not 3"},
        BadRig{"ResidualWithoutFile",
               [](json& d) {
                   // Version 3 with a residual present, so only the empty file name is at fault.
                   d["version"] = 3;
                   d["residual"] = {
                       {"file", ""}, {"width", 8}, {"height", 4}, {"totalEnergy", {1, 1, 1}}};
               },
               "", "\"file\" of \"residual\""},
        BadRig{"NegativeResidualEnergy",
               [](json& d) {
                   d["version"] = 3;
                   d["residual"] = {
                       {"file", "r.exr"}, {"width", 8}, {"height", 4}, {"totalEnergy", {1, -1, 1}}};
               },
               "", "out of range"},
        BadRig{"UnknownRole", [](json& d) { d["lights"][0]["role"] = "rim"; }, "",
               "neither \"key\" nor \"fill\""},
        BadRig{"NoLights", [](json& d) { d["lights"] = json::array(); }, "", "no lights"},
        BadRig{"LightsNotAList", [](json& d) { d["lights"] = 3; }, "", "not a list"},
        BadRig{"ZeroDirection",
               [](json& d) {
                   // The expected text "light 2 " ends in a space, so it cannot be matched by
                   // "light 20" to "light 29".
                   d["lights"][2]["direction"] = {0, 0, 0};
               },
               // Counted from 0, as the file's lists and their "index" count.
               "", "light 2 "},
        BadRig{"ShortDirection",
               [](json& d) {
                   // Two numbers where a direction needs three.
                   d["lights"][0]["direction"] = {1, 0};
               },
               "", "3 numbers"},
        BadRig{"NegativeEnergy", [](json& d) { d["lights"][1]["energy"][0] = -2; }, "",
               "out of range"},
        BadRig{"TextEnergy", [](json& d) { d["lights"][1]["energy"][0] = "bright"; }, "",
               "3 numbers"},
        BadRig{"HugeSolidAngle", [](json& d) { d["lights"][0]["solidAngle"] = 1e9; }, "",
               "solidAngle"},
        BadRig{"NoLockFlag", [](json& d) { d["lights"][0].erase("locked"); }, "", "\"locked\""},
        BadRig{"IndexOutOfRange", [](json& d) { d["lights"][0]["index"] = 40000; }, "",
               "\"index\""},
        BadRig{"BadUpAxis", [](json& d) { d["orientation"]["upAxis"] = "X"; }, "", "upAxis"},
        BadRig{"UpAxisAgainstTheFrame", [](json& d) { d["orientation"]["upAxis"] = "Z"; }, "",
               "the up axis of the frame \"usd\""},
        BadRig{"UnknownFrame", [](json& d) { d["orientation"]["frame"] = "maya"; }, "",
               "\"frame\""},
        BadRig{"NoFrame", [](json& d) { d["orientation"].erase("frame"); }, "", "\"frame\""},
        BadRig{"OldFrameName", [](json& d) { d["orientation"]["frame"] = "old-y-up"; }, "",
               "\"frame\""},
        BadRig{"Version1WithAFrameButNoAxis",
               [](json& d) {
                   // A version 1 file must carry upAxis even when it has a frame.
                   d["version"] = 1;
                   d["orientation"].erase("upAxis");
               },
               "", "\"upAxis\""},
        BadRig{"BadDome", [](json& d) { d["map"]["dome"] = 1; }, "", "dome"},
        BadRig{"TooManyLights",
               [](json& d) {
                   // Copies of a valid light, so only the count, one beyond 32767, is at fault.
                   json light = d["lights"][0];
                   d["lights"] = json::array();
                   for (int i = 0; i < 32768; ++i)
                       d["lights"].push_back(light);
               },
               "", "more than the 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigFiles, PathsThatAreNoFileAreRefusedForWhatTheyAre) {
    // A folder carrying the .json ending.
    fs::create_directory(folder_ / "rig.json");
    EXPECT_NE(ReadLightRigJson(folder_ / "rig.json").status.message().find("folder"),
              std::string::npos);
    // Nothing exists at this path.
    EXPECT_NE(ReadLightRigJson(folder_ / "none.json").status.message().find("does not exist"),
              std::string::npos);
    { std::ofstream big(folder_ / "big.json"); }
    fs::resize_file(folder_ / "big.json", kMaxRigFileBytes + 1);  // sparse: costs no disk
    // The message must name the size rather than a JSON error.
    EXPECT_NE(ReadLightRigJson(folder_ / "big.json").status.message().find("too large"),
              std::string::npos);
}

}  // namespace
}  // namespace hv
