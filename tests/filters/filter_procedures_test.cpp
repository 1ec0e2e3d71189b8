/*
 * Runs every high-level filter procedure from a table of cases on a half and a full dome image,
 * checking the notice it returns, the undo caption it records, that it keeps the 600-wide dome
 * size, changes the image and is undone exactly by one Undo. An empty buffer must get no undo
 * level. Further tests pin how ApplyDirectionalBlur builds its two MotionBlur passes, how
 * ApplyMosaic resizes to the dome, how UndoCaption writes numbers, and that extreme arguments keep
 * the size and still record one level.
 */
#include "imaging/filters/filter_procedures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/filters/blur_filters.h"
#include "imaging/filters/undo_caption.h"
#include "test_images.h"

namespace hv {
namespace {

using testing::Bytes;
using testing::MakeDome;

// One procedure under test: apply runs it and returns its notice, caption is the UndoText it must
// leave, and notice the exact string apply must return.
struct ProcedureCase {
    std::string name;
    std::function<std::string(ImageBuffer&, bool completeSphere, RandomGenerator&)> apply;
    std::string caption;
    std::string notice;
};

std::string Crop(ImageBuffer& buffer, bool completeSphere) {
    ImageSelection selection{100, 50, 200, 100};
    // CropToSelection reports only success, so the notice is made here: kCropNotice on success, an
    // empty string otherwise.
    return CropToSelection(buffer, selection, completeSphere) ? std::string(kCropNotice) : "";
}

// Captions carry the arguments as written: Sharpen and UnsharpMask both record "sharpen.N",
// negative and fractional values appear as intensity.-5 and gamma.0.85, and FindTransitions
// records plain "scribble" with no number.
const ProcedureCase kProcedures[] = {
    {"GaussianBlur", [](auto& b, bool, auto&) { return ApplyGaussianBlur(b, 100); }, "blur.100",
     "Gaussian-blur filter applied..."},
    {"DirectionalBlur", [](auto& b, bool, auto&) { return ApplyDirectionalBlur(b, 3, 90); },
     "wind.3", "Wind-filter applied..."},
    {"Sharpen", [](auto& b, bool, auto&) { return ApplySharpen(b, 5); }, "sharpen.5",
     "Sharpen filter applied..."},
    {"UnsharpMask", [](auto& b, bool, auto&) { return ApplyUnsharpMask(b, 7); }, "sharpen.7",
     "Unsharp mask filter applied..."},
    {"Gamma", [](auto& b, bool, auto&) { return ApplyGamma(b, 1.35); }, "gamma.1.35",
     "Gamma channel adjustment applied..."},
    {"GammaBelowOne", [](auto& b, bool, auto&) { return ApplyGamma(b, 0.85); }, "gamma.0.85",
     "Gamma channel adjustment applied..."},
    {"Intensify", [](auto& b, bool, auto&) { return ApplyIntensity(b, 5); }, "intensity.5",
     "Intensity channel adjustment applied..."},
    {"Detensify", [](auto& b, bool, auto&) { return ApplyIntensity(b, -5); }, "intensity.-5",
     "Intensity channel adjustment applied..."},
    {"Stretch", [](auto& b, bool, auto&) { return ApplyHistogramStretch(b, 3); }, "stretch.3",
     "Histogram stretch filter applied..."},
    {"Equalize", [](auto& b, bool, auto&) { return ApplyHistogramEqualize(b); }, "equalize",
     "Histogram equalize filter applied..."},
    {"Mosaic", [](auto& b, bool full, auto&) { return ApplyMosaic(b, 50, full); }, "mosaic.50",
     "Mosaic filter applied..."},
    {"FindTransitions", [](auto& b, bool, auto&) { return ApplyFindTransitions(b, 100, 0); },
     "scribble", "Scribble filter applied..."},
    {"ChannelShift", [](auto& b, bool, auto&) { return ApplyChannelShift(b, 10); }, "shift.10",
     "Channels shifted..."},
    {"Negative", [](auto& b, bool, auto&) { return ApplyNegative(b, 16777215); }, "negative",
     "Negative colour filter applied..."},
    {"Colorize",
     [](auto& b, bool, auto&) {
         // Colorize gets three flags here with only the first set; the extreme-parameter test
         // passes all three set.
         return ApplyColorize(b, 39935, {true, false, false});
     },
     "colorize", "Colorize filter applied..."},
    {"Duotone", [](auto& b, bool, auto&) { return ApplyDuotone(b, 39935); }, "duotone",
     "Duotone filter applied..."},
    {"Posterize", [](auto& b, bool, auto& r) { return ApplyPosterize(b, 10, r); }, "posterize.10",
     "Posterize filter applied..."},
    {"GeometricCorrection",
     [](auto& b, bool full, auto&) { return ApplyGeometricCorrection(b, full); }, "geo.correction",
     "Geometric intensity correction applied..."},
    {"CropToSelection", [](auto& b, bool full, auto&) { return Crop(b, full); }, "crop",
     "Image cropped and resized to fit dome"},
};

// Each case is paired with completeSphere; Combine yields both values for every case.
class FilterProcedureTest : public ::testing::TestWithParam<std::tuple<ProcedureCase, bool>> {};

TEST_P(FilterProcedureTest, RecordsOneUndoLevelKeepsTheDomeSizeAndUndoesExactly) {
    const auto& [procedure, completeSphere] = GetParam();
    // The height every procedure must leave; ApplyMosaic is elsewhere expected to give 300 rows
    // for a full dome and 150 for a half one, matching MakeDome.
    const int height = filters::WrapperHeight(completeSphere);
    ImageBuffer image = MakeDome(completeSphere);
    const auto before = Bytes(image);
    // Fixed seed, used only by Posterize, so its result repeats from run to run.
    RandomGenerator random(42);

    EXPECT_EQ(procedure.apply(image, completeSphere, random), procedure.notice);

    EXPECT_EQ(image.Undos(), 1);
    EXPECT_EQ(image.UndoText(), procedure.caption);
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), height);
    // Without this a filter that did nothing would pass the undo check trivially.
    EXPECT_NE(Bytes(image), before) << "the filter left the image as it was";

    ASSERT_TRUE(image.Undo());
    // Height is checked again because cropping resizes, and Undo must bring back the very same
    // bytes as well.
    EXPECT_EQ(image.Height(), height);
    EXPECT_EQ(Bytes(image), before);
}

TEST_P(FilterProcedureTest, EmptyBufferRecordsNothing) {
    const auto& [procedure, completeSphere] = GetParam();
    ImageBuffer empty;
    RandomGenerator random(1);
    // The return value is ignored; only that the buffer stays empty with no undo level matters.
    procedure.apply(empty, completeSphere, random);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Undos(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllProcedures, FilterProcedureTest,
                         ::testing::Combine(::testing::ValuesIn(kProcedures), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) ? "_FullDome" : "_HalfDome");
                         });

// At exactly 90 degrees ApplyDirectionalBlur must run its first pass, of strength 1.33 x 4 = 5.32,
// at 89 and its second, of -4, at 90; the copy run at 90 both times must differ, showing the swap
// changes the result.
TEST(DirectionalBlurTest, NinetyDegreesUsesEightyNineForTheFirstPass) {
    const ImageBuffer original = testing::MakeNoise(60, 30);
    ImageBuffer applied = testing::Copy(original);
    ImageBuffer expected = testing::Copy(original);
    ImageBuffer bothAtNinety = testing::Copy(original);
    ApplyDirectionalBlur(applied, 4, 90);
    filters::MotionBlur(expected, 1.33 * 4, 4, 89, kNoUndo);
    filters::MotionBlur(expected, -4, 4, 90, kNoUndo);
    filters::MotionBlur(bothAtNinety, 1.33 * 4, 4, 90, kNoUndo);
    filters::MotionBlur(bothAtNinety, -4, 4, 90, kNoUndo);
    EXPECT_EQ(Bytes(applied), Bytes(expected));
    EXPECT_NE(Bytes(applied), Bytes(bothAtNinety));
}

TEST(DirectionalBlurTest, OtherAnglesAreUsedUnchangedInBothPasses) {
    // 89 and 90.5 sit next to 90 but must pass through unchanged: only exactly 90 is swapped.
    for (const double angle : {0.0, 45.0, 89.0, 90.5, 270.0}) {
        const ImageBuffer original = testing::MakeNoise(60, 30);
        ImageBuffer applied = testing::Copy(original);
        ImageBuffer expected = testing::Copy(original);
        ApplyDirectionalBlur(applied, 3, angle);
        filters::MotionBlur(expected, 1.33 * 3, 3, angle, kNoUndo);
        filters::MotionBlur(expected, -3, 3, angle, kNoUndo);
        EXPECT_EQ(Bytes(applied), Bytes(expected)) << angle;
    }
}

TEST(MosaicProcedureTest, BringsAnyImageBackToTheDomeSize) {
    // A 300 x 100 image given completeSphere true comes back 600 x 300 with one undo level.
    ImageBuffer image = testing::MakeNoise(300, 100);
    ApplyMosaic(image, 10, true);
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 300);
    EXPECT_EQ(image.Undos(), 1);
}

struct CaptionCase {
    std::string word;
    double value;
    int decimals;
    std::string expected;
};

class UndoCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(UndoCaptionTest, WritesPlainDecimals) {
    const CaptionCase c = GetParam();
    EXPECT_EQ(filters::UndoCaption(c.word, c.value, c.decimals), c.expected);
}

// Cases fix the number format: at most the given decimals, with trailing zeros and point dropped
// (2.0 gives "gamma.2", 1.5 "gamma.1.5"); 1.0049 gives "1", 1.125 "1.12", and -0.001 "0" with no
// sign.
INSTANTIATE_TEST_SUITE_P(Numbers, UndoCaptionTest,
                         ::testing::Values(CaptionCase{"blur", 100, 0, "blur.100"},
                                           CaptionCase{"intensity", -5, 0, "intensity.-5"},
                                           CaptionCase{"gamma", 1.35, 2, "gamma.1.35"},
                                           CaptionCase{"gamma", 0.85, 2, "gamma.0.85"},
                                           CaptionCase{"gamma", 1.5, 2, "gamma.1.5"},
                                           CaptionCase{"gamma", 2.0, 2, "gamma.2"},
                                           CaptionCase{"gamma", 0.0, 2, "gamma.0"},
                                           CaptionCase{"gamma", 1.125, 2, "gamma.1.12"},
                                           CaptionCase{"gamma", 1.0049, 2, "gamma.1"},
                                           CaptionCase{"gamma", -0.001, 2, "gamma.0"}));

}  // namespace
}  // namespace hv

namespace hv {
namespace {

// Values no dialog offers but a settings file or a caller might pass: nothing may overflow,
// crash or change the image's size, and each use still records one level.
TEST(FilterProcedureTest, ExtremeParametersAreHandled) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Each use runs on its own fresh 40 x 20 noise image and must keep it 40 x 20 with exactly one
    // undo level, whatever the argument: int limits, NaN, infinities, 1e300 or a negative colour.
    const std::vector<std::function<void(ImageBuffer&)>> uses{
        [](auto& b) { ApplyGaussianBlur(b, kMax); },
        [](auto& b) { ApplyGaussianBlur(b, kMin); },
        [](auto& b) { ApplyDirectionalBlur(b, kMax, kNaN); },
        [](auto& b) { ApplyDirectionalBlur(b, kMin, kInf); },
        [](auto& b) { ApplyDirectionalBlur(b, 20, 1e300); },
        [](auto& b) { ApplySharpen(b, kMax); },
        [](auto& b) { ApplyUnsharpMask(b, kMin); },
        [](auto& b) { ApplyGamma(b, kNaN); },
        [](auto& b) { ApplyGamma(b, -kInf); },
        [](auto& b) { ApplyIntensity(b, kMin); },
        [](auto& b) { ApplyIntensity(b, kMax); },
        [](auto& b) { ApplyHistogramStretch(b, kMin); },
        [](auto& b) { ApplyFindTransitions(b, kMin, kMax); },
        [](auto& b) { ApplyChannelShift(b, kMin); },
        [](auto& b) { ApplyNegative(b, kMin); },
        [](auto& b) {
            // All three Colorize flags set, with the largest int as colour.
            ApplyColorize(b, kMax, {true, true, true});
        },
        [](auto& b) { ApplyDuotone(b, -1); },
        [](auto& b) {
            RandomGenerator random(1);
            // A posterize level of 0.
            ApplyPosterize(b, 0, random);
        },
        [](auto& b) { filters::Blur(b, kMax, kMin, "blur"); },
        [](auto& b) { filters::Blur(b, kMin, kMax, "blur"); },
        [](auto& b) { filters::MotionBlur(b, 1e300, kMax, 45, "wind"); },
        [](auto& b) { filters::Sharpen(b, kMin, kMax, "sharpen"); },
    };
    for (std::size_t i = 0; i < uses.size(); ++i) {
        ImageBuffer image = testing::MakeNoise(40, 20);
        uses[i](image);
        EXPECT_EQ(image.Width(), 40) << "use " << i;
        EXPECT_EQ(image.Height(), 20) << "use " << i;
        EXPECT_EQ(image.Undos(), 1) << "use " << i;
    }
    // ApplyMosaic with tile sizes at both int limits on a half dome must still give 150 rows and
    // one level.
    for (const int tile : {kMin, kMax}) {
        ImageBuffer image = MakeDome(false);
        ApplyMosaic(image, tile, false);
        EXPECT_EQ(image.Height(), 150);
        EXPECT_EQ(image.Undos(), 1);
    }
}

}  // namespace
}  // namespace hv
