/*
 * Draws captions into sphere previews with a built-in 5 x 7 pixel font. DrawPixelText looks up
 * each character's glyph, tests each row's five bits from the leftmost, and paints each set bit as
 * a scale x scale block through a clipping SetPixel. PixelTextWidth gives the same advance the
 * drawing uses, which DrawCentred needs to place text. LabelledPreview checks that the picture has
 * Render's layout for `size`, copies it into a taller white picture below a caption band, and
 * centres the names over the sphere columns and the key under the picture.
 */
#include "radiance/preview_labels.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace hv {
namespace {

// The layout of SpherePreview::Render: margins of this many pixels around spheres of `size`.
constexpr int kMargin = 8;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr std::array<std::uint8_t, 3> kInk{32, 32, 32};

struct Glyph {
    char character;
    std::array<std::uint8_t, kGlyphHeight> rows;  ///< five bits a row, the leftmost the highest
};

// A 5 x 7 pixel font of what the captions need.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

// A linear scan of the font; characters it lacks, space among them, give nullptr.
const Glyph* GlyphOf(char c) {
    for (const Glyph& glyph : kFont) {
        if (glyph.character == c)
            return &glyph;
    }
    return nullptr;
}

// Pixels outside the picture are dropped silently, which clips text at the edges; each written
// pixel is made fully opaque.
void SetPixel(PreviewPicture& picture, int x, int y, const std::array<std::uint8_t, 3>& rgb) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return;
    std::uint8_t* pixel = picture.rgba.data() + (std::size_t(y) * picture.width + x) * 4;
    pixel[0] = rgb[0];
    pixel[1] = rgb[1];
    pixel[2] = rgb[2];
    pixel[3] = 255;
}

/// Draws `text` centred on `centreX`.
void DrawCentred(PreviewPicture& picture, std::string_view text, int centreX, int y, int scale) {
    // Example: "MAP" at scale 1 is 17 pixels wide, so it starts 8 pixels left of centreX.
    DrawPixelText(picture, text, centreX - PixelTextWidth(text, scale) / 2, y, scale, kInk);
}

}  // namespace

int PixelTextWidth(std::string_view text, int scale) {
    // Each character takes 5 glyph columns plus a 1-column gap, and the last gap is not counted:
    // "MAP" at scale 2 gives 3 * 6 * 2 - 2 = 34.
    return text.empty() ? 0 : int(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

int DrawPixelText(PreviewPicture& picture, std::string_view text, int x, int y, int scale,
                  const std::array<std::uint8_t, 3>& rgb) {
    // A scale below 1 is drawn as 1, and the width returned is measured at that corrected scale.
    scale = std::max(scale, 1);
    int at = x;
    for (const char c : text) {
        if (const Glyph* glyph = GlyphOf(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int column = 0; column < kGlyphWidth; ++column) {
                    // Column 0 tests 0x10 and column 4 tests 0x01, matching the leftmost-highest
                    // bit order of the font rows.
                    if (!(glyph->rows[row] & (0x10 >> column)))
                        continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            SetPixel(picture, at + column * scale + dx, y + row * scale + dy, rgb);
                }
            }
        }
        // The pen advances for characters without a glyph as well, so they leave a blank cell.
        at += (kGlyphWidth + 1) * scale;
    }
    return PixelTextWidth(text, scale);
}

PreviewPicture LabelledPreview(const PreviewPicture& picture, int size) {
    const int s = size;
    // Render's layout is four spheres across with five margins, and two rows with three margins.
    // Example: size 100 needs 440 x 224, with 4 bytes per pixel.
    if (s < 1 || picture.width != 4 * s + 5 * kMargin || picture.height != 2 * s + 3 * kMargin ||
        picture.rgba.size() != std::size_t(picture.width) * picture.height * 4)
        return picture;
    // Readable at every size: one font pixel a screen pixel for small spheres, two from 192.
    const int scale = s >= 192 ? 2 : 1;
    // A text line is the glyph height plus 3 rows of spacing, 10 pixels at scale 1.
    const int line = (kGlyphHeight + 3) * scale;
    // Example at size 100: top is 24 and bottom is 14, so the labelled picture is 262 pixels high.
    const int top = 2 * line + kMargin / 2;
    const int bottom = line + kMargin / 2;

    PreviewPicture labelled;
    labelled.width = picture.width;
    labelled.height = picture.height + top + bottom;
    // Every byte set to 255 makes the bands opaque white.
    labelled.rgba.assign(std::size_t(labelled.width) * labelled.height * 4, 255);
    // The original rows are shifted down by `top` rows of the new, equally wide picture.
    std::copy(picture.rgba.begin(), picture.rgba.end(),
              labelled.rgba.begin() + std::ptrdiff_t(std::size_t(top) * labelled.width * 4));

    // Sphere `column` starts at kMargin + column * (s + kMargin); at size 100 the centres are 58,
    // 166, 274 and 382.
    const auto sphereCentre = [&](int column) { return kMargin + column * (s + kMargin) + s / 2; };
    const int firstLine = kMargin / 2;
    const int secondLine = firstLine + line;
    DrawCentred(labelled, "MATTE SPHERE", (sphereCentre(0) + sphereCentre(1)) / 2, firstLine,
                scale);
    DrawCentred(labelled, "GLOSSY SPHERE", (sphereCentre(2) + sphereCentre(3)) / 2, firstLine,
                scale);
    for (int column = 0; column < 4; ++column) {
        DrawCentred(labelled, column % 2 == 0 ? "MAP" : "LIGHTS", sphereCentre(column), secondLine,
                    scale);
    }
    // The longer key is chosen only from size 160 upwards.
    const std::string_view key =
        s >= 160 ? "LOWER ROW: LIGHTS - MAP. BLUE = TOO LITTLE LIGHT, RED = TOO MUCH (FULL AT 10 %)"
                 : "LOWER ROW: BLUE TOO LITTLE, RED TOO MUCH";
    // The key sits a quarter margin below the copied picture, inside the lower band.
    DrawCentred(labelled, key, labelled.width / 2, top + picture.height + kMargin / 4, scale);
    return labelled;
}

}  // namespace hv
