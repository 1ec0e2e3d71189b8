/*
 * Exercises the low-level drawing calls on tiny pictures, checking them pixel by pixel or against
 * text drawings made with AsText. FillBlock takes y as the bottom row of the block and mixes its
 * colour with what is underneath by a transparency percentage. DrawLine leaves out its end point
 * and, when its last flag is set, inverts pixels instead of painting them, so drawing a line twice
 * undoes it. Inversion maps each channel v to 255 - v, e.g. (10, 200, 30) becomes (245, 55, 225).
 * DrawBox, DrawBar3D, DrawText and LineStyleFromCode are checked against drawings and colours
 * worked out by hand.
 */
#include "display/render_primitives.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <climits>
#include <vector>

#include "colour/mix_colours.h"
#include "display/display_palette.h"
#include "display_test_support.h"

namespace hv {
namespace {

using testing::At;
using testing::FilledPicture;
using testing::Rgb24;

// Opaque white; because At drops alpha, comparisons use Rgb24(255, 255, 255).
constexpr QRgb kPaper = 0xFFFFFFFFu;
constexpr PackedColour kRed = DisplayColour(255, 0, 0);

TEST(FillBlockTest, CoversColumnsXToXPlusWAndTheHRowsEndingAtY) {
    QImage picture = FilledPicture(10, 10, kPaper);
    // x 2, y 6, w 3, h 4 covers columns 2 to 5, which is w + 1 of them, and rows 3 to 6, the four
    // rows ending at y.
    FillBlock(picture, 2, 6, 3, 4, kRed, 0);
    const std::string expected =
        "..........\n"
        "..........\n"
        "..........\n"
        "..####....\n"
        "..####....\n"
        "..####....\n"
        "..####....\n"
        "..........\n"
        "..........\n"
        "..........\n";
    EXPECT_EQ(testing::AsText(picture, [](QRgb c) { return c == Rgb24(255, 0, 0) ? '#' : '.'; }),
              expected);
}

struct TransparencyCase {
    int transparency;
    QRgb expected;
};

class FillBlockTransparencyTest : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(FillBlockTransparencyTest, MixesTheColourTowardsWhatIsUnderneath) {
    // Old pixel (200, 100, 0) under colour (0, 0, 255).
    QImage picture = FilledPicture(3, 3, qRgb(200, 100, 0));
    // x 0, y 2, w 2, h 3 covers the whole 3 x 3 picture, so every pixel must show the same mix.
    FillBlock(picture, 0, 2, 2, 3, DisplayColour(0, 0, 255), GetParam().transparency);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(At(picture, x, y), GetParam().expected) << x << "," << y;
        }
    }
}

// Each channel becomes new * (100 - t) / 100 + old * t / 100, rounded. At t = 99, blue gives 255 *
// 0.01 = 2.55, which rounds to 3, and red gives 200 * 0.99 = 198. At or beyond 100 the old pixel
// stays.
INSTANTIATE_TEST_SUITE_P(Percentages, FillBlockTransparencyTest,
                         ::testing::Values(TransparencyCase{0, Rgb24(0, 0, 255)},
                                           TransparencyCase{
                                               -5, Rgb24(0, 0, 255)},  // below 0 fills plainly
                                           // 127.5 rounds to the even 128
                                           TransparencyCase{50, Rgb24(100, 50, 128)},
                                           TransparencyCase{99, Rgb24(198, 99, 3)},
                                           TransparencyCase{100, Rgb24(200, 100, 0)},
                                           TransparencyCase{250, Rgb24(200, 100, 0)}));

TEST(FillBlockTest, ClipsAndIgnoresEmptyOrFarAwayBlocks) {
    QImage picture = FilledPicture(4, 4, kPaper);
    // Columns -2 to 1 and rows -3 to 1 fall mostly outside, so only the 2 x 2 corner at the origin
    // turns red.
    FillBlock(picture, -2, 1, 3, 5, kRed, 0);  // partly left of and above the picture
    EXPECT_EQ(At(picture, 0, 0), Rgb24(255, 0, 0));
    EXPECT_EQ(At(picture, 1, 1), Rgb24(255, 0, 0));
    EXPECT_EQ(At(picture, 2, 0), Rgb24(255, 255, 255));
    EXPECT_EQ(At(picture, 0, 2), Rgb24(255, 255, 255));

    const QImage before = picture;
    // A negative width draws nothing.
    FillBlock(picture, 1, 1, -1, 2, kRed, 0);
    // A zero height draws nothing.
    FillBlock(picture, 1, 1, 2, 0, kRed, 0);
    // With INT_MAX for every argument, or INT_MIN corners with a small size, the test expects the
    // picture left unchanged.
    FillBlock(picture, INT_MAX, INT_MAX, INT_MAX, INT_MAX, kRed, 0);
    FillBlock(picture, INT_MIN, INT_MIN, 5, 5, kRed, 0);
    EXPECT_EQ(picture, before);
}

TEST(DrawLineTest, LeavesOutTheEndPoint) {
    QImage picture = FilledPicture(8, 3, kPaper);
    // The line runs from x 1 to x 6 and inks 1 to 5.
    DrawLine(picture, {1, 1}, {6, 1}, kInkBlack, LineStyle::Solid, false);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(At(picture, x, 1) == 0, x >= 1 && x <= 5) << x;
    }
    const QImage before = picture;
    // When both ends are the same point, the line is empty and draws nothing.
    DrawLine(picture, {3, 2}, {3, 2}, kInkBlack, LineStyle::Solid, false);
    EXPECT_EQ(picture, before);
}

TEST(DrawLineTest, DottedAndDashedPatternsStartWithAPixel) {
    QImage picture = FilledPicture(12, 2, kPaper);
    // Dotted means pixel, gap, pixel, ... from the start point, so the even columns are inked and
    // the end at 12 lies outside the picture.
    DrawLine(picture, {0, 0}, {12, 0}, kInkBlack, LineStyle::Dotted, false);
    // Dashes are four on and two off, counted from the start point: going leftwards from 11 inks
    // columns 11 to 8 and 5 to 2, and the end at -1 is left out.
    DrawLine(picture, {11, 1}, {-1, 1}, kInkBlack, LineStyle::Dashed, false);
    EXPECT_EQ(testing::AsText(picture, [](QRgb c) { return c == 0 ? '#' : '.'; }),
              "#.#.#.#.#.#.\n"
              "..####..####\n");
}

TEST(DrawLineTest, DiagonalsStepOnePixelEachWay) {
    QImage picture = FilledPicture(5, 5, kPaper);
    // The line steps from (0, 4) through (1, 3), (2, 2) and (3, 1), and leaves out the end point
    // (4, 0).
    DrawLine(picture, {0, 4}, {4, 0}, kInkBlack, LineStyle::Solid, false);
    EXPECT_EQ(testing::AsText(picture, [](QRgb c) { return c == 0 ? '#' : '.'; }),
              ".....\n"
              "...#.\n"
              "..#..\n"
              ".#...\n"
              "#....\n");
}

TEST(DrawLineTest, InvertedLinesIgnoreTheColourAndUndoThemselves) {
    QImage picture = FilledPicture(20, 20, qRgb(10, 200, 30));
    picture.setPixel(5, 5, qRgb(255, 0, 128));
    const QImage before = picture;
    for (const LineStyle style : {LineStyle::Solid, LineStyle::Dotted, LineStyle::Dashed}) {
        // This line runs past both picture edges, so clipping must still let the second call flip
        // exactly the same pixels.
        DrawLine(picture, {-3, 5}, {25, 5}, kRed, style, true);
        DrawLine(picture, {2, 19}, {17, 1}, kRed, style, true);
        if (style == LineStyle::Solid) {
            // kRed is ignored: (10, 200, 30) inverts to (245, 55, 225), and (255, 0, 128) at (5,
            // 5) inverts to (0, 255, 127).
            EXPECT_EQ(At(picture, 0, 5), Rgb24(245, 55, 225));
            EXPECT_EQ(At(picture, 5, 5), Rgb24(0, 255, 127));
        }
        DrawLine(picture, {2, 19}, {17, 1}, kRed, style, true);
        DrawLine(picture, {-3, 5}, {25, 5}, kRed, style, true);
        // Every pixel was flipped an even number of times, including where the two lines cross, so
        // each style ends on the original picture.
        EXPECT_EQ(picture, before);
    }
}

TEST(DrawBoxTest, OutlinesBothCornersAndInvertsEachPixelOnce) {
    QImage picture = FilledPicture(6, 5, kPaper);
    // The corners may come in any order. Columns 1 to 4 and rows 1 to 3 are outlined, and both
    // corners are inked, unlike DrawLine's end point.
    DrawBox(picture, {4, 3}, {1, 1}, kInkBlack, LineStyle::Solid, false);
    EXPECT_EQ(testing::AsText(picture, [](QRgb c) { return c == 0 ? '#' : '.'; }),
              "......\n"
              ".####.\n"
              ".#..#.\n"
              ".####.\n"
              "......\n");

    QImage inverted = FilledPicture(6, 5, qRgb(50, 60, 70));
    const QImage before = inverted;
    // Thin boxes walk the same pixels going and coming back; each must still flip only once.
    for (const auto& [a, b] : std::vector<std::pair<QPoint, QPoint>>{
             {{1, 1}, {4, 3}}, {{2, 2}, {2, 2}}, {{0, 2}, {5, 2}}, {{3, 0}, {3, 4}}}) {
        DrawBox(inverted, a, b, kInkBlack, LineStyle::Solid, true);
        // The cases are a normal box, a single point, a one-row box and a one-column box. In each,
        // the first corner must read as (50, 60, 70) flipped once, which is (205, 195, 185).
        EXPECT_EQ(At(inverted, a.x(), a.y()), Rgb24(205, 195, 185));
        DrawBox(inverted, a, b, kInkBlack, LineStyle::Solid, true);
        EXPECT_EQ(inverted, before);
    }
}

// The pseudo-3D bar, drawn out pixel by pixel from its face and outline rules for
// x 1, y 8, w 3, h 4, depth 1: K outline, C front and right faces, L top face, W highlight.
TEST(DrawBar3DTest, FrontFacesAndOutlineFormTheExpectedBar) {
    const PackedColour colour = DisplayColour(100, 50, 200);
    const QRgb c = Rgb24(100, 50, 200);
    const QRgb light = Rgb24(178, 152, 228);  // halfway to white, halves to even
    const auto legend = [&](QRgb p) {
        if (p == 0) {
            return 'K';
        }
        if (p == c) {
            return 'C';
        }
        if (p == light) {
            return 'L';
        }
        if (p == Rgb24(255, 255, 255)) {
            return 'W';
        }
        return p == Rgb24(0, 128, 0) ? '.' : '?';
    };
    QImage picture = FilledPicture(10, 10, qRgb(0, 128, 0));
    // The outline reaches up to row 3 = y - h - depth. Depth 1 shifts the top and right faces one
    // pixel up and to the right of the front block, which ends at row 8.
    DrawBar3D(picture, 1, 8, 3, 4, 1, colour, kInkBlack, 0, false, true);
    EXPECT_EQ(testing::AsText(picture, legend),
              "..........\n"
              "..........\n"
              "..........\n"
              "...KKKK...\n"
              "..KLLWK...\n"
              ".KCCCCK...\n"
              ".KCCCCK...\n"
              ".KCCCK....\n"
              ".KKKK.....\n"
              "..........\n");

    // Fully transparent faces vanish; outline and highlight stay.
    QImage clear = FilledPicture(10, 10, qRgb(0, 128, 0));
    DrawBar3D(clear, 1, 8, 3, 4, 1, colour, kInkBlack, 100, false, true);
    EXPECT_EQ(testing::AsText(clear, legend),
              "..........\n"
              "..........\n"
              "..........\n"
              "...KKKK...\n"
              "..K..WK...\n"
              ".K....K...\n"
              ".K....K...\n"
              ".K...K....\n"
              ".KKKK.....\n"
              "..........\n");

    // Without an outline the faces are all there is.
    QImage bare = FilledPicture(10, 10, qRgb(0, 128, 0));
    // A -1 outline colour leaves the faces bare, so (1, 8), an outline pixel above, now shows the
    // face colour.
    DrawBar3D(bare, 1, 8, 3, 4, 1, colour, -1, 0, false, true);
    EXPECT_EQ(At(bare, 1, 8), c);
    // The white highlight remains at (6, 3), which in the outlined bar was covered by the outline.
    EXPECT_EQ(At(bare, 6, 3), Rgb24(255, 255, 255));
}

TEST(DrawBar3DTest, BackFacesShowTheLightBackDarkWallAndFloor) {
    const PackedColour colour = DisplayColour(100, 50, 200);
    QImage picture = FilledPicture(10, 10, qRgb(0, 128, 0));
    DrawBar3D(picture, 1, 8, 3, 4, 1, colour, kInkBlack, 0, true, false);
    // The back face takes the same halfway-to-white colour as the top face in the front view.
    EXPECT_EQ(At(picture, 4, 5), Rgb24(178, 152, 228));  // back face
    EXPECT_EQ(At(picture, 2, 6), Rgb24(80, 40, 160));    // left wall, 20 % towards black
    EXPECT_EQ(At(picture, 3, 7), Rgb24(100, 50, 200));   // floor
    EXPECT_EQ(At(picture, 3, 8), Rgb24(0, 0, 0));        // outline
}

TEST(DrawTextTest, WritesOnlyTheTextColourBelowAndRightOfItsCorner) {
    QImage picture = FilledPicture(80, 30, kPaper);
    // (10, 7) is the top-left corner of the text. Every inked pixel must lie within the advance
    // plus one to the right and one font height below.
    DrawText(picture, 10, 7, QStringLiteral("Black"), DisplayColour(170, 170, 170));
    const QFontMetrics metrics(DisplayFont());
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            const QRgb p = At(picture, x, y);
            if (p == Rgb24(255, 255, 255)) {
                continue;
            }
            ++inked;
            // No blended edge colours are allowed: every pixel that is not white must be exactly
            // the text colour.
            EXPECT_EQ(p, Rgb24(170, 170, 170)) << x << "," << y;
            EXPECT_GE(x, 10);
            EXPECT_GE(y, 7);
            EXPECT_LT(x, 10 + metrics.horizontalAdvance(QStringLiteral("Black")) + 1);
            EXPECT_LT(y, 7 + metrics.height());
        }
    }
    EXPECT_GT(inked, 10);
}

TEST(LineStyleTest, CodesOneAndTwoAreDashedAndDotted) {
    EXPECT_EQ(LineStyleFromCode(1), LineStyle::Dashed);
    EXPECT_EQ(LineStyleFromCode(2), LineStyle::Dotted);
    // The other codes tried, negative or large, all give Solid.
    for (const int other : {0, 3, -1, 255}) {
        EXPECT_EQ(LineStyleFromCode(other), LineStyle::Solid);
    }
}

}  // namespace
}  // namespace hv
