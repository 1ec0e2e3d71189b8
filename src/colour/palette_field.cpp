/*
 * Looks up the picker's palettes by name and keeps the field's pixels in one row-major vector of
 * kWidth × kHeight colours. SetPixel and ColourAt check a point with Contains before indexing it.
 * Limit instead moves a pointer position onto the nearest edge pixel.
 */
#include "colour/palette_field.h"

#include <algorithm>
#include <cctype>

namespace hv {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal never reads past b. Each char goes through
    // unsigned char because toupper is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Row-major with a stride of 316, so (3, 2) is index 2 × 316 + 3 = 635. Callers check Contains
// first.
std::size_t IndexOf(FieldPoint point) {
    return static_cast<std::size_t>(point.y) * PaletteField::kWidth +
           static_cast<std::size_t>(point.x);
}

}  // namespace

std::optional<PaletteChoice> FindPalette(std::string_view name) {
    for (const PaletteChoice& choice : kPaletteChoices) {
        if (EqualIgnoringCase(choice.name, name)) {
            return choice;
        }
    }
    return std::nullopt;
}

PaletteField::PaletteField(PackedColour background)
    : pixels_(static_cast<std::size_t>(kWidth) * kHeight, background) {}

FieldPoint PaletteField::Limit(int x, int y) {
    return {std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)};
}

bool PaletteField::Contains(FieldPoint point) {
    return point.x >= 0 && point.x < kWidth && point.y >= 0 && point.y < kHeight;
}

void PaletteField::SetPixel(FieldPoint point, PackedColour colour) {
    if (Contains(point)) {
        pixels_[IndexOf(point)] = colour;
    }
}

std::optional<PackedColour> PaletteField::ColourAt(FieldPoint point) const {
    if (!Contains(point)) {
        return std::nullopt;
    }
    return pixels_[IndexOf(point)];
}

}  // namespace hv
