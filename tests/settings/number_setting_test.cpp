#include "settings/number_setting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv {
namespace {

TEST(NumberSettingTest, ValuesAreRoundedToTheirDecimalsThenLimited) {
    const struct {
        double value, minimum, maximum;
        int decimals;
        double expected;
    } cases[] = {
        {7, 0, 5, 0, 5},          // above the range
        {-3, 0, 5, 0, 0},         // below it
        {0, 50, 500, 0, 50},      // a field without a number, in a range above 0
        {2.5, 0, 5, 0, 2},        // halves to even
        {3.5, 0, 5, 0, 4},        //
        {1.35, 0.1, 5, 2, 1.35},  // gamma keeps two decimals
        {1.355, 0.1, 5, 1, 1.4},  //
        {4.999, 0, 5, 0, 5},      // rounding before limiting stays in range
        {5.4, 0, 5, 0, 5},        //
        {0.4, 1, 255, 0, 1},      // rounds to 0, then limited up to 1
        {12.5, 0, 100, -3, 12},   // decimals below 0 count as 0
        {1e300, 0, 5, 0, 5},      // huge input
        {-std::numeric_limits<double>::infinity(), 3, 50, 0, 3},
        {std::nan(""), 20, 200, 0, 20},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LimitNumberSetting(c.value, c.minimum, c.maximum, c.decimals), c.expected)
            << c.value << " in " << c.minimum << "-" << c.maximum << " with " << c.decimals;
    }
}

TEST(NumberSettingTest, TypedTextCountsByItsLeadingNumber) {
    const struct {
        const char* text;
        char point;
        double expected;
    } cases[] = {
        {"7", '.', 7},        {"  42", '.', 42},
        {"abc", '.', 0},      {"", '.', 0},
        {"-", '.', 0},        {".", '.', 0},
        {"12abc", '.', 12},   {"-3.25x", '.', -3.25},
        {"+8", '.', 8},       {".5", '.', 0.5},
        {"5.", '.', 5},       {"1,35", ',', 1.35},  // the user's own separator
        {"1.35", ',', 1.35},                        // and the point, always
        {"1,35", '.', 1},                           // a comma is no separator under a '.' locale
        {"1.2.3", '.', 1.2},  {"2e2", '.', 200},
        {"2e", '.', 2},  // an exponent needs digits
        {"2e-1kg", '.', 0.2}, {"1e-999", '.', 0},
        {"0x10", '.', 0},     {"1 000", '.', 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text, c.point), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(LeadingNumber("1e999", '.'), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e999", '.'), -std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(LimitNumberSetting(LeadingNumber("9e999", '.'), 0, 5, 0), 5);
}

TEST(NumberSettingTest, SliderBarEndsAtTheValuesShareOf165Pixels) {
    const struct {
        double value, minimum, maximum;
        int expected;
    } cases[] = {
        {0, 0, 5, 0},  {5, 0, 5, 165},   {2.5, 0, 5, 82},  // 82.5 to even
        {1, 0, 2, 82}, {50, 50, 500, 0}, {275, 50, 500, 82},
        {3, 0, 5, 99}, {-10, 0, 5, 0},   {10, 0, 5, 165},  // kept on the slider
        {1, 1, 1, 0},  {1, 2, 1, 0},                       // no range: no bar
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SliderBarEnd(c.value, c.minimum, c.maximum), c.expected)
            << c.value << " in " << c.minimum << "-" << c.maximum;
    }
}

TEST(NumberSettingTest, SliderPositionsMapBackToValues) {
    EXPECT_DOUBLE_EQ(SliderValueAt(0, 20, 200), 20);
    EXPECT_DOUBLE_EQ(SliderValueAt(165, 20, 200), 200);
    EXPECT_DOUBLE_EQ(SliderValueAt(-40, 20, 200), 20);
    EXPECT_DOUBLE_EQ(SliderValueAt(400, 20, 200), 200);
    EXPECT_DOUBLE_EQ(SliderValueAt(33, 0, 5), 1.0);
    // Every pixel of the slider gives a bar that ends at that pixel again.
    for (int x = 0; x <= kSliderSpan; ++x) {
        const double value = LimitNumberSetting(SliderValueAt(x, 0, 165), 0, 165, 0);
        EXPECT_EQ(SliderBarEnd(value, 0, 165), x);
    }
}

TEST(NumberSettingTest, ValueTextStandsRightOfTheBarBelowTheMiddleAndInsideItFromThere) {
    const struct {
        double value;
        int barEnd;
        SliderTextPlacement expected;
    } cases[] = {
        {0, 0, {2, false}},
        {2.49, 82, {84, false}},
        {2.5, 82, {62, true}},  // the middle itself is inside
        {5, 165, {145, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceSliderText(c.value, 0, 5, c.barEnd, 18), c.expected) << c.value;
    }
}

TEST(NumberSettingTest, ValueTextHasAtMostTwoDecimals) {
    EXPECT_EQ(NumberSettingText(5, '.'), "5");
    EXPECT_EQ(NumberSettingText(1.35, '.'), "1.35");
    EXPECT_EQ(NumberSettingText(1.35, ','), "1,35");
    EXPECT_EQ(NumberSettingText(0.02, '.'), "0.02");
    EXPECT_EQ(NumberSettingText(0.125, '.'), "0.12");
    EXPECT_EQ(NumberSettingText(-0.001, '.'), "0");
    EXPECT_EQ(NumberSettingText(300, '.'), "300");
}

}  // namespace
}  // namespace hv
