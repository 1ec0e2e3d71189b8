#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "rig/rig_formats.h"
#include "rig/rig_orientation.h"
#include "rig_test_support.h"
#include "temp_folder.h"
#include "usda_subset_check.h"

namespace hv {
namespace {

using testing::DegreesApart;

TEST(RigOrientation, UnorientUndoesOrientInEveryFrame) {
    const Direction d{0.36, -0.48, 0.8};
    for (const RigFrame frame :
         {RigFrame::Blender, RigFrame::Usd, RigFrame::Map, RigFrame::OldYUp}) {
        for (const double degrees : {0.0, 37.5, -120.0}) {
            const RigOrientation orientation{frame, degrees};
            const Direction back = UnorientDirection(OrientDirection(d, orientation), orientation);
            EXPECT_NEAR(back.x, d.x, 1e-12) << RigFrameName(frame) << " " << degrees;
            EXPECT_NEAR(back.y, d.y, 1e-12);
            EXPECT_NEAR(back.z, d.z, 1e-12);
        }
    }
}

TEST(RigOrientation, NamesReadBackAndOldUpAxesStandForTheirRenderers) {
    for (const RigFrame frame : ChoosableRigFrames())
        EXPECT_EQ(ParseRigFrame(RigFrameName(frame)), frame);
    EXPECT_EQ(ParseRigFrame("USD"), RigFrame::Usd);
    EXPECT_EQ(ParseRigFrame("old-y-up"), std::nullopt);  // read from version 1 files only
    EXPECT_EQ(ParseRigFrame("maya"), std::nullopt);
    EXPECT_EQ(RigFrameOfUpAxis("Z"), RigFrame::Blender);
    EXPECT_EQ(RigFrameOfUpAxis("y"), RigFrame::Usd);
    EXPECT_EQ(RigFrameOfVersion1UpAxis("Z"), RigFrame::Map);
    EXPECT_EQ(RigFrameOfVersion1UpAxis("Y"), RigFrame::OldYUp);
    EXPECT_EQ(RigFrameOfVersion1UpAxis("y"), std::nullopt);
}

/// Where each renderer shows the centre of pixel (column, row) of a W x H latitude-longitude
/// image, turned by `degrees` about the zenith, written out from the documents rather than
/// from the program's frame code:
/// - map: the dome map (dome_map.h, radiance_map.h): longitude 2 pi (u - 0.5), row 0 the zenith;
/// - blender: Cycles' equirectangular_to_direction (intern/cycles/kernel/camera/projection.h):
///   phi = pi - 2 pi u, theta = pi - pi v with v = 1 at the top row, (sin theta cos phi,
///   sin theta sin phi, cos theta);
/// - usd: OpenEXR's latitude-longitude map (ImfEnvmap), which UsdLux DomeLight follows:
///   longitude -2 pi (u - 0.5), latitude -pi (t - 0.5) from the top, (sin lon cos lat,
///   sin lat, cos lon cos lat); u and t are texture coordinates, 0 and 1 at the image's edges.
Direction DocumentedDirection(RigFrame frame, double column, double row, int width, int height,
                              double degrees) {
    constexpr double pi = 3.14159265358979323846;
    const double u = (column + 0.5) / width + degrees / 360.0;
    const double t = (row + 0.5) / height;
    switch (frame) {
        case RigFrame::Map: {
            const double lon = 2 * pi * (u - 0.5);
            const double elevation = pi * (0.5 - t);
            return {std::cos(lon) * std::cos(elevation), std::sin(lon) * std::cos(elevation),
                    std::sin(elevation)};
        }
        case RigFrame::Blender: {
            const double v = 1.0 - t;
            const double phi = -2 * pi * u + pi;
            const double theta = -pi * v + pi;
            return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                    std::cos(theta)};
        }
        case RigFrame::Usd:
        case RigFrame::OldYUp: {
            const double lon = -2 * pi * (u - 0.5);
            const double lat = -pi * (t - 0.5);
            return {std::sin(lon) * std::cos(lat), std::sin(lat), std::cos(lon) * std::cos(lat)};
        }
    }
    return {};
}

/// One bright pixel of a black 600 x 300 map (the program's radiance map), turned by `degrees`.
struct Spot {
    const char* name;
    int column;
    int row;
    double degrees = 0.0;
};

/// The light's direction as each format writes it, read back from the files of `rig`, with the
/// frame that format must be in: .usda always in usd's.
std::vector<std::tuple<std::string, RigFrame, Direction>> DirectionsWritten(
    const LightRig& rig, const std::filesystem::path& folder) {
    std::vector<std::tuple<std::string, RigFrame, Direction>> found;
    for (const char* name : {"spot.json", "spot.csv", "spot.usda"})
        EXPECT_TRUE(WriteLightRig(rig, folder / name).ok()) << name;

    const auto json = nlohmann::json::parse(testing::ReadWholeFile(folder / "spot.json"));
    EXPECT_EQ(json["orientation"]["frame"].get<std::string>(),
              std::string(RigFrameName(rig.orientation.frame)));
    const auto& d = json["lights"][0]["direction"];
    found.emplace_back("json", rig.orientation.frame, Direction{d[0], d[1], d[2]});

    std::istringstream csv(testing::ReadWholeFile(folder / "spot.csv"));
    std::string header, line;
    std::getline(csv, header);
    std::getline(csv, line);
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');)
        fields.push_back(cell);
    EXPECT_EQ(fields.size(), 11u) << line;
    if (fields.size() == 11u) {
        EXPECT_EQ(fields[10], RigFrameName(rig.orientation.frame));
        found.emplace_back(
            "csv", rig.orientation.frame,
            Direction{std::stod(fields[1]), std::stod(fields[2]), std::stod(fields[3])});
    }

    const auto usda = testing::ParseUsdaSubset(testing::ReadWholeFile(folder / "spot.usda"));
    EXPECT_EQ(usda.error, "");
    if (usda.error.empty()) {
        EXPECT_EQ(usda.metadata.at("upAxis"), "\"Y\"");
        // The light shines along its local -Z turned by the orientation quaternion: from the
        // light towards the scene, so the light lies along the turned +Z.
        double w, x, y, z;
        char c;
        std::istringstream(usda.prims.at(0).children.at(0).attributes.at("xformOp:orient").value) >>
            c >> w >> c >> x >> c >> y >> c >> z;
        // q (0, 0, 1) q*: the third column of the rotation matrix.
        found.emplace_back(
            "usda", RigFrame::Usd,
            Direction{2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)});
    }
    return found;
}

class SpotInEveryFrameAndFormat : public ::testing::TestWithParam<Spot> {
  protected:
    testing::TempFolder folder_;
};

TEST_P(SpotInEveryFrameAndFormat, LiesWhereTheRendererShowsThePixel) {
    const Spot& spot = GetParam();
    RadianceMap map(600, 300);
    map.Set(spot.column, spot.row, {5000.0f, 4000.0f, 3000.0f});
    // The rig as the program makes it: the sampler's sample, its direction through the dome map.
    const EnergySampling sampling = SampleByEnergy(map, EnergySampler::MedianCut, 1);
    const RigMap info{"spot.exr", 600, 300, true, MapEnergy(map)};
    for (const RigFrame frame : ChoosableRigFrames()) {
        const LightRig rig =
            MakeLightRig(sampling.samples, RegionLightEnergies(map, sampling.regions), info,
                         {frame, spot.degrees});
        ASSERT_EQ(rig.lights.size(), 1u);
        for (const auto& [format, written, direction] : DirectionsWritten(rig, folder_.path())) {
            const Direction expected =
                DocumentedDirection(written, spot.column, spot.row, 600, 300, spot.degrees);
            EXPECT_LT(DegreesApart(direction, expected), 0.05)
                << spot.name << ", frame " << RigFrameName(frame) << ", " << format << ": ("
                << direction.x << ", " << direction.y << ", " << direction.z << ") instead of ("
                << expected.x << ", " << expected.y << ", " << expected.z << ")";
        }
    }
}

// The last column and the last row are left out: a solution's samples stay inside the 600 x 300
// wrapper image, so a light in the outer half of those pixels moves onto their centre line.
INSTANTIATE_TEST_SUITE_P(
    Spots, SpotInEveryFrameAndFormat,
    ::testing::Values(Spot{"SeamFirstColumn", 0, 100}, Spot{"SeamLastColumns", 598, 180},
                      Spot{"NorthPole", 123, 0}, Spot{"NearSouthPole", 456, 298},
                      Spot{"HorizonAbove", 75, 149}, Spot{"HorizonBelow", 525, 150},
                      Spot{"QuadrantMinusXMinusY", 100, 60}, Spot{"QuadrantXMinusY", 250, 200},
                      Spot{"QuadrantXY", 350, 40}, Spot{"QuadrantMinusXY", 520, 240},
                      Spot{"TurnedQuarter", 100, 60, 90.0},
                      Spot{"TurnedAcrossTheSeam", 20, 110, -30.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hv
