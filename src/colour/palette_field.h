#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "colour/colour_types.h"

namespace hv {

// The colour picker's palette field: the palettes it can show and the pixels of the one it
// shows, from which every colour picked in the field is read.

/// One palette the picker offers: the name callers use (case ignored), the text of its item in
/// the "Palettes" menu and its bitmap in the "Spectra" folder.
struct PaletteChoice {
    std::string_view name;
    std::string_view menuText;
    std::string_view fileName;
};

/// The palettes in the order of the "Palettes" menu.
inline constexpr std::array<PaletteChoice, 6> kPaletteChoices{{
    {"Spectrum", "Spectrum", "Spectrum.bmp"},
    {"Palette", "Palette", "Palette.bmp"},
    {"Clear", "Clear skies", "Clear.bmp"},
    {"Forest", "Forest", "Forest.bmp"},
    {"Grey", "Grey", "Grey.bmp"},
    {"User", "User", "User.bmp"},
}};

/// The palette called `name`, letter case ignored; nullopt for any other name.
std::optional<PaletteChoice> FindPalette(std::string_view name);

/// A pixel of the palette field, (0, 0) at the top left.
struct FieldPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const FieldPoint&, const FieldPoint&) = default;
};

/// The pixels the palette field shows: kWidth x kHeight packed colours, all of one background
/// colour until a palette picture is copied in.
class PaletteField {
  public:
    static constexpr int kWidth = 316;
    static constexpr int kHeight = 69;

    explicit PaletteField(PackedColour background);

    /// A point kept inside the field: the pointer dragged beyond an edge picks the edge pixel.
    static FieldPoint Limit(int x, int y);
    static bool Contains(FieldPoint point);

    /// Sets one pixel; a point outside the field is ignored, so a larger picture can be copied
    /// in from its top-left corner without checks.
    void SetPixel(FieldPoint point, PackedColour colour);

    /// The colour at `point`, nullopt outside the field.
    std::optional<PackedColour> ColourAt(FieldPoint point) const;

  private:
    std::vector<PackedColour> pixels_;
};

}  // namespace hv
