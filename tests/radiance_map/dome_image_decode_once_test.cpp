// The batch's load of a floating-point file decodes it once for the wrapper image and the
// radiance; what it gives must be exactly what the window's load (which reads the file twice)
// gives, for every kind of float file, and every other file must take the window's road.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "files/dome_image_load.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;

/// Values of a width x height image of `channels` channels: a smooth picture with a bright spot,
/// values far above 1, and a few that are no radiance (NaN, negative, infinite) in the colour.
std::vector<float> Picture(int width, int height, int channels) {
    std::vector<float> values(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * width + x) * channels + c;
                values[i] = c == 3 ? 0.25f + 0.5f * static_cast<float>(x % 3) / 2.0f
                                   : 0.05f + 0.4f * std::sin(0.3f * x + 0.7f * y + c) *
                                                 std::sin(0.3f * x + 0.7f * y + c);
            }
        }
    }
    values[(3 * width + 5) * channels] = 40.0f;  // a small sun
    values[0] = std::numeric_limits<float>::quiet_NaN();
    values[channels * 7] = -1.5f;
    values[channels * (width + 2)] = std::numeric_limits<float>::infinity();
    return values;
}

struct FloatFile {
    const char* name;
    int width;
    int height;
    int channels;
    OIIO::TypeDesc type;
    bool tiled;
};

void Write(const fs::path& path, const FloatFile& file) {
    auto out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out) << path;
    OIIO::ImageSpec spec(file.width, file.height, file.channels, file.type);
    if (file.channels == 4) {
        spec.alpha_channel = 3;
    }
    if (file.tiled) {
        spec.tile_width = 16;
        spec.tile_height = 16;
    }
    const std::vector<float> values = Picture(file.width, file.height, file.channels);
    ASSERT_TRUE(out->open(path.string(), spec) &&
                out->write_image(OIIO::TypeDesc::FLOAT, values.data()) && out->close())
        << path << ": " << out->geterror();
}

void ExpectSameLoad(const DomeImageLoad& once, const DomeImageLoad& twice,
                    const std::string& what) {
    ASSERT_EQ(once.status.ok(), twice.status.ok()) << what << ": " << twice.status.message();
    EXPECT_EQ(once.status.message(), twice.status.message()) << what;
    if (!twice.status) {
        return;
    }
    EXPECT_EQ(once.image.Width(), twice.image.Width()) << what;
    EXPECT_EQ(once.image.Height(), twice.image.Height()) << what;
    EXPECT_TRUE(std::equal(once.image.Pixels().begin(), once.image.Pixels().end(),
                           twice.image.Pixels().begin(), twice.image.Pixels().end()))
        << what << ": the wrapper image's pixels differ";
    EXPECT_FALSE(once.image.Radiance().Empty()) << what;
    EXPECT_TRUE(once.image.Radiance() == twice.image.Radiance())
        << what << ": the radiance differs";
    EXPECT_EQ(once.cleanedPixels, twice.cleanedPixels) << what;
    EXPECT_EQ(once.radianceStatus.ok(), twice.radianceStatus.ok()) << what;
    EXPECT_EQ(once.reducedWhileReading, twice.reducedWhileReading) << what;
}

TEST(DomeImageDecodeOnce, GivesTheWindowsLoadForEveryKindOfFile) {
    const hv::testing::TempFolder folder;
    const FloatFile made[] = {
        {"rgb.exr", 120, 60, 3, OIIO::TypeDesc::HALF, false},
        {"tiles.exr", 97, 41, 3, OIIO::TypeDesc::FLOAT, true},
        {"alpha.exr", 64, 40, 4, OIIO::TypeDesc::HALF, false},
        {"grey.exr", 80, 40, 1, OIIO::TypeDesc::FLOAT, false},
        {"greyalpha.exr", 80, 20, 2, OIIO::TypeDesc::HALF, false},
        {"alpha.tif", 50, 30, 4, OIIO::TypeDesc::FLOAT, false},
        {"sky.hdr", 200, 100, 3, OIIO::TypeDesc::FLOAT, false},
        // Integer data and files the 8-bit reader decodes itself take the two-read road.
        {"eight.png", 60, 30, 3, OIIO::TypeDesc::UINT8, false},
        {"sixteen.tif", 60, 30, 4, OIIO::TypeDesc::UINT16, false},
        {"eight.bmp", 60, 30, 3, OIIO::TypeDesc::UINT8, false},
    };
    std::vector<fs::path> files;
    for (const FloatFile& file : made) {
        Write(folder / file.name, file);
        files.push_back(folder / file.name);
    }
    // A portable float map (no writer in the library): rows bottom to top, little-endian.
    const std::vector<float> pfmValues = Picture(33, 17, 3);
    std::string pfm = "PF\n33 17\n-1.0\n";
    for (int row = 16; row >= 0; --row) {
        pfm.append(reinterpret_cast<const char*>(pfmValues.data() + row * 33 * 3),
                   33 * 3 * sizeof(float));
    }
    hv::testing::WriteWholeFile(folder / "sky.pfm", pfm);
    files.push_back(folder / "sky.pfm");
    const fs::path envs = hv::testing::TestDataDir() / "envs";
    files.push_back(envs / "studio.exr");
    files.push_back(envs / "sunset.exr");
    files.push_back(envs / "courtyard.jpg");
    // Files that cannot be loaded: the same words either way.
    hv::testing::WriteWholeFile(folder / "empty.exr", "");
    hv::testing::WriteWholeFile(folder / "text.exr", "not an image\n");
    const std::string studio = hv::testing::ReadWholeFile(envs / "studio.exr");
    hv::testing::WriteWholeFile(folder / "cut.exr", studio.substr(0, studio.size() / 2));
    fs::create_directory(folder / "folder.exr");
    for (const char* bad : {"empty.exr", "text.exr", "cut.exr", "folder.exr", "missing.exr"}) {
        files.push_back(folder / bad);
    }
    for (const fs::path& file : files) {
        for (const bool full : {true, false}) {
            const std::string what = file.filename().string() + (full ? " full" : " half");
            ExpectSameLoad(LoadDomeImageDecodingOnce(file, full), LoadDomeImage(file, full), what);
        }
    }
}

}  // namespace
}  // namespace hv
