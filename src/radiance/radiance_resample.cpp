/*
 * Reduces longitude-elevation images onto a radiance map by exact area averaging, one source row
 * at a time. The constructor works out, for every source column, the destination columns it
 * overlaps, with the fractions and longitude factors of each overlap. AddRow spreads a row over
 * those columns into rowSum_ and rowMoment_, then distributes these over the destination rows it
 * overlaps, weighted by cosine differences, into energy_ and moment_. Result divides the
 * accumulated energy by each map row's cosine difference to give mean radiance and turns the
 * moments into energy-centre offsets. ResampleRadiance and RadianceFromRgba feed rows through this
 * path.
 */
#include "radiance/radiance_resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "radiance/direction_moments.h"

namespace hv {
namespace {

// cos(a) - cos(b) without the cancellation of subtracting two nearly equal cosines: thin
// overlaps near the zenith would otherwise lose most of their digits.
double CosineDifference(double a, double b) {
    // Uses cos a - cos b = 2 sin((a + b) / 2) sin((b - a) / 2). For a = 0 and b = 1e-8, cos b
    // rounds to exactly 1 in double, so subtracting gives 0, while the product gives 5e-17.
    return 2.0 * std::sin(0.5 * (a + b)) * std::sin(0.5 * (b - a));
}

}  // namespace

AreaAverager::AreaAverager(int sourceWidth, int sourceHeight, int width, int height) {
    // With a size below 1 every member keeps its default, so Result() returns an empty map and
    // AddRow rejects every row, since sourceHeight_ is 0.
    if (sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1)
        return;
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    width_ = width;
    height_ = height;
    // In units of 1 / (sourceWidth * width) of the circle, source column x spans
    // [x * width, (x + 1) * width) and destination column d spans [d * sourceWidth, ...): the
    // overlaps are exact integers.
    const std::int64_t sw = sourceWidth, dw = width;
    // The 64-bit product keeps sw * dw exact for sides up to tens of thousands. Example:
    // sourceWidth 3 and width 2 give units of 1/6 of the circle. Source column 1 spans [2, 4),
    // which falls half into destination 0's [0, 3) and half into destination 1's [3, 6).
    const double radians = 2.0 * std::numbers::pi / static_cast<double>(sw * dw);
    columnFirst_.reserve(static_cast<std::size_t>(sourceWidth) + 1);
    for (std::int64_t x = 0; x < sw; ++x) {
        columnFirst_.push_back(static_cast<int>(columnShares_.size()));
        const std::int64_t start = x * dw, end = start + dw;
        // d starts at the destination column holding `start` and stops at the first one that
        // begins at or after `end`.
        for (std::int64_t d = start / sw; d * sw < end; ++d) {
            const std::int64_t a = std::max(start, d * sw), b = std::min(end, (d + 1) * sw);
            const LongitudeFactors moment =
                LongitudeMoment(static_cast<double>(a) * radians - std::numbers::pi,
                                static_cast<double>(b) * radians - std::numbers::pi);
            // The weight is the share of the destination column that the overlap fills, so the
            // weights reaching one destination column add up to 1. In the 3-to-2 example,
            // destination 0 gets 2/3 from source 0 and 1/3 from source 1.
            columnShares_.push_back({static_cast<int>(d), static_cast<double>(b - a) / sw, moment.x,
                                     moment.y, moment.z});
        }
    }
    // The closing offset lets AddRow read the last column's shares as [columnFirst_[x],
    // columnFirst_[x + 1]) like any other.
    columnFirst_.push_back(static_cast<int>(columnShares_.size()));
    rowSum_.assign(static_cast<std::size_t>(width) * 3, 0.0);
    energy_.assign(static_cast<std::size_t>(width) * height * 3, 0.0);
    rowMoment_.assign(static_cast<std::size_t>(width) * 3, 0.0);
    moment_.assign(static_cast<std::size_t>(width) * height * 3, 0.0);
}

double AreaAverager::SourcePixelSolidAngle(int row) const {
    // unit is the polar angle of one source row: the map's polar range, height * 2 pi / width,
    // split into sourceHeight rows, which is pi / sourceHeight for a full dome.
    const double unit = 2.0 * std::numbers::pi / width_ * height_ / sourceHeight_;
    return 2.0 * std::numbers::pi / sourceWidth_ * CosineDifference(row * unit, (row + 1) * unit);
}

void AreaAverager::AddRow(int row, std::span<const float> rgb) {
    // A row outside the source, or a span too short, is dropped, so that row stays black in
    // Result().
    if (row < 0 || row >= sourceHeight_ ||
        rgb.size() < static_cast<std::size_t>(sourceWidth_) * 3) {
        return;
    }
    // The row buffers are reused for each row and must start at zero, or the previous row would be
    // counted twice.
    std::fill(rowSum_.begin(), rowSum_.end(), 0.0);
    std::fill(rowMoment_.begin(), rowMoment_.end(), 0.0);
    const float* in = rgb.data();
    for (int x = 0; x < sourceWidth_; ++x, in += 3) {
        const double luminance = 0.2126 * in[0] + 0.7152 * in[1] + 0.0722 * in[2];
        for (int i = columnFirst_[x]; i < columnFirst_[x + 1]; ++i) {
            const Share& share = columnShares_[i];
            const std::size_t target = static_cast<std::size_t>(share.target) * 3;
            double* out = rowSum_.data() + target;
            const double w = share.weight;
            out[0] += w * in[0];
            out[1] += w * in[1];
            out[2] += w * in[2];
            double* moment = rowMoment_.data() + target;
            moment[0] += luminance * share.momentX;
            moment[1] += luminance * share.momentY;
            moment[2] += luminance * share.momentZ;
        }
    }
    // In units of 1 / (sourceHeight * height) of the map's polar range, source row `row` spans
    // [row * height, (row + 1) * height) and destination row d spans [d * sourceHeight, ...).
    const std::int64_t sh = sourceHeight_, dh = height_;
    // Here the polar range is split into sourceHeight * height units, so the source row and
    // destination row bounds below are exact integers, as with the columns.
    const double unit = 2.0 * std::numbers::pi / width_ / sh;
    const std::int64_t start = row * dh, end = start + dh;
    for (std::int64_t d = start / sh; d * sh < end; ++d) {
        const std::int64_t a = std::max(start, d * sh), b = std::min(end, (d + 1) * sh);
        // With the column weight a fraction of a map column, energy_ accumulates radiance times
        // solid angle divided by the longitude step; Result divides by step times the cosine
        // difference again.
        const double w = CosineDifference(a * unit, b * unit);
        double* out = energy_.data() + static_cast<std::size_t>(d) * width_ * 3;
        for (std::size_t i = 0; i < rowSum_.size(); ++i)
            out[i] += w * rowSum_[i];
        const PolarFactors polar =
            PolarMoment(static_cast<double>(a) * unit, static_cast<double>(b) * unit);
        double* moment = moment_.data() + static_cast<std::size_t>(d) * width_ * 3;
        for (std::size_t i = 0; i < rowMoment_.size(); i += 3) {
            moment[i] += polar.horizontal * rowMoment_[i];
            moment[i + 1] += polar.horizontal * rowMoment_[i + 1];
            moment[i + 2] += polar.vertical * rowMoment_[i + 2];
        }
    }
}

RadianceMap AreaAverager::Result() const {
    RadianceMap map(width_, height_);
    if (map.Empty())
        return map;
    // Map row y spans polar angles [y, y + 1) * step, the same step as the longitude of a column.
    const double step = 2.0 * std::numbers::pi / width_;
    std::span<float> values = map.Values();
    // Offsets start at zero, which black pixels keep.
    std::vector<float> centres(values.size(), 0.0f);
    std::vector<LongitudeFactors> columns(static_cast<std::size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        columns[static_cast<std::size_t>(x)] =
            LongitudeMoment(x * step - std::numbers::pi, (x + 1) * step - std::numbers::pi);
    }
    for (int y = 0; y < height_; ++y) {
        const double cosines = CosineDifference(y * step, (y + 1) * step);
        const std::size_t first = static_cast<std::size_t>(y) * width_ * 3;
        for (std::size_t i = first; i < first + static_cast<std::size_t>(width_) * 3; ++i) {
            // Dividing by the row's cosine difference turns energy_ back into mean radiance: a map
            // pixel wholly covered by source pixels of radiance 2 accumulates 2 * cosines and
            // reads back 2.
            values[i] = static_cast<float>(energy_[i] / cosines);
        }
        // Each pixel's mean direction of its light, less that of its area: the moments and the
        // luminance energy come from the same shares, so the mean is a true mean of unit vectors.
        const PolarFactors polar = PolarMoment(y * step, (y + 1) * step);
        const double solidAngle = step * cosines;
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = first + static_cast<std::size_t>(x) * 3;
            const double energy =
                step * (0.2126 * energy_[i] + 0.7152 * energy_[i + 1] + 0.0722 * energy_[i + 2]);
            // The negated test also skips a NaN energy; black pixels keep zero offsets and are
            // never divided by zero.
            if (!(energy > 0.0))
                continue;
            const LongitudeFactors& column = columns[static_cast<std::size_t>(x)];
            // moment over luminance energy is the mean direction of the pixel's light; the second
            // term is that mean for an evenly lit pixel, so an evenly lit pixel gets a zero
            // offset.
            centres[i] =
                static_cast<float>(moment_[i] / energy - column.x * polar.horizontal / solidAngle);
            centres[i + 1] = static_cast<float>(moment_[i + 1] / energy -
                                                column.y * polar.horizontal / solidAngle);
            centres[i + 2] = static_cast<float>(moment_[i + 2] / energy -
                                                column.z * polar.vertical / solidAngle);
        }
    }
    map.SetEnergyCentres(std::move(centres));
    return map;
}

RadianceMap ResampleRadiance(const RadianceMap& map, int width, int height) {
    if (map.Empty() || width < 1 || height < 1)
        return {};
    // Equal sizes return a plain copy, which keeps the map's existing energy centres.
    if (map.Width() == width && map.Height() == height)
        return map;
    AreaAverager averager(map.Width(), map.Height(), width, height);
    const std::span<const float> values = map.Values();
    const std::size_t rowValues = static_cast<std::size_t>(map.Width()) * 3;
    for (int y = 0; y < map.Height(); ++y) {
        averager.AddRow(y, values.subspan(y * rowValues, rowValues));
    }
    return averager.Result();
}

RadianceMap CropRadiance(const RadianceMap& map, int left, int top, int width, int height) {
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    // long long keeps left + width from overflowing int; a rectangle outside the map, or one of
    // non-positive size, comes out empty.
    const int x1 = std::min<long long>(static_cast<long long>(left) + width, map.Width());
    const int y1 = std::min<long long>(static_cast<long long>(top) + height, map.Height());
    if (x1 <= x0 || y1 <= y0)
        return {};
    // Built pixel by pixel, so the crop carries no energy centres.
    RadianceMap cropped(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            cropped.Set(x - x0, y - y0, map.At(x, y));
    }
    return cropped;
}

float SrgbToLinear(std::uint8_t value) {
    // The table is built once, on the first call, with the sRGB decoding curve: linear up to
    // 0.04045 and a 2.4 power above it. For example, 128 gives about 0.216.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table[value];
}

RadianceMap RadianceFromRgba(int sourceWidth, int sourceHeight, std::span<const std::uint8_t> rgba,
                             int width, int height) {
    // A byte count that does not match the sizes gives an empty map before any averaging;
    // destination sizes below 1 reach the averager, which also returns an empty map.
    if (sourceWidth < 1 || sourceHeight < 1 ||
        rgba.size() != static_cast<std::size_t>(sourceWidth) * sourceHeight * 4) {
        return {};
    }
    AreaAverager averager(sourceWidth, sourceHeight, width, height);
    // One row of linear floats is reused for every row, so the decoded image is never held whole
    // as floats.
    std::vector<float> row(static_cast<std::size_t>(sourceWidth) * 3);
    for (int y = 0; y < sourceHeight; ++y) {
        const std::uint8_t* in = rgba.data() + static_cast<std::size_t>(y) * sourceWidth * 4;
        for (int x = 0; x < sourceWidth; ++x, in += 4) {
            row[x * 3] = SrgbToLinear(in[0]);
            row[x * 3 + 1] = SrgbToLinear(in[1]);
            row[x * 3 + 2] = SrgbToLinear(in[2]);
        }
        averager.AddRow(y, row);
    }
    return averager.Result();
}

}  // namespace hv
