/*
 * Runs the paint-splatter and mesh-weight samplers on four shipped 600 by 300 environment photos
 * and checks that each sample sits where its sampler's threshold allows. The fixture loads the
 * named map in SetUp and keeps a copy. TearDown compares the image and its undo count with that
 * copy, so every test also proves the sampler left its input untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/random.h"
#include "core/sampling/mesh_weight.h"
#include "core/sampling/paint_splatter.h"
#include "imaging/image_buffer.h"
#include "sampling_fixtures.h"
#include "settings/app_settings.h"
#include "temp_folder.h"

namespace hv {
namespace {

// The samplers on the shipped environment maps, judged by what they promise.
class EnvironmentSampling : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // The file is named after the test parameter, e.g. envs/studio.jpg under the test data
        // directory.
        const auto path = testing::TestDataDir() / "envs" / (std::string(GetParam()) + ".jpg");
        const Status status = image_.LoadFromFile(path, "Import");
        ASSERT_TRUE(status.ok()) << status.message();
        ASSERT_EQ(image_.Width(), 600);
        ASSERT_EQ(image_.Height(), 300);
        before_ = image_;
    }
    void TearDown() override {
        EXPECT_TRUE(testing::SameImage(before_, image_));
        EXPECT_EQ(image_.Undos(), before_.Undos());
    }

    ImageBuffer image_;
    ImageBuffer before_;
};

// Sample positions are truncated to whole pixels before their luminance is looked up.
TEST_P(EnvironmentSampling, PaintSplattersLieOnPixelsBrighterThanTheThreshold) {
    const AppSettings settings;
    RandomGenerator random(2024);
    const SolutionResult result = PaintSplatter({}, settings, image_, random, {});
    ASSERT_TRUE(result.replaced);
    for (const Sample& sample : result.solution) {
        // Splatters only darken, so a pixel bright enough on the splattered copy is on the
        // wrapper image too.
        EXPECT_GT(image_.GetPixel(static_cast<int>(sample.x), static_cast<int>(sample.y)).lum,
                  settings.paintThreshold);
    }
}

TEST_P(EnvironmentSampling, MeshLightsLieInCellsAboveTheThreshold) {
    AppSettings settings;
    settings.meshSize = 25;
    settings.meshThreshold = 100;
    RandomGenerator random(2024);
    const SolutionResult result = MeshWeight({}, settings, image_, random, {});
    // Skips rather than passing vacuously when a map has no 25-pixel cell above the threshold.
    if (!result.replaced) {
        GTEST_SKIP() << "no cell above the threshold";
    }
    const auto weightOfCell = [&](double x, double y) {
        // A light drawn at a cell's far edge lands on the next cell's first pixel.
        const double left = std::floor(x / 25) * 25;
        const double top = std::floor(y / 25) * 25;
        return MeshCellWeight(image_, {left, top}, {left + 25, top + 25});
    };
    // The max over four cells covers far-edge landings. For example, a light at x = 50 drawn from
    // cell 25..50 is judged through x - 1 by its own cell, not only by cell 50..75.
    for (const Sample& light : result.solution) {
        const int weight =
            std::max({weightOfCell(light.x, light.y), weightOfCell(light.x - 1, light.y),
                      weightOfCell(light.x, light.y - 1), weightOfCell(light.x - 1, light.y - 1)});
        EXPECT_GT(weight, 100) << light.x << ", " << light.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Envs, EnvironmentSampling,
                         ::testing::Values("courtyard", "interior", "studio", "sunset"));

}  // namespace
}  // namespace hv
