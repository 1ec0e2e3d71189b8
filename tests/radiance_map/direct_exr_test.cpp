// EXR files are read through OpenEXR directly, every other file through the image library
// module. Both roads must give the same pixels, the same radiance and the same messages as the
// library alone gave: every kind of file is read both ways and compared.

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "files/dome_image_load.h"
#include "imaging/image_file_reader.h"
#include "imaging/image_input.h"
#include "radiance/radiance_loader.h"
#include "temp_folder.h"

namespace hv {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

/// How a generated file is written through the library.
struct Written {
    const char* name;
    int width;
    int height;
    std::vector<std::string> channels;
    OIIO::TypeDesc type;
    bool tiled = false;
    int x = 0;  // data window origin
    int y = 0;
    std::vector<OIIO::TypeDesc> perChannel = {};  // a type a channel, when they differ
};

// Values with everything the readers must carry alike: fractions, values above 1, a sun,
// negatives, NaN and infinities, and alpha between 0 and 1.
std::vector<float> Pattern(int width, int height, int channels) {
    std::vector<float> values(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>((i * 37) % 101) / 23.0f;
    }
    values[0] = std::numeric_limits<float>::quiet_NaN();
    values[channels] = std::numeric_limits<float>::infinity();
    values[2 * channels] = -0.5f;
    values[3 * channels] = 5000.0f;
    return values;
}

bool Write(const fs::path& path, const Written& how) {
    auto out = OIIO::ImageOutput::create("openexr");
    if (!out)
        return false;
    const int channels = static_cast<int>(how.channels.size());
    OIIO::ImageSpec spec(how.width, how.height, channels, how.type);
    spec.channelnames = how.channels;
    spec.channelformats = how.perChannel;
    spec.alpha_channel = -1;
    for (int c = 0; c < channels; ++c) {
        if (how.channels[c] == "A")
            spec.alpha_channel = c;
    }
    spec.x = how.x;
    spec.y = how.y;
    spec.full_width = how.width + how.x;
    spec.full_height = how.height + how.y;
    if (how.tiled) {
        spec.tile_width = 16;
        spec.tile_height = 16;
    }
    const std::vector<float> values = Pattern(how.width, how.height, channels);
    return out->open(path.string(), spec) &&
           out->write_image(OIIO::TypeDesc::FLOAT, values.data()) && out->close();
}

class DirectExrTest : public ::testing::Test {
  protected:
    void TearDown() override { SetDirectExrReading(true); }

    // Every file of the tests' data that is an image, and generated EXR files of every kind the
    // direct road takes or leaves to the library, plus damaged and misnamed ones.
    std::vector<fs::path> Files() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(testing::TestDataDir() / "envs")) {
            const std::string ending = entry.path().extension().string();
            if (ending == ".exr" || ending == ".jpg" || ending == ".png")
                files.push_back(entry.path());
        }
        const std::vector<Written> written = {
            {"half_rgb.exr", 64, 32, {"R", "G", "B"}, OIIO::TypeDesc::HALF},
            {"float_rgba.exr", 64, 32, {"R", "G", "B", "A"}, OIIO::TypeDesc::FLOAT},
            {"half_y.exr", 40, 20, {"Y"}, OIIO::TypeDesc::HALF},
            {"tiled.exr", 70, 35, {"R", "G", "B"}, OIIO::TypeDesc::FLOAT, true},
            {"window.exr", 50, 25, {"R", "G", "B"}, OIIO::TypeDesc::HALF, false, 3, 2},
            {"extra_channel.exr", 32, 16, {"R", "G", "B", "Z"}, OIIO::TypeDesc::FLOAT},
            {"y_alpha.exr", 32, 16, {"Y", "A"}, OIIO::TypeDesc::HALF},
            {"mixed.exr",
             32,
             16,
             {"R", "G", "B"},
             OIIO::TypeDesc::FLOAT,
             false,
             0,
             0,
             {OIIO::TypeDesc::HALF, OIIO::TypeDesc::FLOAT, OIIO::TypeDesc::HALF}},
        };
        for (const Written& how : written) {
            const fs::path path = folder_ / how.name;
            EXPECT_TRUE(Write(path, how)) << how.name;
            files.push_back(path);
        }
        const std::string whole = testing::ReadWholeFile(folder_ / "half_rgb.exr");
        testing::WriteWholeFile(folder_ / "truncated.exr", whole.substr(0, whole.size() * 2 / 3));
        testing::WriteWholeFile(folder_ / "header_only.exr", whole.substr(0, 40));
        testing::WriteWholeFile(folder_ / "exr_named.png", whole);
        files.push_back(folder_ / "truncated.exr");
        files.push_back(folder_ / "header_only.exr");
        files.push_back(folder_ / "exr_named.png");
        return files;
    }

    TempFolder folder_;
};

bool SameFloats(std::span<const float> a, std::span<const float> b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_F(DirectExrTest, BothRoadsGiveTheSamePixelsRadianceAndMessages) {
    for (const fs::path& file : Files()) {
        SCOPED_TRACE(file.filename().string());
        SetDirectExrReading(true);
        const ImageFileReadResult direct = ReadImageFile(file);
        const RadianceLoadResult directMap = LoadRadianceMap(file, 600, 300);
        const DomeImageLoad directDome = LoadDomeImageDecodingOnce(file, true);
        SetDirectExrReading(false);
        const ImageFileReadResult library = ReadImageFile(file);
        const RadianceLoadResult libraryMap = LoadRadianceMap(file, 600, 300);
        const DomeImageLoad libraryDome = LoadDomeImageDecodingOnce(file, true);

        EXPECT_EQ(direct.status.message(), library.status.message());
        EXPECT_EQ(direct.image.width, library.image.width);
        EXPECT_EQ(direct.image.height, library.image.height);
        EXPECT_TRUE(direct.image.pixels == library.image.pixels);

        EXPECT_EQ(directMap.status.message(), libraryMap.status.message());
        EXPECT_EQ(directMap.cleanedPixels, libraryMap.cleanedPixels);
        EXPECT_EQ(directMap.clampedPixels, libraryMap.clampedPixels);
        EXPECT_EQ(directMap.largestFinite, libraryMap.largestFinite);
        EXPECT_EQ(directMap.floatingPoint, libraryMap.floatingPoint);
        EXPECT_EQ(directMap.sourceWidth, libraryMap.sourceWidth);
        EXPECT_EQ(directMap.sourceHeight, libraryMap.sourceHeight);
        EXPECT_TRUE(SameFloats(directMap.map.Values(), libraryMap.map.Values()));

        EXPECT_EQ(directDome.status.message(), libraryDome.status.message());
        EXPECT_EQ(directDome.cleanedPixels, libraryDome.cleanedPixels);
        EXPECT_EQ(directDome.clampedPixels, libraryDome.clampedPixels);
        EXPECT_EQ(directDome.largestFinite, libraryDome.largestFinite);
        EXPECT_TRUE(std::ranges::equal(directDome.image.Pixels(), libraryDome.image.Pixels()));
        EXPECT_TRUE(SameFloats(directDome.image.Radiance().Values(),
                               libraryDome.image.Radiance().Values()));
    }
}

// The comparison above means something only if the direct road reads what it should: the kinds
// of EXR whose pixels OpenEXR gives as the library does, and nothing else. The truncated file's
// header and chunk table are whole, so it opens directly; its pixels fail, and the library words
// that (the comparison above covers its message).
TEST_F(DirectExrTest, TheDirectRoadTakesPlainExrFilesOnly) {
    const std::vector<fs::path> files = Files();
    std::vector<std::string> taken;
    for (const fs::path& file : files) {
        if (OpenExrDirectly(file))
            taken.push_back(file.filename().string());
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken,
              (std::vector<std::string>{"exr_named.png", "float_rgba.exr", "half_rgb.exr",
                                        "half_y.exr", "mixed.exr", "studio.exr", "sunset.exr",
                                        "tiled.exr", "truncated.exr", "window.exr"}));
    SetDirectExrReading(false);
    EXPECT_EQ(OpenExrDirectly(folder_ / "half_rgb.exr"), nullptr);
}

}  // namespace
}  // namespace hv
