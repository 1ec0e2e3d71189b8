/*
 * Tests the information text shown for the colour swatches, with CRLF line endings. Choosing the
 * left swatch describes only the first colour. Choosing the right swatch describes the second
 * colour, then the first one it was based on, then the bar position read as a saturational
 * translation.
 */
#include "colour/colour_info_text.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

constexpr PackedColour Packed(int red, int green, int blue) {
    return red + 256 * green + 65536 * blue;
}

TEST(ColourInfoTextTest, LeftSwatchDescribesTheBaseColourOnly) {
    EXPECT_EQ(ColourInfoText(Packed(255, 0, 0), Packed(128, 128, 128), true, 0),
              "Current colour information;\r\n"
              "RGB [255; 0; 0]\r\n"
              "HSV [0; 240; 120]\r\n"
              "\r\n");
}

TEST(ColourInfoTextTest, RightSwatchAddsTheBaseColourAndTheBarPosition) {
    EXPECT_EQ(ColourInfoText(Packed(255, 0, 0), Packed(128, 128, 128), false, 0),
              "Current colour information;\r\n"
              "RGB [128; 128; 128]\r\n"
              "HSV [0; 0; 120]\r\n"
              "\r\n"
              "Based on screen colour;     \r\n"
              "RGB [255; 0; 0]\r\n"
              "HSV [0; 240; 120]\r\n"
              "\r\n"
              "Saturational translation of -100");
}

// Positions 0 to 300 read as -100 to 100 with 150 as zero; 299 gives 149 x 2 / 3 = 99.33, shown as
// 99.
TEST(ColourInfoTextTest, BarPositionReadsAsTheBarShowsIt) {
    const struct {
        int position;
        const char* ending;
    } cases[] = {
        {150, "translation of 0"}, {299, "translation of 99"}, {300, "translation of 100"}};
    for (const auto& c : cases) {
        const std::string text = ColourInfoText(kWhite, kWhite, false, c.position);
        EXPECT_TRUE(text.ends_with(c.ending)) << text;
    }
}

}  // namespace
}  // namespace hv
