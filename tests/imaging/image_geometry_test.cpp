/*
 * Tests ImageBuffer's Resize with the three filters and its Crop. Checked are the results for
 * known inputs, exact preservation of flat images and of same-size resizes, failure without any
 * change on impossible requests, and undo and redo of both. Each failing case starts from
 * ImageWithHistory and compares BufferState snapshots taken before and after, so a failed call
 * must leave the whole buffer state as it was. The last test checks how SetUndoLevels acts on a
 * pending redo list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "imaging/image_buffer.h"
#include "imaging_test_support.h"

namespace hv {
namespace {

using testing::BufferState;
using testing::ImageWithHistory;
using testing::PatternImage;

// The loops run through all three filters; the tests expect each filter to give different pixels
// on a patterned image.
constexpr ResizeMethod kMethods[] = {ResizeMethod::Lanczos3, ResizeMethod::Sinc,
                                     ResizeMethod::CatmullRom};

TEST(ImageResizeTest, APanoramaIsStretchedToTheDomeWithEachFilter) {
    const ImageBuffer panorama = PatternImage(1200, 400);
    std::vector<std::vector<std::uint8_t>> results;
    for (const ResizeMethod method : kMethods) {
        ImageBuffer image = panorama;
        // 1200 x 400 to 600 x 300 halves the width but shrinks the height only by a quarter, so
        // the filter works at two different ratios.
        const Status resized = image.Resize(600, 300, method, kNoUndo);
        ASSERT_TRUE(resized.ok()) << resized.message();
        EXPECT_EQ(image.Width(), 600);
        EXPECT_EQ(image.Height(), 300);
        EXPECT_EQ(image.GetPixel(599, 299).alpha, 255);
        results.push_back(BufferState::Of(image).pixels);
    }
    // Each pair of filters must differ, so one filter quietly standing in for another would fail
    // here.
    EXPECT_NE(results[0], results[1]) << "lanczos3 and sinc";
    EXPECT_NE(results[0], results[2]) << "lanczos3 and catmull-rom";
    EXPECT_NE(results[1], results[2]) << "sinc and catmull-rom";
}

TEST(ImageResizeTest, FlatImagesStayFlatAndTheSameSizeKeepsThePixels) {
    for (const ResizeMethod method : kMethods) {
        ImageBuffer flat = ImageBuffer::Filled(1024, 512, 200, 17, 0);
        ASSERT_TRUE(flat.Resize(600, 300, method, kNoUndo).ok());
        const ImageBuffer expected = ImageBuffer::Filled(600, 300, 200, 17, 0);
        // The whole buffer must equal a fresh 600 x 300 fill byte for byte, so no rounding drift
        // or edge effect may change any value.
        EXPECT_TRUE(BufferState::Of(flat).pixels == BufferState::Of(expected).pixels);

        ImageBuffer same = PatternImage(60, 30);
        const BufferState before = BufferState::Of(same);
        ASSERT_TRUE(same.Resize(60, 30, method, kNoUndo).ok());
        // Resizing to the same size must leave the state identical.
        EXPECT_TRUE(BufferState::Of(same) == before);
    }
}

// The dome fit: Catmull-Rom to 600 x 300 (full dome), sinc to 600 x 150 (half dome); and the
// palette's Lanczos-3. A flat picture stays flat from any size, however tiny or lopsided.
TEST(ImageResizeTest, AUniformImageStaysUniformFromAnySize) {
    const struct {
        int width, height;
    } sizes[] = {
        {1, 1},     {1, 2},      {2, 1},     {2, 2},     {3, 2},     {4, 2},
        {4, 4},     {8, 2},      {8, 4},     {8, 8},     {8, 150},   {8, 300},
        {8, 600},   {7, 3},      {75, 2},    {600, 2},   {600, 150}, {600, 300},
        {601, 299}, {1200, 400}, {4000, 13}, {13, 4000}, {16384, 1}, {1, 16384},
    };
    const struct {
        ResizeMethod method;
        int width, height;
    } fits[] = {{ResizeMethod::CatmullRom, 600, 300},
                {ResizeMethod::Sinc, 600, 150},
                {ResizeMethod::Lanczos3, 316, 69}};
    // The sizes cover enlarging from 1 x 1, extreme aspect ratios such as 16384 x 1, and sources
    // smaller than, equal to and larger than each target.
    for (const auto& size : sizes) {
        for (const auto& fit : fits) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " to " +
                         std::to_string(fit.width) + " x " + std::to_string(fit.height));
            ImageBuffer image = ImageBuffer::Filled(size.width, size.height, 128, 37, 255);
            ASSERT_TRUE(image.Resize(fit.width, fit.height, fit.method, kNoUndo).ok());
            const auto pixels = image.Pixels();
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(fit.width * fit.height * 4));
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                // Every channel, alpha included, must come out exactly as filled: 128, 37, 255,
                // 255.
                ASSERT_EQ(pixels[i], 128) << "pixel " << i / 4;
                ASSERT_EQ(pixels[i + 1], 37) << "pixel " << i / 4;
                ASSERT_EQ(pixels[i + 2], 255) << "pixel " << i / 4;
                ASSERT_EQ(pixels[i + 3], 255) << "pixel " << i / 4;
            }
        }
    }
}

TEST(ImageResizeTest, UndoAndRedoRestoreSizeAndPixels) {
    ImageBuffer image = PatternImage(120, 40);
    const BufferState before = BufferState::Of(image);
    // The text passed to Resize becomes the text of the new undo level.
    ASSERT_TRUE(image.Resize(60, 30, ResizeMethod::CatmullRom, "Full dome").ok());
    const BufferState after = BufferState::Of(image);
    EXPECT_EQ(image.UndoText(), "Full dome");
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(BufferState::Of(image).pixels, before.pixels);
    EXPECT_EQ(image.Width(), 120);
    ASSERT_TRUE(image.Redo());
    EXPECT_EQ(BufferState::Of(image).pixels, after.pixels);
    EXPECT_EQ(image.Height(), 30);
}

TEST(ImageResizeTest, ReportsProgressOnlyWhenAsked) {
    ImageBuffer image = PatternImage(200, 200);
    std::vector<int> percents;
    // The callback receives a percent and a text; only the percents are kept.
    image.SetProgressCallback([&](int percent, std::string_view) { percents.push_back(percent); });
    ASSERT_TRUE(image.Resize(100, 150, ResizeMethod::Lanczos3, kNoUndo).ok());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    percents.clear();
    // Turning progress events off silences the callback without removing it.
    image.SetFireProgressEvent(false);
    ASSERT_TRUE(image.Resize(50, 50, ResizeMethod::Lanczos3, kNoUndo).ok());
    EXPECT_TRUE(percents.empty());
}

TEST(ImageResizeTest, ImpossibleResizesFailAndChangeNothing) {
    struct Case {
        int width, height;
        ResizeMethod method;
    };
    // The cases are a zero width, a negative height, 20000 x 10, 12000 x 12000 and method value 7;
    // 20000 x 10 is only 200000 pixels, so it must fail on its width alone.
    const Case cases[] = {{0, 300, ResizeMethod::Sinc},
                          {600, -1, ResizeMethod::Sinc},
                          {20000, 10, ResizeMethod::Sinc},
                          {12000, 12000, ResizeMethod::Sinc},
                          {600, 300, static_cast<ResizeMethod>(7)}};
    for (const Case& c : cases) {
        ImageBuffer image = ImageWithHistory();
        const BufferState before = BufferState::Of(image);
        EXPECT_FALSE(image.Resize(c.width, c.height, c.method, "resize").ok())
            << c.width << "x" << c.height;
        EXPECT_TRUE(BufferState::Of(image) == before) << c.width << "x" << c.height;
    }
    ImageBuffer empty;
    // An empty image cannot be resized, and the failure records no undo level.
    EXPECT_FALSE(empty.Resize(600, 300, ResizeMethod::Sinc, "resize").ok());
    EXPECT_EQ(empty.Undos(), 0);
}

TEST(ImageCropTest, KeepsTheRectangleClippedToTheImage) {
    struct Case {
        int left, top, width, height;
        int keptLeft, keptTop, keptWidth, keptHeight;
    };
    // Requests are clipped to the 10 x 10 image: -3, -2 with size 6 x 5 keeps 0 to 3 across and 0
    // to 3 down, a 3 x 3 piece; 7, 8 with size 100 x 100 keeps 3 x 2.
    const Case cases[] = {
        {2, 3, 4, 5, 2, 3, 4, 5},     {-3, -2, 6, 5, 0, 0, 3, 3}, {7, 8, 100, 100, 7, 8, 3, 2},
        {0, 0, 10, 10, 0, 0, 10, 10}, {9, 9, 1, 1, 9, 9, 1, 1},   {-5, 4, INT_MAX, 2, 0, 4, 10, 2},
    };
    const ImageBuffer original = PatternImage(10, 10);
    for (const Case& c : cases) {
        ImageBuffer image = original;
        const Status cropped = image.Crop(c.left, c.top, c.width, c.height, kNoUndo);
        ASSERT_TRUE(cropped.ok()) << cropped.message();
        ASSERT_EQ(image.Width(), c.keptWidth) << c.left << "," << c.top;
        ASSERT_EQ(image.Height(), c.keptHeight) << c.left << "," << c.top;
        for (int y = 0; y < c.keptHeight; ++y) {
            for (int x = 0; x < c.keptWidth; ++x) {
                // Each kept pixel must match the original at the same place, shifted by the kept
                // left and top.
                ASSERT_EQ(image.GetPixel(x, y).Color(),
                          original.GetPixel(c.keptLeft + x, c.keptTop + y).Color());
            }
        }
    }
}

TEST(ImageCropTest, EmptyRectanglesFailAndChangeNothing) {
    struct Case {
        int left, top, width, height;
    };
    // These rectangles have zero or negative size, lie outside the image, end exactly at its left
    // edge, or start at INT_MAX so that left plus width passes the int range.
    const Case cases[] = {{0, 0, 0, 3}, {0, 0, 3, -1},   {5, 0, 3, 3},
                          {0, 4, 3, 3}, {-10, 0, 10, 3}, {INT_MAX, INT_MAX, INT_MAX, 1}};
    for (const Case& c : cases) {
        ImageBuffer image = ImageWithHistory();
        const BufferState before = BufferState::Of(image);
        EXPECT_FALSE(image.Crop(c.left, c.top, c.width, c.height, "crop").ok())
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
        EXPECT_TRUE(BufferState::Of(image) == before);
    }
}

TEST(ImageCropTest, UndoAndRedoRestoreSizeAndPixels) {
    ImageBuffer image = PatternImage(10, 8);
    const BufferState before = BufferState::Of(image);
    // Crops the 10 x 8 image to 4 x 3 starting at 1, 1.
    ASSERT_TRUE(image.Crop(1, 1, 4, 3, "crop").ok());
    const BufferState after = BufferState::Of(image);
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(BufferState::Of(image).pixels, before.pixels);
    EXPECT_EQ(image.Width(), 10);
    ASSERT_TRUE(image.Redo());
    EXPECT_EQ(BufferState::Of(image).pixels, after.pixels);
    EXPECT_EQ(image.Width(), 4);
}

TEST(ImageUndoTest, RedoKeepsTheLoweredNumberOfLevels) {
    ImageBuffer image = PatternImage(3, 3);
    for (const char* text : {"a", "b", "c", "d"}) {
        // Each call adds a level with its text, four in all.
        image.UndoAddLevel(text);
    }
    while (image.Undo()) {
    }
    // Levels are lowered to 2 while all four still wait to be redone.
    image.SetUndoLevels(2);
    while (image.Redo()) {
    }
    // After redoing everything only two levels remain and the newest, d, is on top, so the oldest
    // levels were dropped.
    EXPECT_EQ(image.Undos(), 2);
    EXPECT_EQ(image.UndoText(), "d");
}

}  // namespace
}  // namespace hv
