#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "rig/rig_formats.h"
#include "rig/rig_orientation.h"
#include "rig_test_support.h"
#include "temp_folder.h"
#include "usda_subset_check.h"

namespace hv {
namespace {

using testing::DegreesApart;

TEST(RigOrientation, UnorientUndoesOrientForEveryPreset) {
    const std::vector<RigOrientation> presets = {
        {UpAxis::Z, 0.0}, {UpAxis::Y, 0.0}, {UpAxis::Z, 37.5}, {UpAxis::Y, -120.0}};
    const Direction d{0.36, -0.48, 0.8};
    for (const RigOrientation& preset : presets) {
        const Direction back = UnorientDirection(OrientDirection(d, preset), preset);
        EXPECT_NEAR(back.x, d.x, 1e-12) << UpAxisName(preset.up) << preset.rotationDegrees;
        EXPECT_NEAR(back.y, d.y, 1e-12);
        EXPECT_NEAR(back.z, d.z, 1e-12);
    }
}

/// A one-pixel sun at a known pixel of the map, and where each preset must put it.
struct SunCase {
    const char* name;
    int column;  ///< of a 600 x 300 map
    int row;
    RigOrientation orientation;
    Direction expected;  ///< in the exported frame
};

class SunInEveryFormat : public ::testing::TestWithParam<SunCase> {
  protected:
    /// The sun's direction as each format tells it, read back from the written file.
    std::vector<std::pair<std::string, Direction>> DirectionsWritten(const LightRig& rig) {
        std::vector<std::pair<std::string, Direction>> found;
        for (const char* name : {"sun.json", "sun.csv", "sun.usda"})
            EXPECT_TRUE(WriteLightRig(rig, folder_ / name).ok()) << name;

        const auto json = nlohmann::json::parse(testing::ReadWholeFile(folder_ / "sun.json"));
        const auto& d = json["lights"][0]["direction"];
        found.emplace_back("json", Direction{d[0], d[1], d[2]});

        std::istringstream csv(testing::ReadWholeFile(folder_ / "sun.csv"));
        std::string header, line;
        std::getline(csv, header);
        std::getline(csv, line);
        Direction fromCsv;
        char comma;
        int index;
        std::istringstream(line) >> index >> comma >> fromCsv.x >> comma >> fromCsv.y >> comma >>
            fromCsv.z;
        found.emplace_back("csv", fromCsv);

        const auto usda = testing::ParseUsdaSubset(testing::ReadWholeFile(folder_ / "sun.usda"));
        EXPECT_EQ(usda.error, "");
        if (usda.error.empty()) {
            // The light shines along its local -Z turned by the orientation quaternion: from the
            // sun towards the scene, so the sun lies along the opposite direction.
            double w, x, y, z;
            char c;
            std::istringstream(
                usda.prims.at(0).children.at(0).attributes.at("xformOp:orient").value) >>
                c >> w >> c >> x >> c >> y >> c >> z;
            // q (0, 0, 1) q*: the third column of the rotation matrix.
            const Direction zTurned{2 * (x * z + w * y), 2 * (y * z - w * x),
                                    1 - 2 * (x * x + y * y)};
            const Direction shine{-zTurned.x, -zTurned.y, -zTurned.z};
            found.emplace_back("usda", Direction{-shine.x, -shine.y, -shine.z});
        }
        return found;
    }

    testing::TempFolder folder_;
};

TEST_P(SunInEveryFormat, LiesAlongTheDocumentedAxis) {
    const SunCase& sun = GetParam();
    RadianceMap map(600, 300);
    map.Set(sun.column, sun.row, {5000.0f, 4000.0f, 3000.0f});
    const LightRig rig = testing::SampledRig(map, EnergySampler::MedianCut, 1, sun.orientation);
    ASSERT_EQ(rig.lights.size(), 1u);
    for (const auto& [format, direction] : DirectionsWritten(rig)) {
        // Half a pixel (0.3 degrees) from the axis at most: the pixel's centre.
        EXPECT_LT(DegreesApart(direction, sun.expected), 0.5)
            << sun.name << " in " << format << ": (" << direction.x << ", " << direction.y << ", "
            << direction.z << ")";
    }
}

// Column 300 looks along the dome map's +X, column 450 along +Y; row 0 is the zenith. Pixels
// (299, 149) and (449, 149) touch the horizon at those longitudes.
INSTANTIATE_TEST_SUITE_P(
    Presets, SunInEveryFormat,
    ::testing::Values(SunCase{"XZUp", 299, 149, {UpAxis::Z, 0.0}, {1, 0, 0}},
                      SunCase{"YZUp", 449, 149, {UpAxis::Z, 0.0}, {0, 1, 0}},
                      SunCase{"ZenithZUp", 0, 0, {UpAxis::Z, 0.0}, {0, 0, 1}},
                      SunCase{"XYUp", 299, 149, {UpAxis::Y, 0.0}, {1, 0, 0}},
                      SunCase{"YYUp", 449, 149, {UpAxis::Y, 0.0}, {0, 0, -1}},
                      SunCase{"ZenithYUp", 0, 0, {UpAxis::Y, 0.0}, {0, 1, 0}},
                      SunCase{"XTurned90ZUp", 299, 149, {UpAxis::Z, 90.0}, {0, 1, 0}},
                      SunCase{"XTurned90YUp", 299, 149, {UpAxis::Y, 90.0}, {0, 0, -1}},
                      SunCase{"YTurnedMinus90YUp", 449, 149, {UpAxis::Y, -90.0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hv
