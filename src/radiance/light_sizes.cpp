/*
 * Measures how large each light is from the radiance map's pixels. PixelMoments turns a pixel into
 * a SpreadSums piece, holding its luminance energy and first moment. RegionSpreadRadii and
 * CellSpreadRadii gather those pieces per clipped rectangle or per labelled cell. CoreSpreadRadius
 * narrows a cell's pieces to their core, and SpreadRadius turns energy and moment into a disc
 * radius. A cell with no lit pixel is sized by its shape, each pixel counted as evenly lit.
 */
#include "radiance/light_sizes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {
namespace {

double Length(const Direction& d) {
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// How far the core reaches, in radii, and how many times it is narrowed at most.
constexpr double kCoreReach = 1.5;
constexpr int kCorePasses = 30;

// Rec. 709 luminance weights on linear RGB, read from three consecutive floats.
double Luminance(const float* rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

/// The pieces of one cell: its light where it has any, else its area lit evenly.
void AddPiece(const PixelMoments& moments, int x, int y, const float* rgb, bool lit,
              std::vector<SpreadSums>& pieces) {
    // A cell with no light anywhere is sized by its shape, so every pixel counts with luminance 1;
    // in a lit cell, a pixel of zero or negative luminance adds no piece.
    if (!lit) {
        pieces.push_back(moments.EvenLight(x, y));
        return;
    }
    const double luminance = Luminance(rgb);
    if (luminance > 0.0)
        pieces.push_back(moments.Light(x, y, luminance));
}

}  // namespace

double SpreadRadius(const SpreadSums& sums) {
    if (!(sums.energy > 0.0) || !std::isfinite(sums.energy))
        return 0.0;
    // The ratio |m| / E is 1 for a point and falls as light spreads: at 0.75, 2 x 0.75 - 1 = 0.5
    // gives acos 0.5 = pi / 3; at 0.5 or below the clamp gives pi / 2.
    const double concentration = Length(sums.moment) / sums.energy;
    if (!std::isfinite(concentration))
        return kMaxSpreadRadius;
    return std::acos(std::clamp(2.0 * concentration - 1.0, 0.0, 1.0));
}

double CoreSpreadRadius(std::span<const SpreadSums> pieces) {
    SpreadSums whole;
    for (const SpreadSums& piece : pieces)
        whole += piece;
    double radius = SpreadRadius(whole);
    const double length = Length(whole.moment);
    // With no energy, or a moment that cancels out, there is no centre to narrow about, so the
    // whole cell's radius stands.
    if (!(whole.energy > 0.0) || !(length > 0.0))
        return radius;
    Direction centre{whole.moment.x / length, whole.moment.y / length, whole.moment.z / length};
    for (int pass = 0; pass < kCorePasses; ++pass) {
        const double reach = kCoreReach * radius;
        if (reach >= std::numbers::pi)
            break;  // the whole cell
        const double cosReach = std::cos(reach);
        SpreadSums core;
        for (const SpreadSums& piece : pieces) {
            const double along =
                piece.moment.x * centre.x + piece.moment.y * centre.y + piece.moment.z * centre.z;
            // Tests each piece's direction without normalising it: the piece is inside when its
            // moment's cosine to the centre is at least cos(reach). A piece with a zero moment
            // passes, as 0 >= 0.
            if (along >= cosReach * Length(piece.moment))
                core += piece;
        }
        const double coreLength = Length(core.moment);
        // A narrowing that would keep less than half of the cell's energy stops here with the
        // previous radius, so a source holding under half of its cell is not given its own small
        // size.
        if (core.energy < 0.5 * whole.energy || !(coreLength > 0.0))
            break;
        const double next = SpreadRadius(core);
        centre = {core.moment.x / coreLength, core.moment.y / coreLength,
                  core.moment.z / coreLength};
        // Settled once the radius changes by at most 0.1 %; otherwise narrowing continues up to
        // kCorePasses times.
        const bool settled = std::abs(next - radius) <= 1e-3 * radius;
        radius = next;
        if (settled)
            break;
    }
    return radius;
}

PixelMoments::PixelMoments(const RadianceMap& map)
    : width_(map.Width()), centres_(map.EnergyCentres()) {
    // Rows use the same angular step as columns, 2 pi / width; the max with 1 keeps an empty map
    // from dividing by zero.
    const double step = 2.0 * std::numbers::pi / std::max(map.Width(), 1);
    columns_.reserve(static_cast<std::size_t>(std::max(map.Width(), 0)));
    for (int x = 0; x < map.Width(); ++x) {
        columns_.push_back(
            LongitudeMoment(x * step - std::numbers::pi, (x + 1) * step - std::numbers::pi));
    }
    rows_.reserve(static_cast<std::size_t>(std::max(map.Height(), 0)));
    solidAngle_.reserve(rows_.capacity());
    for (int y = 0; y < map.Height(); ++y) {
        rows_.push_back(PolarMoment(y * step, (y + 1) * step));
        solidAngle_.push_back(map.PixelSolidAngle(y));
    }
}

std::vector<double> RegionSpreadRadii(const RadianceMap& map, std::span<const MapRegion> regions) {
    std::vector<double> radii;
    radii.reserve(regions.size());
    const PixelMoments moments(map);
    const std::span<const float> values = map.Values();
    std::vector<SpreadSums> pieces;
    for (const MapRegion& region : regions) {
        const int x0 = std::max(region.x0, 0);
        const int x1 = std::min(region.x1, map.Width());
        const int y0 = std::max(region.y0, 0);
        const int y1 = std::min(region.y1, map.Height());
        const auto rgb = [&](int x, int y) {
            return values.data() + (static_cast<std::size_t>(y) * map.Width() + x) * 3;
        };
        bool lit = false;
        // Stops at the first pixel of positive luminance: only whether the region holds any light
        // matters.
        for (int y = y0; y < y1 && !lit; ++y) {
            for (int x = x0; x < x1 && !lit; ++x)
                lit = Luminance(rgb(x, y)) > 0.0;
        }
        pieces.clear();
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                AddPiece(moments, x, y, rgb(x, y), lit, pieces);
        }
        radii.push_back(CoreSpreadRadius(pieces));
    }
    return radii;
}

std::vector<double> CellSpreadRadii(const RadianceMap& map, std::span<const int> cells,
                                    int cellCount) {
    const std::size_t count = static_cast<std::size_t>(std::max(cellCount, 0));
    const std::span<const float> values = map.Values();
    // Only pixels that have both a cell label and three colour values are read.
    const std::size_t pixels = std::min(cells.size(), values.size() / 3);
    // The pixels grouped by cell (a counting sort), and which cells have light.
    std::vector<std::size_t> first(count + 1, 0);
    std::vector<bool> lit(count, false);
    for (std::size_t i = 0; i < pixels; ++i) {
        const int cell = cells[i];
        // Labels outside 0 ... cellCount - 1 belong to no cell and are skipped in both passes.
        if (cell < 0 || static_cast<std::size_t>(cell) >= count)
            continue;
        ++first[static_cast<std::size_t>(cell) + 1];
        if (Luminance(values.data() + i * 3) > 0.0)
            lit[static_cast<std::size_t>(cell)] = true;
    }
    // Running sum turns counts into start offsets, and next hands out slots within each cell. With
    // cells {1, 0, 1} and two cells, counts {0, 1, 2} become {0, 1, 3}, giving order {1, 0, 2}.
    for (std::size_t c = 0; c < count; ++c)
        first[c + 1] += first[c];
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    std::vector<std::size_t> order(first.back());
    for (std::size_t i = 0; i < pixels; ++i) {
        const int cell = cells[i];
        if (cell >= 0 && static_cast<std::size_t>(cell) < count)
            order[next[static_cast<std::size_t>(cell)]++] = i;
    }

    const PixelMoments moments(map);
    const auto width = static_cast<std::size_t>(std::max(map.Width(), 1));
    std::vector<double> radii(count, 0.0);
    std::vector<SpreadSums> pieces;
    for (std::size_t c = 0; c < count; ++c) {
        pieces.clear();
        for (std::size_t k = first[c]; k < first[c + 1]; ++k) {
            const std::size_t i = order[k];
            // The row-major index gives back the pixel's column and row.
            AddPiece(moments, static_cast<int>(i % width), static_cast<int>(i / width),
                     values.data() + i * 3, lit[c], pieces);
        }
        radii[c] = CoreSpreadRadius(pieces);
    }
    return radii;
}

}  // namespace hv
