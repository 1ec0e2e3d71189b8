// The long operations behind the window's progress box tell a rising percent that ends at 100,
// with real steps in between: loading an image (decoding, fitting, reading the radiance),
// resizing it and the long filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/dome_image_load.h"
#include "imaging/filters/blur_filters.h"
#include "imaging/filters/filter_procedures.h"
#include "imaging/image_buffer.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;
using testing::TestDataDir;

/// A picture whose colours change across it, so that resizing and filters have work to do.
ImageBuffer Gradient(int width, int height) {
    ImageBuffer image;
    // Undo levels are set to 0 and Assign gets kNoUndo, so building the picture records no undo
    // step.
    image.SetUndoLevels(0);
    // Four bytes per pixel in RGBA order. The width is widened to size_t before multiplying, so
    // the byte count is not computed in int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Red rises with x and green with y, from 0 to just under 255: at width 600, x 300
            // gives 300*255/600 = 127. Blue is (x+y) mod 256, which wraps, and alpha is always
            // opaque.
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x + y) % 256);
            p[3] = 255;
        }
    }
    image.Assign(width, height, std::move(rgba), kNoUndo);
    return image;
}

/// Runs the operation with a percent callback; true when it succeeded.
using Operation =
    std::function<bool(const TempFolder& folder, const std::function<void(int)>& progress)>;

/// An image operation reporting through the buffer's own progress callback.
Operation OnBuffer(int width, int height, std::function<bool(ImageBuffer&)> change) {
    // Captures width, height and change by copy, so the Operation outlives its arguments; each run
    // builds a fresh gradient.
    return [=](const TempFolder&, const std::function<void(int)>& progress) {
        ImageBuffer image = Gradient(width, height);
        // Passes on only the percent and drops the detail text.
        image.SetProgressCallback([&](int percent, std::string_view) { progress(percent); });
        return change(image);
    };
}

Operation LoadPng(bool completeSphere) {
    // Saves a 1600x800 gradient as a PNG into the run's folder and then loads it; a failed save
    // fails the case just as a failed load does.
    return [=](const TempFolder& folder, const std::function<void(int)>& progress) {
        const fs::path file = folder / "large.png";
        if (!Gradient(1600, 800).SaveToFile(file, ImageFileType::Png).ok()) {
            return false;
        }
        return LoadDomeImage(file, completeSphere, progress).status.ok();
    };
}

// One parameter of the suite: a name for the test suffix, the operation and its minimum step
// count.
struct ProgressCase {
    const char* name;
    Operation run;
    int fewestSteps;  // distinct percents strictly between 0 and 100
};

class ProgressReportTest : public ::testing::TestWithParam<ProgressCase> {};

// A valid sequence never falls, starts at 0 or above, ends exactly at 100, and has at least
// fewestSteps distinct percents strictly in between.
TEST_P(ProgressReportTest, RisesToHundredInSteps) {
    const ProgressCase& c = GetParam();
    TempFolder folder;
    std::vector<int> heard;
    ASSERT_TRUE(c.run(folder, [&](int percent) { heard.push_back(percent); }));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 100);
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_GE(heard.front(), 0);
    std::vector<int> between;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(between),
                 [](int percent) { return percent > 0 && percent < 100; });
    // When heard is sorted, as checked above, std::unique removes every duplicate, not just
    // neighbouring ones.
    between.erase(std::unique(between.begin(), between.end()), between.end());
    EXPECT_GE(static_cast<int>(between.size()), c.fewestSteps);
}

// The PNG and whole EXR loads need 20 steps, the banded EXR load 5, and the resize and the three
// filters 50.
INSTANTIATE_TEST_SUITE_P(
    Operations, ProgressReportTest,
    ::testing::Values(
        ProgressCase{"LoadPngFullDome", LoadPng(true), 20},
        ProgressCase{"LoadPngHalfDome", LoadPng(false), 20},
        ProgressCase{"LoadExr",
                     [](const TempFolder&, const std::function<void(int)>& progress) {
                         // Reads the EXR test data in place, so the folder argument is unused.
                         return LoadDomeImage(TestDataDir() / "envs" / "studio.exr", true, progress)
                             .status.ok();
                     },
                     20},
        ProgressCase{"LoadExrInBands",
                     [](const TempFolder&, const std::function<void(int)>& progress) {
                         return LoadDomeImageInBands(TestDataDir() / "envs" / "studio.exr", false,
                                                     progress)
                             .status.ok();
                     },
                     5},
        ProgressCase{
            "Resize",
            OnBuffer(1200, 900,
                     [](ImageBuffer& image) {
                         // Catmull-Rom downsizing from 1200x900 to 600x300, without an undo step.
                         return image.Resize(600, 300, ResizeMethod::CatmullRom, kNoUndo).ok();
                     }),
            50},
        ProgressCase{"MotionBlur",
                     OnBuffer(600, 300,
                              [](ImageBuffer& image) {
                                  return filters::MotionBlur(image, 40.0, 200, 30.0, kNoUndo);
                              }),
                     50},
        // Two blurs in one filter: one percent for both.
        ProgressCase{"WindFilter",
                     OnBuffer(600, 300,
                              [](ImageBuffer& image) {
                                  // Success is taken as a non-empty return value, as for the
                                  // geometric correction below.
                                  return !ApplyDirectionalBlur(image, 100, 45.0).empty();
                              }),
                     50},
        ProgressCase{"GeometricCorrection",
                     OnBuffer(600, 300,
                              [](ImageBuffer& image) {
                                  return !ApplyGeometricCorrection(image, true).empty();
                              }),
                     50}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a callback a load still works (the batch command and start-up pass none).
TEST(ProgressReportTest, LoadWithoutCallbackWorks) {
    TempFolder folder;
    const fs::path file = folder / "plain.png";
    ASSERT_TRUE(Gradient(64, 32).SaveToFile(file, ImageFileType::Png).ok());
    // LoadDomeImage without its progress argument; the 64x32 PNG comes back as 600x300.
    const DomeImageLoad loaded = LoadDomeImage(file, true);
    ASSERT_TRUE(loaded.status.ok());
    EXPECT_EQ(loaded.image.Width(), 600);
    EXPECT_EQ(loaded.image.Height(), 300);
}

}  // namespace
}  // namespace hv
