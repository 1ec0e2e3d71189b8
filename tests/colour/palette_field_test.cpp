/*
 * Checks palette lookup by name and the palette field grid. FindPalette accepts each listed name
 * in any letter case and returns that palette's file name and menu text; any other spelling gives
 * no value. PaletteField acts as a 316-by-69 grid that starts filled with its background colour,
 * keeps pixels set inside it, ignores writes outside it and reports no colour there. Limit clamps
 * a pointer position onto the grid's edge pixels.
 */
#include "colour/palette_field.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Each row fixes both the file name and the menu text, and "clear" is the one name whose menu text
// differs from it.
TEST(PaletteChoiceTest, NamesMatchInAnyLetterCase) {
    const struct {
        const char* name;
        const char* fileName;
        const char* menuText;
    } cases[] = {
        {"Spectrum", "Spectrum.bmp", "Spectrum"},
        {"spectrum", "Spectrum.bmp", "Spectrum"},
        {"PALETTE", "Palette.bmp", "Palette"},
        {"clear", "Clear.bmp", "Clear skies"},
        {"Forest", "Forest.bmp", "Forest"},
        {"gReY", "Grey.bmp", "Grey"},
        {"user", "User.bmp", "User"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = FindPalette(c.name);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->fileName, c.fileName);
        EXPECT_EQ(choice->menuText, c.menuText);
    }
}

TEST(PaletteChoiceTest, OtherNamesAreNoPalette) {
    // "Clear skies" is only the menu's text; file-like or partial names are not palettes either.
    for (const char* name : {"", "Clear skies", "Spectrum.bmp", "Spectr", "Users", "..\\User"}) {
        EXPECT_FALSE(FindPalette(name).has_value()) << name;
    }
}

TEST(PaletteFieldTest, StartsWithTheBackgroundEverywhere) {
    // A field built from one colour reads that colour at both the first corner and the last.
    const PaletteField field(0x123456);
    EXPECT_EQ(field.ColourAt({0, 0}), 0x123456);
    EXPECT_EQ(field.ColourAt({315, 68}), 0x123456);
}

TEST(PaletteFieldTest, ReadsBackThePixelsSetAndNothingOutside) {
    PaletteField field(0);
    field.SetPixel({0, 0}, 1);
    field.SetPixel({315, 0}, 2);
    field.SetPixel({0, 68}, 3);
    field.SetPixel({315, 68}, 4);
    // Reading (0, 1) back as the background below shows that neither this write nor the one at
    // (-1, 1) reached row 1.
    field.SetPixel({316, 0}, 5);  // outside: ignored, and wraps into no other row
    field.SetPixel({-1, 1}, 6);
    EXPECT_EQ(field.ColourAt({0, 0}), 1);
    EXPECT_EQ(field.ColourAt({315, 0}), 2);
    EXPECT_EQ(field.ColourAt({0, 68}), 3);
    EXPECT_EQ(field.ColourAt({315, 68}), 4);
    EXPECT_EQ(field.ColourAt({0, 1}), 0);
    for (const FieldPoint outside :
         {FieldPoint{316, 0}, FieldPoint{-1, 0}, FieldPoint{0, 69}, FieldPoint{0, -1}}) {
        EXPECT_FALSE(field.ColourAt(outside).has_value()) << outside.x << ", " << outside.y;
    }
}

// Each axis is clamped on its own, so (-1, 69) goes to (0, 68), the bottom-left pixel.
TEST(PaletteFieldTest, LimitKeepsThePointerOnTheEdgePixels) {
    const struct {
        int x;
        int y;
        FieldPoint limited;
    } cases[] = {{10, 20, {10, 20}}, {-7, 20, {0, 20}},  {400, 20, {315, 20}},
                 {10, -3, {10, 0}},  {10, 90, {10, 68}}, {-1, 69, {0, 68}}};
    for (const auto& c : cases) {
        EXPECT_EQ(PaletteField::Limit(c.x, c.y), c.limited) << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace hv
