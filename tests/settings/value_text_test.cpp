/*
 * Tests the text form of setting values. FormatReal writes a double with a chosen decimal
 * separator, and ParseReal reads one back, accepting only the separators it is given.
 * ParseWholeNumber and ParseBoolean read integers and Booleans, and DecimalPointOfLocale gives a
 * locale's separator.
 */
#include "settings/value_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hv {
namespace {

// Shortest means the fewest digits that still read back as the same double, so 0.1 + 0.2 needs
// seventeen significant digits. Very large and very small values switch to exponent form with at
// least two exponent digits.
TEST(ValueTextTest, RealsAreWrittenInTheirShortestFormWithTheGivenSeparator) {
    const struct {
        double value;
        char point;
        const char* expected;
    } cases[] = {
        {0.02, '.', "0.02"},
        {0.02, ',', "0,02"},
        {0.333, ',', "0,333"},
        {1.5, '.', "1.5"},
        {200.0, ',', "200"},
        {-0.25, ',', "-0,25"},
        {0.0, '.', "0"},
        {1e20, '.', "1e+20"},
        {0.1 + 0.2, '.', "0.30000000000000004"},
        {-2.5e-7, ',', "-2,5e-07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReal(c.value, c.point), c.expected) << c.value << " with " << c.point;
    }
}

TEST(ValueTextTest, RealsReadBackExactly) {
    // The values include the largest finite double and 5e-324, the smallest subnormal, where a
    // shorter form could round to a neighbouring value.
    for (const double value : {0.02, 0.333, 1.0 / 3, -1e-300, 1.7976931348623157e308, 5e-324}) {
        for (const char point : {'.', ','}) {
            EXPECT_EQ(ParseReal(FormatReal(value, point), std::string(1, point)), value);
        }
    }
}

TEST(ValueTextTest, ParsesRealsStrictly) {
    const struct {
        const char* text;
        // The characters accepted as the decimal separator. With ".," either one is accepted, but
        // not one used as a thousands separator next to the other.
        const char* points;
        std::optional<double> expected;
    } cases[] = {
        {"0.02", ".", 0.02},
        {"0,02", ",", 0.02},
        {"0,02", ".,", 0.02},
        {" +1.5 ", ".", 1.5},
        {"-3", ".", -3.0},
        {"2E3", ".", 2000.0},
        {".5", ".", 0.5},
        {"0,02", ".", std::nullopt},  // ',' only where the caller allows it
        {"1,000.5", ".,", std::nullopt},
        {"1.2.3", ".", std::nullopt},
        {"", ".", std::nullopt},
        {"abc", ".", std::nullopt},
        {"1.5x", ".", std::nullopt},
        {"nan", ".", std::nullopt},
        {"inf", ".", std::nullopt},
        {"-infinity", ".", std::nullopt},
        {"1e999", ".", std::nullopt},
        {"0x10", ".", std::nullopt},
        {"+-1", ".", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseReal(c.text, c.points), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(ValueTextTest, ParsesWholeNumbersAndBooleans) {
    EXPECT_EQ(ParseWholeNumber(" 200 "), 200);
    EXPECT_EQ(ParseWholeNumber("+7"), 7);
    EXPECT_EQ(ParseWholeNumber("-32768"), -32768);
    for (const char* bad :
         {"", " ", "12.5", "1e3", "0x10", "+-1", "- 5", "5 5", "99999999999999999999"}) {
        EXPECT_EQ(ParseWholeNumber(bad), std::nullopt) << "\"" << bad << "\"";
    }
    // Booleans accept True and False in any case, and also the whole numbers 1, -1 and 0 with
    // spaces around them. Any other number, such as 2, is refused.
    for (const char* yes : {"True", "true", "TRUE", " 1", "-1"}) {
        EXPECT_EQ(ParseBoolean(yes), true) << yes;
    }
    for (const char* no : {"False", "false", "0 "}) {
        EXPECT_EQ(ParseBoolean(no), false) << no;
    }
    for (const char* bad : {"", "yes", "2", "Tru", "Truee"}) {
        EXPECT_EQ(ParseBoolean(bad), std::nullopt) << bad;
    }
}

TEST(ValueTextTest, LocaleSeparatorFallsBackToAPoint) {
    // The environment may name a locale the machine does not have; std::locale then throws.
    EXPECT_EQ(DecimalPointOfLocale("xx_NOWHERE.UTF-8"), '.');
    EXPECT_EQ(DecimalPointOfLocale("C"), '.');
    const char point = ProcessDecimalPoint();
    EXPECT_TRUE(point == '.' || point == ',') << point;
}

}  // namespace
}  // namespace hv
