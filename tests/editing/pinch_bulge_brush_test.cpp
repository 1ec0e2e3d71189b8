/*
 * Checks the pinch and bulge brush. Each sample whose rounded position lies strictly within the
 * radius of the brush centre moves by the strength along the line from the centre: away from it
 * for a positive strength, toward it for a negative one. Each axis is capped by the step limit,
 * and the result is clamped to the image. The tests also cover locking, repeated iterations with a
 * per-step callback, and the viewport brushes built from the app settings.
 */
#include "core/editing/pinch_bulge_brush.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Fields in order are radius, step limit, strength, iterations and onlyUnlocked, here with one
// iteration acting only on unlocked samples.
BrushSettings Brush(int radius, double strength, int maxStep = kBrushMaxStep) {
    return {radius, maxStep, strength, 1, true};
}

// Worked cases, all around centre (300, 150). The diagonal sample is off by (6, 8), 10 px away, so
// strength 5 moves it by (3, 4). A sample 3 px right under strength -5 goes 5 px left to 298, past
// the centre. A sample exactly 50 px away is out of reach. The sample at 320.4 is measured as 320
// but moves from 320.4.
TEST(PinchBulgeBrushTest, MovesSamplesWithinReachAlongTheLineThroughTheCentre) {
    struct Case {
        const char* what;
        Sample before;
        BrushSettings brush;
        Sample after;
    };
    // Brush centre (300, 150) throughout.
    const Case cases[] = {
        {"bulge 20 px right", {320, 150, true}, Brush(50, 5), {325, 150, true}},
        {"bulge 60 px away", {360, 150, true}, Brush(50, 5), {360, 150, true}},
        {"bulge exactly at the radius", {300, 200, true}, Brush(50, 5), {300, 200, true}},
        {"bulge on a diagonal", {306, 158, true}, Brush(50, 5), {309, 162, true}},
        {"pinch overshoots the centre", {303, 150, true}, Brush(50, -5), {298, 150, true}},
        {"a sample on the centre stays", {300.4, 149.6, true}, Brush(50, 5), {300.4, 149.6, true}},
        {"the rounded position decides, the exact one moves",
         {320.4, 150, true},
         Brush(50, 5),
         {325.4, 150, true}},
        {"the step limit caps each axis", {320, 150, true}, Brush(50, 50, 30), {350, 150, true}},
        {"a step limit of 0 holds everything", {320, 150, true}, Brush(50, 5, 0), {320, 150, true}},
        {"a negative step limit holds everything too",
         {320, 150, true},
         Brush(50, 5, -3),
         {320, 150, true}},
        {"radius 0 reaches nothing", {301, 150, true}, Brush(0, 5), {301, 150, true}},
        {"locked samples stay", {320, 150, false}, Brush(50, 5), {320, 150, false}},
        {"unless only unlocked is off",
         {320, 150, false},
         {50, 30, 5, 1, false},
         {325, 150, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One sample per case, so only the brush can move it; true selects the full dome.
        const Solution moved = PinchBulgeBrush({c.before}, 300, 150, c.brush, true);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_DOUBLE_EQ(moved[0].x, c.after.x);
        EXPECT_DOUBLE_EQ(moved[0].y, c.after.y);
        EXPECT_EQ(moved[0].unlocked, c.after.unlocked);
    }
}

// Each checked sample sits 7 px from the centre on the edge side, so strength 20 would carry it 13
// px past the edge and the clamp stops it on the last column or row; the dome flag decides that
// row.
TEST(PinchBulgeBrushTest, ImageEdgesAreWallsWithoutWrap) {
    const Solution solution{{597, 10, true}, {2, 10, true}, {100, 147, true}, {100, 297, true}};
    const BrushSettings strong = Brush(50, 20);
    // Near the right edge: pushed right, stopped at 599, not wrapped to the left.
    EXPECT_EQ(PinchBulgeBrush(solution, 590, 10, strong, true)[0].x, 599);
    EXPECT_EQ(PinchBulgeBrush(solution, 9, 10, strong, true)[1].x, 0);
    // The bottom row is 149 in a half dome and 299 in a full one.
    EXPECT_EQ(PinchBulgeBrush(solution, 100, 140, strong, false)[2].y, 149);
    EXPECT_EQ(PinchBulgeBrush(solution, 100, 290, strong, true)[3].y, 299);
}

// Each iteration adds 5 px, so 310 becomes 315, 320 and 325, while the locked far sample stays;
// the callback sees the final solution last, never runs for an empty solution, and zero iterations
// return the input.
TEST(PinchBulgeBrushTest, RepeatsForEachIterationAndReportsEveryStep) {
    int steps = 0;
    Solution last;
    const Solution moved = PinchBulgeBrush({{310, 150, true}, {100, 100, false}}, 300, 150,
                                           {50, 30, 5, 3, true}, true, [&](const Solution& s) {
                                               ++steps;
                                               last = s;
                                           });
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(moved, last);
    EXPECT_EQ(moved, (Solution{{325, 150, true}, {100, 100, false}}));

    steps = 0;
    EXPECT_TRUE(PinchBulgeBrush({}, 300, 150, Brush(50, 5), true, [&](const Solution&) {
                    ++steps;
                }).empty());
    EXPECT_EQ(steps, 0);
    const Solution one{{310, 150, true}};
    EXPECT_EQ(PinchBulgeBrush(one, 300, 150, {50, 30, 5, 0, true}, true), one);
}

// The pinch strength is the setting negated, 4 becoming -4; the bulge also gets step limit 30, one
// iteration and onlyUnlocked.
TEST(PinchBulgeBrushTest, ViewportBrushesComeFromTheSettings) {
    AppSettings settings;
    settings.bulgeRadius = 80;
    settings.bulgeStrength = 7;
    settings.pinchRadius = 30;
    settings.pinchStrength = 4;
    const BrushSettings bulge = BulgeBrush(settings);
    EXPECT_EQ(bulge.radius, 80);
    EXPECT_EQ(bulge.maxStep, 30);
    EXPECT_EQ(bulge.strength, 7);
    EXPECT_EQ(bulge.iterations, 1);
    EXPECT_TRUE(bulge.onlyUnlocked);
    const BrushSettings pinch = PinchBrush(settings);
    EXPECT_EQ(pinch.radius, 30);
    EXPECT_EQ(pinch.strength, -4);
    EXPECT_TRUE(pinch.onlyUnlocked);
}

}  // namespace
}  // namespace hv
