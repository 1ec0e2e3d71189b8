// Light sizes need the image at its own resolution: every way an image comes in (the batch's
// radiance-only load and its decode-once load, the window's load, the large files' banded load,
// and the window's backup across a restart) keeps it, so a small sun's light stays small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

#include "exr_fixtures.h"
#include "files/dome_image_load.h"
#include "files/image_files.h"
#include "radiance/energy_samplers.h"
#include "radiance/light_energies.h"
#include "radiance/radiance_loader.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;

constexpr double kPi = std::numbers::pi;

/// A 2048 x 1024 EXR: a dim sky with a 0.53-degree sun at longitude 40, polar angle 50 degrees.
fs::path WriteSunnySky(const fs::path& folder) {
    const int width = 2048, height = 1024;
    const double step = 2.0 * kPi / width;
    const double lon = 40.0 * kPi / 180.0, polar = 50.0 * kPi / 180.0;
    const double sun[3] = {std::cos(lon) * std::sin(polar), std::sin(lon) * std::sin(polar),
                           std::cos(polar)};
    const double cosRadius = std::cos(0.265 * kPi / 180.0);
    std::vector<float> rgb(static_cast<std::size_t>(width) * height * 3, 0.8f);
    for (int y = 0; y < height; ++y) {
        const double p = (y + 0.5) * step;
        for (int x = 0; x < width; ++x) {
            const double l = (x + 0.5) * step - kPi;
            const double dot = std::cos(l) * std::sin(p) * sun[0] +
                               std::sin(l) * std::sin(p) * sun[1] + std::cos(p) * sun[2];
            if (dot >= cosRadius)
                std::fill_n(rgb.begin() + (static_cast<std::size_t>(y) * width + x) * 3, 3, 4e4f);
        }
    }
    const fs::path file = folder / "sunny.exr";
    EXPECT_TRUE(testing::WriteFloatImage(file, width, height, rgb));
    return file;
}

/// The diameter in degrees of the brightest of 64 variance-minimisation lights.
double SunDiameter(const RadianceMap& map) {
    const EnergySampling sampling = SampleByEnergy(map, EnergySampler::VarianceMinimisation, 64);
    const std::vector<LightEnergy> lights = RegionLightEnergies(map, sampling.regions);
    const auto brightest = std::max_element(
        lights.begin(), lights.end(),
        [](const auto& a, const auto& b) { return Luminance(a.energy) < Luminance(b.energy); });
    return brightest == lights.end() ? 0.0 : brightest->angularRadius * 360.0 / kPi;
}

TEST(LightSizeLoads, EveryLoadKeepsTheImagesResolution) {
    const testing::TempFolder temp;
    const fs::path sky = WriteSunnySky(temp.path());
    const ProgramFolder folder(temp.path(), temp.path());
    struct Case {
        const char* load;
        std::function<RadianceMap()> map;
    };
    const std::vector<Case> cases = {
        {"radiance alone", [&] { return LoadRadianceMap(sky, 600, 300).map; }},
        {"decoded once", [&] { return LoadDomeImageDecodingOnce(sky, true).image.Radiance(); }},
        {"the window's load", [&] { return LoadDomeImage(sky, true).image.Radiance(); }},
        {"in bands", [&] { return LoadDomeImageInBands(sky, true).image.Radiance(); }},
        {"restored from the backup",
         [&] {
             ImageBuffer image;
             EXPECT_TRUE(LoadImageFile(image, sky, AppSettings{}, folder).ok());
             ImageBuffer restored;
             EXPECT_TRUE(RestoreImage(restored, folder).ok());
             return restored.Radiance();
         }},
    };
    for (const Case& c : cases) {
        const RadianceMap map = c.map();
        ASSERT_EQ(map.Width(), 600) << c.load;
        const double diameter = SunDiameter(map);
        EXPECT_GE(diameter, 0.4) << c.load;
        EXPECT_LE(diameter, 1.5) << c.load;
    }
    // The same radiance without the image's detail: the map's 0.6-degree pixels set the floor.
    RadianceMap coarse(600, 300);
    const RadianceMap loaded = LoadRadianceMap(sky, 600, 300).map;
    std::copy(loaded.Values().begin(), loaded.Values().end(), coarse.Values().begin());
    EXPECT_GT(SunDiameter(coarse), 0.69);
}

}  // namespace
}  // namespace hv
