/*
 * Checks with one table that PadField always returns exactly `width` characters. Left-aligned text
 * is padded or cut on the right, and right-aligned text is padded on the left or keeps only its
 * last characters, as in "1234567" to "34567". Only the pad's first character is used, and an
 * empty pad gives spaces. A width of zero or less gives an empty string.
 */
#include "settings/pad_field.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(PadFieldTest, PadsAndCutsToExactlyTheWidth) {
    const struct {
        const char* text;
        int width;
        const char* pad;
        bool alignRight;
        const char* expected;
    } cases[] = {
        // the settings file's keys
        {"Solution count", 18, " ", false, "Solution count    "},
        {"Paint transparancy", 18, " ", false, "Paint transparancy"},
        {"A key longer than eighteen", 18, " ", false, "A key longer than "},
        // the solution undo files' numbers
        {"7", 5, "0", true, "00007"},
        {"12345", 5, "0", true, "12345"},
        {"1234567", 5, "0", true, "34567"},
        // only the first character of the pad text counts
        {"ab", 5, "-=", false, "ab---"},
        {"ab", 5, "-=", true, "---ab"},
        {"", 3, "x", false, "xxx"},
        {"abc", 0, " ", false, ""},
        {"abc", -4, " ", true, ""},
        {"ab", 4, "", false, "ab  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadField(c.text, c.width, c.pad, c.alignRight), c.expected)
            << "\"" << c.text << "\", " << c.width << ", \"" << c.pad << "\", " << c.alignRight;
    }
}

}  // namespace
}  // namespace hv
