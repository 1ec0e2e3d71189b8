/*
 * Tests three ways of thinning a solution of samples: a seeded random pick, a brightness filter
 * over an image, and a snap to a grid that drops duplicates. Each call returns a SolutionResult
 * whose replaced flag says whether a new solution came out. Each expectation is built on its own
 * terms rather than read back from the code under test. It either replays the same seed, sorts
 * both sides with ByPosition when only the order is free, or rebuilds the result with a slow
 * pairwise reference. Numbered and ByPosition make and order samples here, while GreyImage and
 * StatusRecorder come from the sampling fixtures.
 */
#include "core/sampling/reductions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/random.h"
#include "base/rounding.h"
#include "core/math_routines.h"
#include "imaging/image_buffer.h"
#include "sampling_fixtures.h"
#include "settings/app_settings.h"

namespace hv {
namespace {

using testing::GreyImage;
using testing::StatusRecorder;

// Sample i sits at x = i + 0.25 and y = 2i, so rounding returns x to i and leaves y whole. Every
// third sample, starting at 0, is locked. For example, a count of 4 gives (0.25, 0, false), (1.25,
// 2, true), (2.25, 4, true) and (3.25, 6, false).
Solution Numbered(int count) {
    Solution solution;
    for (int i = 0; i < count; ++i) {
        solution.push_back({i + 0.25, 2.0 * i, i % 3 != 0});
    }
    return solution;
}

// Orders samples strictly by x, then y, then flag, so two solutions with the same samples in any
// order sort to equal vectors.
bool ByPosition(const Sample& a, const Sample& b) {
    return std::tie(a.x, a.y, a.unlocked) < std::tie(b.x, b.y, b.unlocked);
}

// --- random gap -------------------------------------------------------------------------------

TEST(RandomGapReductionTest, KeepsTheDrawnSamplesInTheOrderOfDrawing) {
    const Solution current = Numbered(5);
    RandomGenerator random(11);
    const SolutionResult result = RandomGapReduction(current, 3, random);
    ASSERT_TRUE(result.replaced);

    // A second generator with the same seed replays the draws the reduction must have made. It
    // redraws any index already taken and keeps x rounded. y needs no rounding because Numbered
    // makes it whole.
    RandomGenerator replica(11);
    std::vector<bool> taken(5, false);
    Solution expected;
    for (int i = 0; i < 3; ++i) {
        std::size_t index = 0;
        do {
            // The factor 4 is the last index of the five samples, so each draw lands on an index
            // from 0 to 4.
            index = static_cast<std::size_t>(RoundHalfEven(replica.Next() * 4.0));
        } while (taken[index]);
        taken[index] = true;
        const Sample& sample = current[index];
        expected.push_back({RoundHalfEven(sample.x), sample.y, sample.unlocked});
    }
    EXPECT_EQ(result.solution, expected);
}

TEST(RandomGapReductionTest, TargetEqualToTheCountShufflesEverySampleWithItsFlag) {
    Solution current = Numbered(100);
    current[0] = {10.5, 11.5, false};  // rounds to (10, 12)
    RandomGenerator random(4);
    // With the target equal to the count every sample is kept, so only the order may change;
    // sorting both sides compares them as a multiset.
    const SolutionResult result = RandomGapReduction(current, 100, random);
    ASSERT_TRUE(result.replaced);

    Solution expected;
    for (const Sample& sample : current) {
        expected.push_back({RoundHalfEven(sample.x), RoundHalfEven(sample.y), sample.unlocked});
    }
    EXPECT_NE(result.solution, expected);  // shuffled
    Solution sorted = result.solution;
    std::sort(sorted.begin(), sorted.end(), ByPosition);
    std::sort(expected.begin(), expected.end(), ByPosition);
    EXPECT_EQ(sorted, expected);
}

TEST(RandomGapReductionTest, SameSeedKeepsTheSameSamples) {
    RandomGenerator first(21);
    RandomGenerator second(21);
    const Solution current = Numbered(300);
    EXPECT_EQ(RandomGapReduction(current, 80, first).solution,
              RandomGapReduction(current, 80, second).solution);
}

TEST(RandomGapReductionTest, FewerSamplesThanTheTargetChangeNothingAndDrawNothing) {
    const Solution current = Numbered(79);
    RandomGenerator random(8);
    const SolutionResult result = RandomGapReduction(current, 80, random);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.solution, current);
    // The next draw matches the first draw of a fresh seed-8 generator, which shows that a
    // solution shorter than the target consumes no random numbers.
    EXPECT_EQ(random.Next(), RandomGenerator(8).Next());
    // An empty solution is also below any positive target and stays unreplaced.
    EXPECT_FALSE(RandomGapReduction({}, 1, random).replaced);
}

TEST(RandomGapReductionTest, AnUnclampedSampleOnColumnMinusOneIsKeptLikeAnyOther) {
    // Marking taken samples by x = -1 would never finish here.
    const Solution current{{-1, 5, true}, {3, 4, false}, {-0.6, 8, true}};
    RandomGenerator random(2);
    const SolutionResult result = RandomGapReduction(current, 3, random);
    ASSERT_TRUE(result.replaced);
    Solution sorted = result.solution;
    std::sort(sorted.begin(), sorted.end(), ByPosition);
    // -0.6 rounds to -1, so two kept samples share column -1; this reduction rounds but does not
    // clamp coordinates.
    EXPECT_EQ(sorted, (Solution{{-1, 5, true}, {-1, 8, true}, {3, 4, false}}));
}

// --- top down ---------------------------------------------------------------------------------

TEST(TopDownReductionTest, KeepsSamplesStrictlyBrighterThanTheThresholdInOrder) {
    // A black 600 by 300 image; only the pixels set below can pass the threshold.
    ImageBuffer image = GreyImage(600, 300, 0);
    image.SetPixel(10, 10, 200, 200, 200);
    image.SetPixel(599, 299, 131, 131, 131);
    image.SetPixel(30, 30, 130, 130, 130);  // equal to the threshold: dropped
    const Solution current{
        {10.4, 9.6, false}, {20, 20, true}, {700, 400, true}, {30, 30, true}, {10, 10, true}};
    AppSettings settings;  // threshold 130

    // Tracing the input, (10.4, 9.6) rounds to the bright (10, 10) and is kept as rounded, while
    // (20, 20) is black and dropped. (700, 400) lies past the image and comes out as (599, 299),
    // whose 131 beats 130. (30, 30) only equals the threshold, and the last (10, 10) is kept with
    // its own flag.
    const SolutionResult result = TopDownReduction(current, settings, image);
    ASSERT_TRUE(result.replaced);
    EXPECT_EQ(result.solution, (Solution{{10, 10, false}, {599, 299, true}, {10, 10, true}}));
}

TEST(TopDownReductionTest, NothingBrightEnoughLeavesTheSolution) {
    // The one bright pixel is exactly at the threshold of 254, and passing needs a value strictly
    // above it, so nothing passes.
    ImageBuffer image = GreyImage(600, 300, 100);
    image.SetPixel(50, 50, 254, 254, 254);
    AppSettings settings;
    settings.lumThreshold = 254;
    const Solution current{{50, 50, true}, {0, 0, false}};
    const SolutionResult result = TopDownReduction(current, settings, image);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.solution, current);
    EXPECT_FALSE(TopDownReduction({}, settings, image).replaced);
}

// --- duplicate grid ---------------------------------------------------------------------------

struct ProjectionCase {
    // Used as the suffix of the generated test name, so each must be unique and a valid
    // identifier.
    const char* name;
    // Written into gridSize; the border goes into gridBorder. Both are cast to a byte.
    int step;
    int border;
    Sample from;
    Sample to;
};

class DuplicateGridProjection : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(DuplicateGridProjection, SnapsDownToTheGridAndClampsIntoTheBorder) {
    const ProjectionCase& c = GetParam();
    AppSettings settings;
    settings.gridSize = static_cast<std::uint8_t>(c.step);
    settings.gridBorder = static_cast<std::uint8_t>(c.border);
    // One sample and empty callbacks, so the projection alone decides the output.
    const SolutionResult result =
        DuplicateGridReduction({c.from}, settings, GreyImage(600, 300, 0), {});
    ASSERT_TRUE(result.replaced);
    EXPECT_EQ(result.solution, Solution{c.to});
}

// With step 40 and border 20 on 600 by 300, the bounds run from 20 to 580 and from 20 to 280. Thus
// 45 and 79 snap down to 40, while 10 snaps to 0 and is raised to 20. 599 and 299 give 560 and
// 280, and 79.5 and 119.5 round half to even to 80 and 120 before snapping. With step 1 and border
// 10, 595 stops at 600 - 10 = 590. A NaN x comes out at the lower bound.
INSTANTIATE_TEST_SUITE_P(
    Projections, DuplicateGridProjection,
    ::testing::Values(ProjectionCase{"RaisedToTheBorder", 40, 20, {10, 10, true}, {20, 20, true}},
                      ProjectionCase{"SnappedDown", 40, 20, {45, 79, false}, {40, 40, false}},
                      ProjectionCase{"LastPixel", 40, 20, {599, 299, true}, {560, 280, true}},
                      ProjectionCase{"RoundedFirst", 40, 20, {79.5, 119.5, true}, {80, 120, true}},
                      ProjectionCase{"NoBorder", 40, 0, {39, 39, true}, {0, 0, true}},
                      // The upper bound is W - B, not W - 1 - B.
                      ProjectionCase{"UpperBound", 1, 10, {595, 295, true}, {590, 290, true}},
                      ProjectionCase{"Negative", 40, 0, {-45, -5, true}, {0, 0, true}},
                      ProjectionCase{"Huge", 40, 20, {1e300, -1e300, true}, {580, 20, true}},
                      ProjectionCase{
                          "NotANumber", 40, 20, {std::nan(""), 50, true}, {20, 40, true}}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return info.param.name; });

TEST(DuplicateGridReductionTest, TheLastOfEqualSamplesSurvivesWithItsOwnFlag) {
    // Default settings project these samples to (40, 40), (20, 20), (40, 40) and (560, 280). The
    // two at (40, 40) collide, and the later one, flagged true, survives. It stays at its own
    // place in the order, after (20, 20).
    const Solution current{{41, 41, false}, {10, 10, true}, {79, 50, true}, {599, 299, false}};
    const SolutionResult result =
        DuplicateGridReduction(current, AppSettings{}, GreyImage(600, 300, 0), {});
    ASSERT_TRUE(result.replaced);
    EXPECT_EQ(result.solution, (Solution{{20, 20, true}, {40, 40, true}, {560, 280, false}}));

    // Reversing the pair makes the locked sample the later one, so its false flag survives
    // instead.
    const Solution reversed{{79, 50, true}, {41, 41, false}};
    EXPECT_EQ(DuplicateGridReduction(reversed, AppSettings{}, GreyImage(600, 300, 0), {}).solution,
              (Solution{{40, 40, false}}));
}

TEST(DuplicateGridReductionTest, AgreesWithPairwiseThinningOnRandomSolutions) {
    struct Setting {
        int step;
        int border;
        int height;
    };
    // The last setting's border lies beyond the half height: every row lands on H - B < 0.
    for (const Setting s : {Setting{40, 20, 300}, Setting{7, 3, 300}, Setting{2, 200, 150}}) {
        AppSettings settings;
        settings.gridSize = static_cast<std::uint8_t>(s.step);
        settings.gridBorder = static_cast<std::uint8_t>(s.border);
        // Samples spread from -50 to 650 across and from -50 to 350 down, so some fall outside the
        // image on every side.
        RandomGenerator random(static_cast<std::uint32_t>(s.step));
        Solution current(2000);
        for (Sample& sample : current) {
            sample = {random.Next() * 700.0 - 50.0, random.Next() * 400.0 - 50.0,
                      random.Next() < 0.5f};
        }
        const SolutionResult result =
            DuplicateGridReduction(current, settings, GreyImage(600, s.height, 0), {});

        // Project one by one, then keep i unless a later sample shares its point.
        const auto project = [&](double v, int extent) {
            // The reference projection snaps v to a multiple of the step, clamps it to the border
            // band, and rounds the result.
            const auto snapped = static_cast<double>(WholeDivide(v, s.step) * s.step);
            return RoundHalfEven(Region(snapped, s.border, extent - s.border));
        };
        Solution projected;
        for (const Sample& sample : current) {
            // Coordinates are rounded before projecting, matching the RoundedFirst case.
            projected.push_back({project(RoundHalfEven(sample.x), 600),
                                 project(RoundHalfEven(sample.y), s.height), sample.unlocked});
        }
        Solution expected;
        // This is the slow reference. It keeps sample i unless some later sample lands on the same
        // x and y. Flags play no part in the match, so survivors keep the order of their last
        // occurrence.
        for (std::size_t i = 0; i < projected.size(); ++i) {
            bool later = false;
            for (std::size_t j = i + 1; j < projected.size() && !later; ++j) {
                later = projected[j].x == projected[i].x && projected[j].y == projected[i].y;
            }
            if (!later) {
                expected.push_back(projected[i]);
            }
        }
        EXPECT_EQ(result.solution, expected) << "step " << s.step << ", border " << s.border;
    }
}

// Three samples give 100·k/3 rounded for k = 1 to 3, which is 33, 67 and 100. With 250 samples the
// test checks only that the percents never fall and end at 100.
TEST(DuplicateGridReductionTest, ReportsProjectionProgressUpToOneHundredPercent) {
    for (const int count : {3, 250}) {
        StatusRecorder recorder;
        const SolutionResult result = DuplicateGridReduction(
            Numbered(count), AppSettings{}, GreyImage(600, 300, 0), recorder.Callbacks());
        ASSERT_TRUE(result.replaced);
        ASSERT_FALSE(recorder.lines.empty());
        EXPECT_EQ(recorder.lines.front().message, "Projecting samples to grid...");
        // Only status lines whose detail is "projection" count as progress.
        const std::vector<int> percents = recorder.Progress("projection");
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100) << count << " samples";
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        if (count == 3) {
            EXPECT_EQ(percents, (std::vector<int>{33, 67, 100}));
        }
    }
}

// An empty solution yields no replacement and stays empty.
TEST(DuplicateGridReductionTest, NoSolutionStaysNoSolution) {
    const SolutionResult result =
        DuplicateGridReduction({}, AppSettings{}, GreyImage(600, 300, 0), {});
    EXPECT_FALSE(result.replaced);
    EXPECT_TRUE(result.solution.empty());
}

}  // namespace
}  // namespace hv
