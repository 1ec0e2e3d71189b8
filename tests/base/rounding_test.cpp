/*
 * Checks the rounding helpers. Exact halves go to the even neighbour. The integer forms clamp huge
 * values, infinities and NaN instead of overflowing. Decimal rounding and whole division follow
 * the same tie rule.
 */
#include "base/rounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace hv {
namespace {

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        double out;
    };
    // Only exact ties like 2.5 or -3.5 go to the even value; 2.4999 and 2.5001 round normally, and
    // -0.4 gives negative zero, which compares equal to 0.
    const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                          {1.5, 2},   {100.5, 100}, {149.5, 150}, {2.4999, 2}, {2.5001, 3},
                          {-0.4, -0.0}, {7.0, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << "in " << c.in;
    }
}

TEST(RoundHalfEvenTest, IntegerFormsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt64(std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::int64_t>::max());
}

TEST(RoundHalfEvenTest, DecimalsAndWholeDivision) {
    EXPECT_DOUBLE_EQ(RoundToDecimals(0.61237, 4), 0.6124);
    EXPECT_DOUBLE_EQ(RoundToDecimals(-0.5, 4), -0.5);
    EXPECT_EQ(WholeDivide(7.0, 2.0), 3);
    EXPECT_EQ(WholeDivide(7.5, 2.5), 4);  // 8 \ 2
    EXPECT_EQ(WholeDivide(-7.0, 2.0), -3);
    EXPECT_EQ(WholeDivide(5.0, 0.4), 0);  // divisor rounds to 0: no trap
}

}  // namespace
}  // namespace hv
