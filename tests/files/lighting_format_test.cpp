/*
 * Tests the text helpers that lighting files use. FormatDecimal rounds half to even, drops
 * trailing zeros, uses a point or comma, and names non-finite values. LeadingNumber reads a number
 * at the start of a text and gives 0 when there is none. SampleNumberText pads sample numbers. The
 * timestamp functions format a date and a time with the short formats of a locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

#include "files/decimal_text.h"
#include "files/lighting_file.h"

namespace hv {
namespace {

TEST(FormatDecimalTest, RoundsHalvesToEvenAndWritesPlainText) {
    // Worked numbers: 0.03125 to four places is an exact half and goes to 0.0312, while
    // 0.00005000001 lies just over the half and goes to 0.0001. Negative zero and -0.00004 both
    // print "0". Whole values such as 1.0 print "1", and 1e20 is written out in full with no
    // exponent.
    const struct {
        double value;
        bool comma;
        int decimals;
        const char* expected;
    } cases[] = {
        {0.6123724356957945, false, 4, "0.6124"},
        {-0.5, false, 4, "-0.5"},
        {1.0, false, 4, "1"},
        {0.0, false, 4, "0"},
        {-0.0, false, 4, "0"},
        {-0.00004, false, 4, "0"},  // rounds to zero: never "-0"
        {0.00005000001, false, 4, "0.0001"},
        {0.03125, false, 4, "0.0312"},  // exact half, 2 is even
        {0.09375, false, 4, "0.0938"},  // exact half, 8 is even
        {-0.09375, false, 4, "-0.0938"},
        {2.5, false, 0, "2"},
        {3.5, false, 0, "4"},
        {-2.5, false, 0, "-2"},
        {0.1 + 0.2, false, 4, "0.3"},
        {123.456, false, 2, "123.46"},
        {1234567.25, false, 1, "1234567.2"},
        {1e20, false, 4, "100000000000000000000"},
        {1e-7, false, 4, "0"},
        {0.6124, true, 4, "0,6124"},
        {12.0, true, 4, "12"},
        {-1.0, false, 4, "-1"},
    };
    // Each failure reports the value and the number of places.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDecimal(c.value, c.comma, c.decimals), c.expected)
            << c.value << " to " << c.decimals << " places";
    }
}

// The names are written with their sign: "Infinity" and "-Infinity".
TEST(FormatDecimalTest, NonFiniteValuesAreNamedNotWrittenAsNumbers) {
    EXPECT_EQ(FormatDecimal(std::nan(""), false, 4), "NaN");
    EXPECT_EQ(FormatDecimal(std::numeric_limits<double>::infinity(), false, 4), "Infinity");
    EXPECT_EQ(FormatDecimal(-std::numeric_limits<double>::infinity(), false, 4), "-Infinity");
}

// Leading spaces and a plus sign are accepted, and the longest valid prefix is read, so "1e" reads
// as 1. Text with no digits still gives a value of 0, not nothing.
TEST(LeadingNumberTest, ReadsTheNumberAtTheStartWithAPoint) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"0.6124", 0.6124},
        {"-0.5", -0.5},
        {"+5", 5.0},
        {".5", 0.5},
        {"12abc", 12.0},
        {"  7", 7.0},
        {"1e3", 1000.0},
        {"1e", 1.0},
        {"255.5", 255.5},
        // No number: the files' lenience reads these as 0.
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0,6124", 0.0},  // a comma is no decimal point here
    };
    for (const auto& c : cases) {
        const std::optional<double> value = LeadingNumber(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.expected) << c.text;
    }
    // A number beyond the double's range gives no value at all, rather than infinity.
    EXPECT_FALSE(LeadingNumber("1e400").has_value());
    EXPECT_FALSE(LeadingNumber("-1e999").has_value());
}

// Numbers are padded to at least four digits and never cut, so 10000 keeps all five.
TEST(SampleNumberTextTest, PadsToFourDigits) {
    const struct {
        std::size_t number;
        const char* expected;
    } cases[] = {{1, "0001"},    {10, "0010"},   {42, "0042"},    {999, "0999"},
                 {1000, "1000"}, {9999, "9999"}, {10000, "10000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SampleNumberText(c.number), c.expected);
    }
}

// tm_mon counts from zero and tm_year from 1900. In the classic locale, the short date is
// month/day/two-digit year and the time uses 24 hours.
TEST(FileTimestampTest, UsesTheShortFormatsOfTheGivenLocale) {
    std::tm moment{};
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 14;
    moment.tm_hour = 13;
    moment.tm_min = 45;
    moment.tm_sec = 7;
    const FileTimestamp stamp = FormatTimestamp(moment, std::locale::classic());
    EXPECT_EQ(stamp.date, "03/14/24");
    EXPECT_EQ(stamp.time, "13:45:07");
    // The current moment varies, so only non-empty fields are checked.
    const FileTimestamp now = CurrentTimestamp();
    EXPECT_FALSE(now.date.empty());
    EXPECT_FALSE(now.time.empty());
}

}  // namespace
}  // namespace hv
