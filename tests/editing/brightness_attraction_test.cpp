#include "core/editing/brightness_attraction.h"

#include <gtest/gtest.h>

#include "core/solution_ops.h"
#include "imaging/image_buffer.h"
#include "random_solutions.h"
#include "temp_folder.h"

namespace hv {
namespace {

// A grey image whose brightness rises to the right: pixel (x, y) has grey level x / 3.
ImageBuffer RampToTheRight() {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 0, 0, 0);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 600; ++x) {
            const auto level = static_cast<std::uint8_t>(x / 3);
            image.SetPixel(x, y, level, level, level);
        }
    }
    return image;
}

TEST(BrightnessAttractionTest, ClimbsOnePixelPerStepAndStopsOnAMaximum) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 10, 10, 10);
    image.SetPixel(105, 50, 200, 200, 200);  // a bright spot
    image.SetPixel(104, 50, 100, 100, 100);
    image.SetPixel(103, 50, 50, 50, 50);
    struct Case {
        const char* what;
        Sample before;
        long iterations;
        Sample after;
    };
    const Case cases[] = {
        {"one step up the slope", {103, 50, true}, 1, {104, 50, true}},
        {"up to the spot and no further", {103, 50, true}, 5, {105, 50, true}},
        {"on the spot it stays", {105, 50, true}, 3, {105, 50, true}},
        {"the spot is a diagonal neighbour", {106, 51, true}, 1, {105, 50, true}},
        {"on a plateau it stays, fractions and all", {300.4, 200.2, true}, 4, {300.4, 200.2, true}},
        {"a locked sample stays", {104, 50, false}, 3, {104, 50, false}},
        {"no steps: only the clamp", {620.5, 40, true}, 0, {599, 40, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AttractToBrightness({c.before}, true, c.iterations, image), (Solution{c.after}));
    }
    // With onlyUnlocked off, locked samples climb too.
    EXPECT_EQ(AttractToBrightness({{104, 50, false}}, false, 1, image),
              (Solution{{105, 50, false}}));
}

TEST(BrightnessAttractionTest, EarlierNeighboursWinTies) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 10, 10, 10);
    // (x, y - 1) comes before (x + 1, y) in the neighbour order.
    image.SetPixel(200, 99, 90, 90, 90);
    image.SetPixel(201, 100, 90, 90, 90);
    EXPECT_EQ(AttractToBrightness({{200, 100, true}}, true, 1, image), (Solution{{200, 99, true}}));
    // A strictly brighter later neighbour still wins.
    image.SetPixel(199, 100, 91, 91, 91);
    EXPECT_EQ(AttractToBrightness({{200, 100, true}}, true, 1, image),
              (Solution{{199, 100, true}}));
}

TEST(BrightnessAttractionTest, AStepOutsideTheImageIsClampedBack) {
    ImageBuffer image = ImageBuffer::Filled(600, 300, 10, 10, 10);
    image.SetPixel(0, 99, 250, 250, 250);
    // From (0, 100) the first neighbour (-1, 99) reads the bright pixel (0, 99): the sample
    // steps outside, and the clamp brings it back onto the edge.
    std::vector<Solution> steps;
    const Solution moved = AttractToBrightness({{0, 100, true}}, true, 2, image,
                                               [&](const Solution& s) { steps.push_back(s); });
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], (Solution{{0, 99, true}}));
    EXPECT_EQ(moved, (Solution{{0, 99, true}}));
}

TEST(BrightnessAttractionTest, SamplesOnARampMoveRightEveryThirdColumn) {
    const ImageBuffer image = RampToTheRight();
    // Grey level x / 3 is flat within a run of three columns, so a sample moves only from the
    // last column of a run, and then one pixel to the upper right (first strictly brighter).
    EXPECT_EQ(AttractToBrightness({{299, 100, true}}, true, 1, image), (Solution{{300, 99, true}}));
    EXPECT_EQ(AttractToBrightness({{298, 100, true}}, true, 1, image),
              (Solution{{298, 100, true}}));
}

TEST(BrightnessAttractionTest, BrightnessUnderTheSamplesNeverFallsOnARealImage) {
    ImageBuffer image;
    ASSERT_TRUE(
        image.LoadFromFile(hv::testing::TestDataDir() / "envs" / "studio.png", kNoUndo).ok());
    ASSERT_EQ(image.Width(), 600);
    RandomGenerator layout(6);
    Solution solution = testing::MakeCloud({.count = 400, .lockedShare = 0.25}, layout);
    double lum = SampleLumSum(solution, image);
    const Solution start = solution;
    for (int step = 0; step < 30; ++step) {
        solution = AttractToBrightness(solution, true, 1, image);
        const double next = SampleLumSum(solution, image);
        EXPECT_GE(next, lum);
        lum = next;
    }
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (!start[i].unlocked) {
            EXPECT_EQ(solution[i], start[i]);
        }
        EXPECT_GE(solution[i].x, 0);
        EXPECT_LE(solution[i].x, 599);
        EXPECT_GE(solution[i].y, 0);
        EXPECT_LE(solution[i].y, 299);
    }
    EXPECT_GT(lum, SampleLumSum(start, image));
}

TEST(BrightnessAttractionTest, NoSolutionOrNoImageChangesNothing) {
    const Solution one{{-3, 5.5, true}};
    int calls = 0;
    EXPECT_EQ(AttractToBrightness(one, true, 3, ImageBuffer(), [&](const Solution&) { ++calls; }),
              one);
    EXPECT_TRUE(AttractToBrightness({}, true, 3, RampToTheRight()).empty());
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace hv
