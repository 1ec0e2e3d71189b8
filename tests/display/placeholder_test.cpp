#include "display/placeholder.h"

#include <gtest/gtest.h>

#include <set>

#include "display_test_support.h"

namespace hv {
namespace {

using testing::At;
using testing::Rgb24;

constexpr QRgb kLight = Rgb24(240, 240, 240);
constexpr QRgb kSquare = Rgb24(220, 220, 220);

struct CheckerCase {
    int x;
    int y;
    QRgb expected;
};

// The first column of squares has its odd rows filled, the next its even rows.
TEST(PlaceholderTest, CheckerboardOfTwentyPixelSquares) {
    QImage picture = testing::FilledPicture(600, 150, 0xFF000000u);
    DrawPlaceholder(picture, false, false, 0);
    const CheckerCase cases[] = {
        {0, 0, kLight},     {19, 19, kLight},    {0, 20, kSquare},  {19, 39, kSquare},
        {0, 40, kLight},    {20, 0, kSquare},    {39, 19, kSquare}, {20, 20, kLight},
        {40, 0, kLight},    {40, 20, kSquare},   {599, 0, kSquare}, {599, 149, kLight},
        {580, 140, kLight}, {580, 120, kSquare}, {0, 149, kSquare}, {0, 140, kSquare},
        {0, 120, kLight},
    };
    for (const CheckerCase& c : cases) {
        EXPECT_EQ(At(picture, c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    std::set<QRgb> colours;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 600; ++x) {
            colours.insert(At(picture, x, y));
        }
    }
    EXPECT_EQ(colours, (std::set<QRgb>{kLight, kSquare}));
}

TEST(PlaceholderTest, HalfDomeIsNeverDecorated) {
    QImage plain = testing::FilledPicture(600, 150, 0xFF000000u);
    QImage decorated = plain;
    DrawPlaceholder(plain, false, false, 0);
    DrawPlaceholder(decorated, true, false, 0);
    EXPECT_EQ(plain, decorated);
}

TEST(PlaceholderTest, FullDomeDecorationStacksBarsOverTheCheckerboard) {
    QImage plain = testing::FilledPicture(600, 300, 0xFF000000u);
    QImage decorated = plain;
    DrawPlaceholder(plain, false, true, 0);
    DrawPlaceholder(decorated, true, true, 0);
    EXPECT_EQ(At(plain, 0, 299), kLight);  // row 14 of the first column: even, not filled
    // The first column of bars: a 70 high bar on row 298, an orange block on row 226 and a
    // 10 high bar on row 213 (h1 = 70, h2 = 10 at offset 0).
    EXPECT_EQ(At(decorated, 5, 250), Rgb24(130, 130, 180));
    EXPECT_EQ(At(decorated, 5, 220), Rgb24(255, 155, 0));
    EXPECT_EQ(At(decorated, 5, 210), Rgb24(190, 200, 230));
    EXPECT_EQ(At(decorated, 1, 298), 0u);  // outline
    // The decoration is over the lower part only: the top rows are the plain checkerboard.
    EXPECT_EQ(testing::CountDifferences(plain, decorated, 0, 0, 599, 20), 0);
    EXPECT_GT(testing::CountDifferences(plain, decorated, 0, 0, 599, 299), 10000);
}

}  // namespace
}  // namespace hv
