#include "radiance/radiance_loader.h"

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exr_fixtures.h"
#include "files/dome_image_load.h"
#include "radiance/radiance_resample.h"
#include "temp_folder.h"

namespace hv {
namespace {

using testing::TempFolder;
using testing::WriteFloatImage;

std::filesystem::path Env(const std::string& name) {
    return testing::TestDataDir() / "envs" / name;
}

// The whole file through OpenImageIO at once: the reference the banded reading must match.
std::vector<float> ReadWhole(const std::filesystem::path& path, int& width, int& height) {
    auto in = OIIO::ImageInput::open(path.string());
    if (!in)
        return {};
    width = in->spec().width;
    height = in->spec().height;
    std::vector<float> rgb(static_cast<std::size_t>(width) * height * 3);
    if (!in->read_image(0, 0, 0, 3, OIIO::TypeDesc::FLOAT, rgb.data()))
        return {};
    return rgb;
}

double SourceLuminanceTotal(int width, int height, const std::vector<float>& rgb, int mapWidth,
                            int mapHeight) {
    const AreaAverager placement(width, height, mapWidth, mapHeight);
    double total = 0.0;
    for (int y = 0; y < height; ++y) {
        double row = 0.0;
        for (int x = 0; x < width; ++x) {
            const float* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            row += Luminance({std::max(p[0], 0.0f), std::max(p[1], 0.0f), std::max(p[2], 0.0f)});
        }
        total += row * placement.SourcePixelSolidAngle(y);
    }
    return total;
}

// The shipped EXR, and the same pixels written as tiles, on a full and on a half dome: the map
// keeps the file's energy (its sun included) and tiles read like scanlines.
TEST(RadianceLoaderTest, ExrKeepsItsEnergyOnFullAndHalfDomes) {
    int width = 0, height = 0;
    const std::vector<float> rgb = ReadWhole(Env("studio.exr"), width, height);
    ASSERT_FALSE(rgb.empty());
    TempFolder folder;
    ASSERT_TRUE(WriteFloatImage(folder / "tiled.exr", width, height, rgb, true));
    for (const auto& [mapHeight, file] :
         {std::pair{300, Env("studio.exr")}, std::pair{150, Env("studio.exr")},
          std::pair{300, folder / "tiled.exr"}}) {
        const RadianceLoadResult loaded = LoadRadianceMap(file, 600, mapHeight);
        ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
        EXPECT_TRUE(loaded.floatingPoint);
        EXPECT_EQ(loaded.sourceWidth, width);
        EXPECT_EQ(loaded.map.Height(), mapHeight);
        const double expected = SourceLuminanceTotal(width, height, rgb, 600, mapHeight);
        EXPECT_NEAR(Luminance(loaded.map.TotalEnergy()) / expected, 1.0, 1e-4) << file;
    }
    EXPECT_EQ(LoadRadianceMap(folder / "tiled.exr", 600, 300).map,
              LoadRadianceMap(Env("studio.exr"), 600, 300).map);
}

// NaN, -infinity and negative values count as 0; +infinity (a sun too bright for the file's
// format) counts as the format's largest finite value, so the light stays the brightest rather
// than vanishing. The load counts the pixels of either kind, by both roads a file is decoded.
TEST(RadianceLoaderTest, BadValuesCountAsZeroInfinityAsTheLargestValueAndAreCounted) {
    const int width = 64, height = 32;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        OIIO::TypeDesc type;
        const char* name;
        float largest;
    } formats[] = {
        {OIIO::TypeDesc::FLOAT, "float.exr", std::numeric_limits<float>::max()},
        {OIIO::TypeDesc::HALF, "half.exr", 65504.0f},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        std::vector<float> rgb(width * height * 3, 1.0f);
        const std::vector<std::pair<int, float>> bad = {
            {0, nan}, {5, inf}, {6, -inf}, {300, -2.0f}, {301, inf}};
        for (const auto& [pixel, value] : bad)
            rgb[pixel * 3 + 1] = value;
        rgb[5 * 3 + 2] = nan;    // an infinite and an invalid channel: the pixel counts for both
        rgb[301 * 3 + 0] = inf;  // two infinite channels in one pixel count once
        TempFolder folder;
        ASSERT_TRUE(WriteFloatImage(folder / format.name, width, height, rgb, false, format.type));
        const RadianceLoadResult loaded = LoadRadianceMap(folder / format.name, 64, 32);
        ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
        EXPECT_EQ(loaded.cleanedPixels, 4);
        EXPECT_EQ(loaded.clampedPixels, 2);
        EXPECT_EQ(loaded.largestFinite, format.largest);
        for (float v : loaded.map.Values())
            ASSERT_TRUE(std::isfinite(v) && v >= 0.0f);
        EXPECT_EQ(loaded.map.At(0, 0), (LinearRgb{1.0f, 0.0f, 1.0f}));
        EXPECT_EQ(loaded.map.At(5, 0), (LinearRgb{1.0f, format.largest, 0.0f}));
        EXPECT_EQ(loaded.map.At(1, 0), (LinearRgb{1.0f, 1.0f, 1.0f}));
        EXPECT_TRUE(std::isfinite(Luminance(loaded.map.TotalEnergy())));

        // The wrapper image's load decodes a float file once for both; its radiance is the same.
        const DomeImageLoad dome = LoadDomeImageDecodingOnce(folder / format.name, true);
        ASSERT_TRUE(dome.status.ok()) << dome.status.message();
        EXPECT_EQ(dome.cleanedPixels, 4);
        EXPECT_EQ(dome.clampedPixels, 2);
        EXPECT_EQ(dome.largestFinite, format.largest);
        EXPECT_EQ(dome.image.Radiance(), LoadRadianceMap(folder / format.name, 600, 300).map);
    }
}

// Negative values no deeper than 1 % of the map's mean are compression noise (a note); deeper
// ones, or any NaN or -infinity, are content that was lost (a warning). The mean here is 0.5.
TEST(RadianceLoaderTest, SlightNegativesAreToldApartFromNegativeContent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> values;  ///< put into the green channel of pixels 0, 1, ...
        bool noise;
        float deepest;
    };
    const Case cases[] = {
        {"none", {}, false, 0.0f},
        {"courtyard-like noise", {-0.003f, -0.001f, -0.0001f}, true, 0.003f},
        {"just within 1 %", {-0.0049f}, true, 0.0049f},
        {"just beyond 1 %", {-0.0051f}, false, 0.0051f},
        {"negative content", {-0.4f, -0.001f}, false, 0.4f},
        {"noise and a NaN", {-0.001f, nan}, false, 0.001f},
        {"noise and minus infinity", {-0.001f, -inf}, false, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int width = 64, height = 32;
        std::vector<float> rgb(width * height * 3, 0.5f);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            rgb[i * 3 + 1] = c.values[i];
        const RadianceLoadResult loaded =
            RadianceFromFloatPixels(width, height, 3, rgb, width, height);
        ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
        EXPECT_EQ(loaded.cleanedPixels, static_cast<std::int64_t>(c.values.size()));
        EXPECT_EQ(loaded.negativeNoiseOnly, c.noise);
        EXPECT_FLOAT_EQ(loaded.deepestNegative, c.deepest);
    }
}

// The shipped EXRs of the environments carry such noise from their compression.
TEST(RadianceLoaderTest, ShippedExrNoiseIsNoise) {
    for (const char* name : {"studio.exr", "sunset.exr"}) {
        const RadianceLoadResult loaded = LoadRadianceMap(Env(name), 600, 300);
        ASSERT_TRUE(loaded.status.ok()) << name << ": " << loaded.status.message();
        EXPECT_EQ(loaded.negativeNoiseOnly, loaded.cleanedPixels > 0) << name;
    }
}

// 8-bit files are decoded from sRGB: the shipped PNG and JPEG of the same environment give
// linear values, and PCX (which the image reader decodes itself) loads too.
TEST(RadianceLoaderTest, EightBitFilesAreDecodedFromSrgb) {
    for (const char* name : {"studio.png", "studio.jpg"}) {
        const RadianceLoadResult loaded = LoadRadianceMap(Env(name), 600, 300);
        ASSERT_TRUE(loaded.status.ok()) << name << ": " << loaded.status.message();
        EXPECT_FALSE(loaded.floatingPoint);
        EXPECT_EQ(loaded.cleanedPixels, 0);
        float brightest = 0.0f;
        for (float v : loaded.map.Values())
            brightest = std::max(brightest, v);
        EXPECT_LE(brightest, 1.0f) << name;
        EXPECT_GT(brightest, 0.5f) << name;
    }
    TempFolder folder;
    std::vector<std::uint8_t> grey(20 * 10 * 3, 128);
    auto out = OIIO::ImageOutput::create((folder / "grey.png").string());
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->open((folder / "grey.png").string(),
                          OIIO::ImageSpec(20, 10, 3, OIIO::TypeDesc::UINT8)));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, grey.data()));
    ASSERT_TRUE(out->close());
    const RadianceLoadResult loaded = LoadRadianceMap(folder / "grey.png", 600, 150);
    ASSERT_TRUE(loaded.status.ok());
    for (float v : loaded.map.Values())
        ASSERT_NEAR(v, 0.2158605f, 1e-5f);
}

std::string Truncated(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}

// A Radiance HDR header claiming more pixels than the bound; OpenImageIO reads the header only.
std::string HdrClaiming(int width, int height) {
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
           std::to_string(width) + "\n" + std::string(64, '\x02');
}

TEST(RadianceLoaderTest, BadFilesGetTheImageReadersMessages) {
    TempFolder folder;
    struct Case {
        std::string name;
        std::string content;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"truncated.exr", Truncated(testing::ReadWholeFile(Env("studio.exr"))), "damaged"},
        {"truncated.jpg", Truncated(testing::ReadWholeFile(Env("courtyard.jpg"))), "damaged"},
        {"garbage.exr", std::string(3000, '\x17'), "unknown format"},
        {"notes.txt", "just some words\n", "unknown format"},
        {"huge.hdr", HdrClaiming(40000, 20000), "too large (40000 x 20000 pixels; at most 32768"},
        {"wide.hdr", HdrClaiming(32769, 4), "too large"},
    };
    for (const Case& c : cases)
        testing::WriteWholeFile(folder / c.name, c.content);
    std::vector<Case> all = cases;
    all.push_back({"missing.exr", "", "does not exist"});
    for (const Case& c : all) {
        const RadianceLoadResult loaded = LoadRadianceMap(folder / c.name, 600, 300);
        ASSERT_FALSE(loaded.status.ok()) << c.name;
        EXPECT_TRUE(loaded.map.Empty()) << c.name;
        EXPECT_NE(loaded.status.message().find("Cannot load \"" + (folder / c.name).string()),
                  std::string::npos)
            << loaded.status.message();
        EXPECT_NE(loaded.status.message().find(c.reason), std::string::npos)
            << c.name << ": " << loaded.status.message();
    }
}

}  // namespace
}  // namespace hv
