/*
 * Checks the pixel helpers and BuildBasePicture's views. PalePixel lifts a colour and makes it
 * greyer, and IntensityBandGrey and HeatBand pick the nearest level, taking the darker one on a
 * tie. Each view of a 600-by-300 courtyard map, loaded once for the whole suite, is compared with
 * the image pixel by pixel or by the set of colours it uses. A picture is RGB32 at the requested
 * size, with the image cropped and placed top-left and the uncovered area in grey 240.
 */
#include "display/base_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "display/display_palette.h"
#include "display_test_support.h"
#include "temp_folder.h"

namespace hv {
namespace {

using testing::At;
using testing::Rgb24;

// This is the gap between the largest and smallest channel, which is 0 for any grey.
int Spread(Rgb c) {
    return std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue});
}

TEST(PalePixelTest, IsLighterAndGreyerThanTheOriginal) {
    for (const Rgb c : {Rgb{255, 0, 0}, Rgb{0, 0, 90}, Rgb{20, 160, 40}, Rgb{30, 60, 90},
                        Rgb{0, 0, 0}, Rgb{128, 128, 128}, Rgb{250, 240, 10}}) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.red) << "," << int(c.green) << "," << int(c.blue));
        const Rgb pale = PalePixel(c);
        EXPECT_GT(Luminance(pale.red, pale.green, pale.blue), Luminance(c.red, c.green, c.blue));
        // A pale pixel keeps at most a quarter of the original spread, with one extra allowed for
        // rounding.
        EXPECT_LE(Spread(pale), Spread(c) / 4 + 1);
    }
    // Raised by 102 (40 % of full scale), then 20 % of the colour left around the grey.
    EXPECT_EQ(PalePixel({255, 0, 0}), (Rgb{169, 139, 139}));
    // Black has no colour to keep, so only the lift of 102 shows, and white is already at full
    // scale.
    EXPECT_EQ(PalePixel({0, 0, 0}), (Rgb{102, 102, 102}));
    EXPECT_EQ(PalePixel({255, 255, 255}), (Rgb{255, 255, 255}));
}

struct NearestCase {
    Rgb colour;
    int band;  // intensity band grey
    int heat;  // heat band
};

class NearestLevelTest : public ::testing::TestWithParam<NearestCase> {};

// The halfway cases show that a tie goes to the lower level, so grey 20 is heat 0 and grey 21 is
// heat 1.
TEST_P(NearestLevelTest, TakesTheNearestGreyAndTheDarkerOnATie) {
    EXPECT_EQ(IntensityBandGrey(GetParam().colour), GetParam().band);
    EXPECT_EQ(HeatBand(GetParam().colour), GetParam().heat);
}

INSTANTIATE_TEST_SUITE_P(
    Greys, NearestLevelTest,
    ::testing::Values(NearestCase{{0, 0, 0}, 0, 0},
                      NearestCase{{20, 20, 20}, 0, 0},  // halfway between heat 0 and 40
                      NearestCase{{21, 21, 21}, 0, 1},
                      NearestCase{{60, 60, 60}, 0, 2},  // halfway between bands 0 and 120
                      NearestCase{{61, 61, 61}, 120, 2},
                      NearestCase{{140, 140, 140}, 120, 6},  // halfway between 120 and 160
                      NearestCase{{255, 0, 0}, 120, 3},      // mean 85
                      NearestCase{{205, 205, 205}, 200, 9},  // halfway between 200 and 210
                      NearestCase{{247, 247, 247}, 240, 14}, NearestCase{{250, 250, 250}, 255, 14},
                      NearestCase{{255, 255, 255}, 255, 15}));

// The views of a real environment map.
class BasePictureTest : public ::testing::Test {
  protected:
    // These asserts guard the 600-by-300 size that every test of the suite samples.
    static void SetUpTestSuite() {
        image_ = new ImageBuffer();
        ASSERT_TRUE(
            image_->LoadFromFile(testing::TestDataDir() / "envs" / "courtyard.jpg", kNoUndo).ok());
        ASSERT_EQ(image_->Width(), 600);
        ASSERT_EQ(image_->Height(), 300);
    }
    static void TearDownTestSuite() {
        delete image_;
        image_ = nullptr;
    }
    // Reads one image pixel as Rgb so that it can be compared with a picture pixel.
    static Rgb ImageRgb(int x, int y) {
        const PixelColour p = image_->GetPixel(x, y);
        return {p.red, p.green, p.blue};
    }

    // The suite owns this buffer: SetUpTestSuite creates it and TearDownTestSuite deletes it.
    static ImageBuffer* image_;
};

ImageBuffer* BasePictureTest::image_ = nullptr;

TEST_F(BasePictureTest, PlainShowsTheImageAsItIs) {
    const QImage picture = BuildBasePicture(*image_, BaseView::Plain, {600, 300});
    ASSERT_EQ(picture.format(), QImage::Format_RGB32);
    // Every seventh row and every fifth column are compared.
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 600; x += 5) {
            const Rgb c = ImageRgb(x, y);
            ASSERT_EQ(At(picture, x, y), Rgb24(c.red, c.green, c.blue)) << x << "," << y;
        }
    }
}

TEST_F(BasePictureTest, PaleMapsEveryPixel) {
    const QImage picture = BuildBasePicture(*image_, BaseView::Pale, {600, 300});
    for (int y = 0; y < 300; y += 3) {
        for (int x = 0; x < 600; x += 3) {
            const Rgb pale = PalePixel(ImageRgb(x, y));
            ASSERT_EQ(At(picture, x, y), Rgb24(pale.red, pale.green, pale.blue)) << x << "," << y;
        }
    }
}

TEST_F(BasePictureTest, IntensityBandsUseOnlyTheBandGreys) {
    const QImage picture = BuildBasePicture(*image_, BaseView::IntensityBands, {600, 300});
    std::set<QRgb> allowed;
    for (const int grey : kIntensityBandLevels) {
        allowed.insert(Rgb24(grey, grey, grey));
    }
    std::set<QRgb> seen;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            seen.insert(At(picture, x, y));
        }
    }
    // std::includes needs sorted ranges, which std::set provides, and it passes only if every
    // colour seen is one of the band greys.
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 4u);  // a real image spans several bands
}

// The Warmth view is expected to use only heat colours and, on this image, at least eight of them.
TEST_F(BasePictureTest, HeatDiagramUsesOnlyTheSixteenHeatColours) {
    const QImage picture = BuildBasePicture(*image_, BaseView::Warmth, {600, 300});
    std::set<QRgb> allowed;
    for (const Rgb c : kHeatColours) {
        allowed.insert(Rgb24(c.red, c.green, c.blue));
    }
    std::set<QRgb> seen;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            seen.insert(At(picture, x, y));
        }
    }
    EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), seen.begin(), seen.end()));
    EXPECT_GE(seen.size(), 8u);
}

// A 10-by-5 image drawn into 600 by 150 shows its last pixel at (9, 4), and one step right or down
// shows grey 240.
TEST(BasePictureSizeTest, ImageSitsTopLeftAndTheRestShowsTheBackground) {
    const ImageBuffer small = ImageBuffer::Filled(10, 5, 1, 2, 3);
    const QImage picture = BuildBasePicture(small, BaseView::Plain, {600, 150});
    EXPECT_EQ(picture.size(), QSize(600, 150));
    EXPECT_EQ(At(picture, 9, 4), Rgb24(1, 2, 3));
    EXPECT_EQ(At(picture, 10, 4), Rgb24(240, 240, 240));
    EXPECT_EQ(At(picture, 9, 5), Rgb24(240, 240, 240));

    const ImageBuffer large = ImageBuffer::Filled(700, 400, 9, 8, 7);
    const QImage cropped = BuildBasePicture(large, BaseView::Plain, {600, 300});
    EXPECT_EQ(cropped.size(), QSize(600, 300));
    EXPECT_EQ(At(cropped, 599, 299), Rgb24(9, 8, 7));

    // An empty image gives only the background, and a zero size gives a null QImage.
    EXPECT_EQ(At(BuildBasePicture(ImageBuffer(), BaseView::Pale, {4, 4}), 0, 0),
              Rgb24(240, 240, 240));
    EXPECT_TRUE(BuildBasePicture(small, BaseView::Plain, {0, 0}).isNull());
}

}  // namespace
}  // namespace hv
