/*
 * Builds a sorted, deduplicated list of palette colours once, then answers nearest-colour queries
 * by scanning outwards from the query's red value. The constructor unpacks each packed colour and
 * sorts by red, green, blue and then palette index, keeping only the first index of each colour.
 * Nearest relies on that red order to stop early in both directions.
 */
#include "imaging/filters/palette_search.h"

#include <algorithm>
#include <limits>

#include "colour/colour_functions.h"

namespace hv::filters {

PaletteSearch::PaletteSearch(std::span<const PackedColour> palette) {
    entries_.reserve(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb rgb = ColourToRGB(palette[i]);
        entries_.push_back({rgb.red, rgb.green, rgb.blue, static_cast<int>(i)});
    }
    // The index is the last key, so equal colours end up next to each other in palette order, and
    // std::unique keeps the first of each run, which is the lowest index.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.red != b.red) {
            return a.red < b.red;
        }
        if (a.green != b.green) {
            return a.green < b.green;
        }
        if (a.blue != b.blue) {
            return a.blue < b.blue;
        }
        return a.index < b.index;
    });
    // Repeated colours (a posterize palette repeats its first colour up to 253 times) can never
    // win over their first occurrence.
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) {
                                   return a.red == b.red && a.green == b.green && a.blue == b.blue;
                               }),
                   entries_.end());
}

Rgb PaletteSearch::Nearest(Rgb colour) const {
    if (entries_.empty()) {
        return {};
    }
    const int red = colour.red;
    const int green = colour.green;
    const int blue = colour.blue;
    int bestDistance = std::numeric_limits<int>::max();
    int bestIndex = std::numeric_limits<int>::max();
    const Entry* best = nullptr;
    // Equal distances can only come from different colours after deduplication; the lower palette
    // index then wins, as the class promises.
    auto consider = [&](const Entry& entry) {
        const int dr = entry.red - red;
        const int dg = entry.green - green;
        const int db = entry.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance || (distance == bestDistance && entry.index < bestIndex)) {
            bestDistance = distance;
            bestIndex = entry.index;
            best = &entry;
        }
    };
    // The first entry whose red is not below the query's red; the forward loop covers reds at or
    // above it and the backward loop covers reds below it.
    const auto start = std::lower_bound(entries_.begin(), entries_.end(), red,
                                        [](const Entry& e, int r) { return e.red < r; });
    // Walk outwards from the red position; a side ends where its red difference alone is
    // already further than the best (equal can still win a tie on the index).
    for (auto it = start; it != entries_.end(); ++it) {
        const int dr = it->red - red;
        // Example: query red 100, best distance so far 25; an entry with red 106 has dr² 36 > 25,
        // and every later entry's red is larger still, so the scan stops.
        if (dr * dr > bestDistance) {
            break;
        }
        consider(*it);
    }
    for (auto it = start; it != entries_.begin();) {
        --it;
        const int dr = it->red - red;
        if (dr * dr > bestDistance) {
            break;
        }
        consider(*it);
    }
    // best is always set here: whichever loop runs first meets an entry while bestDistance is
    // still the int maximum, which no squared red difference exceeds.
    return {static_cast<std::uint8_t>(best->red), static_cast<std::uint8_t>(best->green),
            static_cast<std::uint8_t>(best->blue)};
}

}  // namespace hv::filters
