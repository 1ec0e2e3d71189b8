/*
 * Checks that the sampling and reduction operations refuse settings and images they cannot work
 * with. Each case wraps one call in a lambda, so a single parameterised test can run it on the
 * same two-sample solution with a generator seeded with 9. The test then checks that nothing was
 * replaced and the solution came back as given. It also checks that the message names the cause
 * and that the generator's next draw matches a fresh one, so no draw was used.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/random.h"
#include "core/sampling/grid_fill.h"
#include "core/sampling/mesh_weight.h"
#include "core/sampling/paint_splatter.h"
#include "core/sampling/reductions.h"
#include "imaging/image_buffer.h"
#include "sampling_fixtures.h"
#include "settings/app_settings.h"

namespace hv {
namespace {

using testing::GreyImage;

// Settings and images that only an edited settings file or a missing image can produce. Each
// call must be refused: the solution stays, the message says why, and no random number is used.
struct GuardCase {
    const char* name;
    // Takes the generator even for operations that use none, so every case fits one signature; for
    // those cases the draw check holds trivially.
    std::function<SolutionResult(const Solution&, RandomGenerator&)> run;
    // Compared for equality with the refused call's message.
    const char* message;
};

// Default settings with one field changed, so each case differs from the defaults only in the
// guarded value.
AppSettings With(const std::function<void(AppSettings&)>& change) {
    AppSettings settings;
    change(settings);
    return settings;
}

// A white 600 by 300 image, built once and shared by all cases, so cases about a setting are not
// stopped by the missing-image guard instead.
const ImageBuffer& White() {
    static const ImageBuffer image = GreyImage(600, 300, 255);
    return image;
}

class Guards : public ::testing::TestWithParam<GuardCase> {};

TEST_P(Guards, RefuseAndLeaveTheSolution) {
    // One locked and one unlocked sample, so a refused call must return both exactly as they were.
    const Solution current{{10, 20, false}, {30, 40, true}};
    RandomGenerator random(9);
    const SolutionResult result = GetParam().run(current, random);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(result.solution, current);
    EXPECT_EQ(result.message, GetParam().message);
    // Equal draws mean the refused call consumed no random numbers.
    EXPECT_EQ(random.Next(), RandomGenerator(9).Next());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, Guards,
    ::testing::Values(
        GuardCase{"GridFillStepZero",
                  [](const Solution& s, RandomGenerator&) {
                      // A grid step of zero must be refused with a white image present.
                      return GridFill(s, With([](AppSettings& a) { a.gridSize = 0; }), White());
                  },
                  kZeroGridStepMessage},
        GuardCase{"GridFillNoImage",
                  [](const Solution& s, RandomGenerator&) {
                      // A default-constructed ImageBuffer stands for the missing image in every
                      // no-image case.
                      return GridFill(s, AppSettings{}, ImageBuffer());
                  },
                  kNoImageMessage},
        GuardCase{"PaintSplatterGoalZero",
                  [](const Solution& s, RandomGenerator& r) {
                      return PaintSplatter(s, With([](AppSettings& a) { a.solutionCount = 0; }),
                                           White(), r, {});
                  },
                  kGoalCountBelowOneMessage},
        GuardCase{"PaintSplatterGoalNegative",
                  [](const Solution& s, RandomGenerator& r) {
                      // Negative goal counts get the same message as zero.
                      return PaintSplatter(s, With([](AppSettings& a) { a.solutionCount = -5; }),
                                           White(), r, {});
                  },
                  kGoalCountBelowOneMessage},
        GuardCase{"PaintSplatterNoImage",
                  [](const Solution& s, RandomGenerator& r) {
                      return PaintSplatter(s, AppSettings{}, ImageBuffer(), r, {});
                  },
                  kNoImageMessage},
        GuardCase{"MeshWeightSizeZero",
                  [](const Solution& s, RandomGenerator& r) {
                      // A zero mesh size must be refused before any cell is weighed or any number
                      // drawn.
                      return MeshWeight(s, With([](AppSettings& a) { a.meshSize = 0; }), White(), r,
                                        {});
                  },
                  kZeroMeshSizeMessage},
        GuardCase{"MeshWeightNoImage",
                  [](const Solution& s, RandomGenerator& r) {
                      return MeshWeight(s, AppSettings{}, ImageBuffer(), r, {});
                  },
                  kNoImageMessage},
        GuardCase{"RandomGapTargetZero",
                  [](const Solution& s, RandomGenerator& r) { return RandomGapReduction(s, 0, r); },
                  kTargetBelowOneMessage},
        GuardCase{
            "RandomGapTargetNegative",
            [](const Solution& s, RandomGenerator& r) { return RandomGapReduction(s, -3, r); },
            kTargetBelowOneMessage},
        GuardCase{"TopDownNoImage",
                  [](const Solution& s, RandomGenerator&) {
                      // TopDownReduction takes no generator and is checked only for the missing
                      // image.
                      return TopDownReduction(s, AppSettings{}, ImageBuffer());
                  },
                  kNoImageMessage},
        GuardCase{"DuplicateGridStepZero",
                  [](const Solution& s, RandomGenerator&) {
                      // DuplicateGridReduction is guarded on the same grid step setting as
                      // GridFill and gives the same message.
                      return DuplicateGridReduction(s, With([](AppSettings& a) { a.gridSize = 0; }),
                                                    White(), {});
                  },
                  kZeroGridStepMessage},
        GuardCase{"DuplicateGridNoImage",
                  [](const Solution& s, RandomGenerator&) {
                      return DuplicateGridReduction(s, AppSettings{}, ImageBuffer(), {});
                  },
                  kNoImageMessage}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

}  // namespace
}  // namespace hv
