#include <gtest/gtest.h>

#include <random>

#include "imaging/filters/filter_procedures.h"
#include "imaging/image_buffer.h"
#include "radiance/radiance_resample.h"

namespace hv {
namespace {

// A wrapper image with a radiance that differs from its pixels (an HDR map's would), so that
// any operation that recomputed the radiance from the pixels would show.
ImageBuffer WrapperWithRadiance() {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 90, 120, 200);
    RadianceMap radiance(600, 300);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sky(0.0f, 2.0f);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x)
            radiance.Set(x, y, {sky(random), sky(random), sky(random)});
    }
    radiance.Set(420, 40, {90000.0f, 80000.0f, 60000.0f});  // the sun
    image.SetRadiance(radiance);
    return image;
}

// Filters change pixels, never the radiance; each still records its image undo level.
TEST(RadianceCompanionTest, FiltersLeaveTheRadianceAlone) {
    ImageBuffer image = WrapperWithRadiance();
    const RadianceMap before = image.Radiance();
    ApplyNegative(image, 0xFFFFFF);
    ApplyGaussianBlur(image, 3);
    ApplyHistogramEqualize(image);
    image.DrawEllipse(300, 150, 40, 40, DrawStyle{}, "Draw");
    EXPECT_EQ(image.Undos(), 4);
    EXPECT_EQ(image.Radiance(), before);
    image.Assign(600, 300, std::vector<std::uint8_t>(600 * 300 * 4, 9), "Assign");
    EXPECT_EQ(image.Radiance(), before);
}

// What moves pixels moves the radiance the same way: an environment switch (resize to the half
// dome and back), a crop stretched back to the dome; undo and redo bring each state back.
TEST(RadianceCompanionTest, ResizeCropAndUndoCarryTheRadiance) {
    ImageBuffer image = WrapperWithRadiance();
    const RadianceMap full = image.Radiance();

    ASSERT_TRUE(image.Resize(600, 150, ResizeMethod::CatmullRom, "Half dome").ok());
    EXPECT_EQ(image.Radiance(), ResampleRadiance(full, 600, 150));
    const RadianceMap half = image.Radiance();

    ImageSelection selection{400, 20, 100, 60};
    ASSERT_TRUE(CropToSelection(image, selection, true));
    EXPECT_EQ(image.Radiance(), ResampleRadiance(CropRadiance(half, 400, 20, 100, 60), 600, 300));
    // The sun at (420, 40) of the full map is at (420, 20) of the half one, the crop's (20, 0)
    // corner row: stretched six times across, three down to 600 x 300.
    EXPECT_GT(image.Radiance().At(20 * 6 + 3, 1).r, 1000.0f);
    const RadianceMap cropped = image.Radiance();

    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(image.Radiance(), half);
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(image.Radiance(), full);
    ASSERT_TRUE(image.Redo());
    ASSERT_TRUE(image.Redo());
    EXPECT_EQ(image.Radiance(), cropped);
}

// A new picture from a file comes without radiance until its loader sets one; the pixels of a
// picture that has nothing better decode from sRGB.
TEST(RadianceCompanionTest, NewPicturesGetTheirOwnRadiance) {
    ImageBuffer image = WrapperWithRadiance();
    image.SetPixel(0, 0, 128, 0, 255);
    image.SetRadianceFromPixels();
    EXPECT_EQ(image.Radiance().At(0, 0), (LinearRgb{SrgbToLinear(128), 0.0f, 1.0f}));
    EXPECT_EQ(image.Radiance().At(1, 0).b, SrgbToLinear(200));
    image.SetRadiance(RadianceMap());
    EXPECT_TRUE(image.Radiance().Empty());
    // Without a radiance the geometry operations keep having none.
    ASSERT_TRUE(image.Resize(600, 150, ResizeMethod::Sinc, kNoUndo).ok());
    ASSERT_TRUE(image.Crop(0, 0, 300, 100, kNoUndo).ok());
    EXPECT_TRUE(image.Radiance().Empty());
}

}  // namespace
}  // namespace hv
