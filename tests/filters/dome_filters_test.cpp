/*
 * Checks three procedures on dome images 600 pixels wide and WrapperHeight rows high (300 for a
 * complete sphere, 150 otherwise): cropping to a selection, posterizing, and geometric intensity
 * correction. The crop tests compare against a reference built with ImageBuffer::Crop and a
 * Catmull-Rom resize back to the dome size. The posterize tests replay generators with the same
 * seed to predict which pixels are sampled. The geometric correction tests read one column of a
 * uniform image together with the progress reports it produced. Each test also checks the undo
 * count and text and the FireProgressEvent flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/rounding.h"
#include "imaging/filters/blur_filters.h"
#include "imaging/filters/filter_procedures.h"
#include "test_images.h"

namespace hv {
namespace {

using testing::Bytes;
using testing::MakeDome;

// --- CropToSelection ---------------------------------------------------------------------------

/// What cropping to (left, top, width, height) and stretching back to the dome gives.
std::vector<std::uint8_t> CroppedAndStretched(const ImageBuffer& image, int left, int top,
                                              int width, int height, bool completeSphere) {
    // Works on a copy so the image handed to CropToSelection stays unchanged.
    ImageBuffer copy = testing::Copy(image);
    EXPECT_TRUE(copy.Crop(left, top, width, height, kNoUndo).ok());
    EXPECT_TRUE(
        copy.Resize(600, filters::WrapperHeight(completeSphere), ResizeMethod::CatmullRom, kNoUndo)
            .ok());
    return Bytes(copy);
}

// selection is the rectangle as dragged, with width or height possibly negative, while the four
// ints give the normalised, clipped rectangle the crop must keep.
struct CropCase {
    std::string name;
    ImageSelection selection;
    // the rectangle of the image actually kept
    int left;
    int top;
    int width;
    int height;
};

class CropToSelectionTest : public ::testing::TestWithParam<std::tuple<CropCase, bool>> {};

TEST_P(CropToSelectionTest, CropsTheSelectionAndStretchesItBackToTheDome) {
    // Each crop case runs once for each dome type.
    const auto& [c, completeSphere] = GetParam();
    ImageBuffer image = MakeDome(completeSphere);
    const auto expected =
        CroppedAndStretched(image, c.left, c.top, c.width, c.height, completeSphere);
    ImageSelection selection = c.selection;

    // The selection is passed by reference and must be zeroed afterwards.
    ASSERT_TRUE(CropToSelection(image, selection, completeSphere));

    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), filters::WrapperHeight(completeSphere));
    EXPECT_EQ(Bytes(image), expected);
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "crop");
    EXPECT_FALSE(image.FireProgressEvent());  // the caller's redraw turns it on again
    EXPECT_EQ(selection.left, 0);
    EXPECT_EQ(selection.top, 0);
    EXPECT_EQ(selection.width, 0);
    EXPECT_EQ(selection.height, 0);
}

// Worked cases: {300, 120, -200, -100} spans columns 100 to 300 and rows 20 to 120, which gives
// (100, 20, 200, 100). {-50, 10, 100, 40} reaches only to column 50, so 50 columns remain. 550 +
// 500 is clipped at 600, leaving 50 columns.
INSTANTIATE_TEST_SUITE_P(
    Selections, CropToSelectionTest,
    ::testing::Combine(
        ::testing::Values(
            CropCase{"DraggedDownRight", {100, 20, 200, 100}, 100, 20, 200, 100},
            CropCase{"DraggedUpLeft", {300, 120, -200, -100}, 100, 20, 200, 100},
            CropCase{"DraggedUpRight", {100, 120, 200, -100}, 100, 20, 200, 100},
            // only the part on the image counts, not the selection's width from column 0
            CropCase{"StartsLeftOfTheImage", {-50, 10, 100, 40}, 0, 10, 50, 40},
            CropCase{"RunsPastTheRightEdge", {550, 100, 500, 40}, 550, 100, 50, 40}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_Full" : "_Half");
    });

// A zero width or height returns false, adds no undo and leaves the progress flag on, but still
// clears the selection.
TEST(CropToSelectionTest, EmptySelectionChangesNothingButClearsTheSelection) {
    for (const ImageSelection empty :
         {ImageSelection{10, 10, 0, 50}, ImageSelection{10, 10, -40, 0}, ImageSelection{}}) {
        ImageBuffer image = MakeDome(true);
        const auto before = Bytes(image);
        ImageSelection selection = empty;
        EXPECT_FALSE(CropToSelection(image, selection, true));
        EXPECT_EQ(Bytes(image), before);
        EXPECT_EQ(image.Undos(), 0);
        EXPECT_TRUE(image.FireProgressEvent());
        EXPECT_EQ(selection.width, 0);
        EXPECT_EQ(selection.left, 0);
    }
}

TEST(CropToSelectionTest, SelectionOutsideTheImageChangesNothing) {
    ImageBuffer image = MakeDome(false);
    const auto before = Bytes(image);
    // Column 700 lies beyond the 600-pixel width.
    ImageSelection selection{700, 10, 50, 50};
    EXPECT_FALSE(CropToSelection(image, selection, false));
    // Values at the limits of int, where left + width exceeds int's range, must also be refused
    // without changing the image.
    ImageSelection extreme{2147483647, 2147483647, 2147483647, -2147483647 - 1};
    EXPECT_FALSE(CropToSelection(image, extreme, false));
    EXPECT_EQ(Bytes(image), before);
    EXPECT_EQ(image.Undos(), 0);
}

// --- ApplyPosterize ----------------------------------------------------------------------------

TEST(PosterizeTest, ThreeLevelsLeaveAtMostThreeColoursOfTheBlurredImage) {
    ImageBuffer image = MakeDome(true);
    // The expected palette comes from a copy blurred with Blur(100, 7) and sampled by a generator
    // with the same seed 9, so it draws the same points as ApplyPosterize.
    ImageBuffer blurred = testing::Copy(image);
    filters::Blur(blurred, 100, 7, kNoUndo);
    RandomGenerator random(9);
    RandomGenerator sameDraws(9);
    const auto palette = SamplePosterizePalette(blurred, 3, sameDraws);

    EXPECT_EQ(ApplyPosterize(image, 3, random), "Posterize filter applied...");

    EXPECT_LE(testing::DistinctColours(image), 3u);
    // Only the first three entries are drawn; the rest repeat the first.
    const std::set<PackedColour> sampled(palette.begin(), palette.begin() + 3);
    // Checks every seventh pixel in each direction against the sampled colours.
    for (int y = 0; y < image.Height(); y += 7) {
        for (int x = 0; x < image.Width(); x += 7) {
            ASSERT_EQ(sampled.count(image.GetPixel(x, y).Color()), 1u);
        }
    }
    EXPECT_TRUE(image.FireProgressEvent());
}

TEST(PosterizeTest, FewerThanThreeLevelsCountAsThree) {
    ImageBuffer image = MakeDome(false);
    RandomGenerator random(4);
    ApplyPosterize(image, 1, random);
    // The undo text records the requested 1, although three levels are used.
    EXPECT_EQ(image.UndoText(), "posterize.1");
    EXPECT_GE(testing::DistinctColours(image), 2u);  // three draws on a varied image
    EXPECT_LE(testing::DistinctColours(image), 3u);
}

TEST(PosterizeTest, SameSeedGivesTheSameImage) {
    ImageBuffer a = MakeDome(false);
    ImageBuffer b = MakeDome(false);
    RandomGenerator first(77);
    RandomGenerator second(77);
    ApplyPosterize(a, 12, first);
    ApplyPosterize(b, 12, second);
    EXPECT_EQ(Bytes(a), Bytes(b));
}

// For each level, x comes from Next() * 599 and then y from Next() * 299, each rounded; the
// remaining entries up to 256 copy entry 0.
TEST(PosterizePaletteTest, DrawsXThenYAndRepeatsTheFirstColour) {
    const ImageBuffer image = MakeDome(true);
    RandomGenerator random(123);
    RandomGenerator draws(123);
    const auto palette = SamplePosterizePalette(image, 3, random);
    ASSERT_EQ(palette.size(), 256u);
    for (int j = 0; j < 3; ++j) {
        const int x = RoundToInt(draws.Next() * 599.0);
        const int y = RoundToInt(draws.Next() * 299.0);
        EXPECT_EQ(palette[j], image.GetPixel(x, y).Color()) << j;
    }
    for (std::size_t j = 3; j < 256; ++j) {
        ASSERT_EQ(palette[j], palette[0]) << j;
    }
}

// --- ApplyGeometricCorrection ------------------------------------------------------------------

std::vector<int> RowGreens(const ImageBuffer& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.Height(); ++y) {
        rows.push_back(image.GetPixel(x, y).green);
    }
    return rows;
}

class GeometricCorrectionTest : public ::testing::TestWithParam<bool> {};

TEST_P(GeometricCorrectionTest, DarkensThePolesAndKeepsTheHorizon) {
    const bool completeSphere = GetParam();
    const int height = filters::WrapperHeight(completeSphere);
    // A uniform grey makes every change come from the correction alone.
    ImageBuffer image = ImageBuffer::Filled(600, height, 200, 200, 200);
    std::vector<std::pair<int, std::string>> progress;
    image.SetProgressCallback([&](int percent, std::string_view description) {
        progress.emplace_back(percent, std::string(description));
    });

    EXPECT_EQ(ApplyGeometricCorrection(image, completeSphere),
              "Geometric intensity correction applied...");

    const auto rows = RowGreens(image, 300);
    // Opacity 127/255 at the zenith: 200 * 128 / 255 = 100.4.
    EXPECT_EQ(rows[0], 100);
    EXPECT_EQ(rows[1], 100);
    EXPECT_EQ(rows[2], 100);  // darkened once by its own band, not again by the one above
    // The horizon row is 150 on a complete sphere and the last row (149) on a half dome.
    const int horizon = completeSphere ? 150 : 149;
    EXPECT_EQ(rows[horizon], 200);
    if (completeSphere) {
        EXPECT_EQ(rows[299], 100);  // the nadir as dark as the zenith
    }
    // Rows are darkened in bands two rows high, so each pair must match.
    for (int y = 0; y + 1 < height; y += 2) {
        EXPECT_EQ(rows[y], rows[y + 1]) << "bands are two rows high, row " << y;
    }
    // Brightness rises from the zenith to the horizon and falls beyond it, towards the nadir.
    for (int y = 1; y <= horizon; ++y) {
        EXPECT_GE(rows[y], rows[y - 1]) << y;
    }
    for (int y = horizon + 1; y < height; ++y) {
        EXPECT_LE(rows[y], rows[y - 1]) << y;
    }
    // Columns 0 and 599 match column 300, so the correction depends only on the row.
    EXPECT_EQ(RowGreens(image, 0), rows);
    EXPECT_EQ(RowGreens(image, 599), rows);

    // One report per band plus the starting 0: 300 / 2 + 1 = 151, or 150 / 2 + 1 = 76.
    ASSERT_EQ(progress.size(), static_cast<std::size_t>(height / 2 + 1));  // 151 or 76 bands
    EXPECT_EQ(progress.front().first, 0);
    EXPECT_EQ(progress.back().first, 100);
    // The second report is 200 / height rounded: 0.67 and 1.33 both give 1.
    EXPECT_EQ(progress[1].first, RoundToInt(200.0 / height));
    for (const auto& [percent, description] : progress) {
        EXPECT_EQ(description, "Geocorrection");
    }
    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), "geo.correction");
}

INSTANTIATE_TEST_SUITE_P(Domes, GeometricCorrectionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Full" : "Half"; });

TEST(GeometricCorrectionTest, ReportsNoProgressWhileProgressEventsAreOff) {
    ImageBuffer image = ImageBuffer::Filled(600, 150, 50, 50, 50);
    int reports = 0;
    image.SetProgressCallback([&](int, std::string_view) { ++reports; });
    // With the flag off, no progress is reported, but the correction is still applied: 50 * 128 /
    // 255 gives 25 at the zenith.
    image.SetFireProgressEvent(false);
    ApplyGeometricCorrection(image, false);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(image.GetPixel(0, 0).red, 25);
}

}  // namespace
}  // namespace hv
