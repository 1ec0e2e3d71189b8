/*
 * Pulls bright, compact light sources (keys) out of a full-dome map and leaves the residual in the
 * map. Pixels brighter than kKeyContrast times a local median background are joined into sources
 * by 8-connectivity that wraps in longitude and across the poles. The most energetic sources above
 * a share of the map's luminance energy become keys. Each key's pixels, widened by a margin, go to
 * FillHoles, and the key's energy is what the fill took away. Every early return leaves the map as
 * it was, with no keys.
 */
#include "radiance/key_extraction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "radiance/light_sizes.h"
#include "radiance/residual_fill.h"

namespace hv {
namespace {

// Blocks across the map's width for the background, and the blocks around a block whose median
// is its background (5 x 5: about 7 degrees).
constexpr int kBackgroundBlocks = 256;
constexpr int kBackgroundReach = 2;
// A key's margin: this share of its radius, and at least this many pixels.
constexpr double kMarginShare = 1.0 / 3.0;
constexpr int kLeastMargin = 2;

double Lum(const float* rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

/// Union-find over the source pixels (by their position in the sorted list).
class Groups {
  public:
    explicit Groups(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    // Path halving: each step repoints a node to its grandparent, so chains shorten as roots are
    // looked up.
    std::size_t Root(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Root(a);
        b = Root(b);
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    }

  private:
    std::vector<std::size_t> parent_;
};

/// A source: its pixels (indices into the map) and its luminance energy above the background.
struct Source {
    std::vector<std::int64_t> pixels;
    double energy = 0.0;
};

/// Marks, along a line of `length` cells (wrapping when `wraps`), every cell within `reach` of a
/// marked one. Two sweeps of distances, so the cost does not grow with the reach.
void Widen(std::vector<unsigned char>& line, int reach, bool wraps) {
    const int length = static_cast<int>(line.size());
    if (reach <= 0 || length == 0)
        return;
    const int far = 1 << 29;
    std::vector<int> distance(static_cast<std::size_t>(length), far);
    // Left to right (twice round when wrapping, so the distance carries over the seam).
    int last = far;
    // When wrapping, the second pass starts with the distance carried from the line's end. In
    // 000001 with reach 1, the first cell gets distance 1 only on that pass.
    for (int pass = 0; pass < (wraps ? 2 : 1); ++pass) {
        for (int i = 0; i < length; ++i) {
            last = line[static_cast<std::size_t>(i)] ? 0 : std::min(far, last + 1);
            distance[static_cast<std::size_t>(i)] =
                std::min(distance[static_cast<std::size_t>(i)], last);
        }
    }
    last = far;
    for (int pass = 0; pass < (wraps ? 2 : 1); ++pass) {
        for (int i = length - 1; i >= 0; --i) {
            last = line[static_cast<std::size_t>(i)] ? 0 : std::min(far, last + 1);
            distance[static_cast<std::size_t>(i)] =
                std::min(distance[static_cast<std::size_t>(i)], last);
        }
    }
    for (int i = 0; i < length; ++i) {
        line[static_cast<std::size_t>(i)] = distance[static_cast<std::size_t>(i)] <= reach;
    }
}

/// The pixels a key takes: its source's, widened by its margin (wider in longitude where the
/// rows are short), in map indices, sorted.
std::vector<std::int64_t> KeyPixels(const Source& source, int width, int height) {
    const std::int64_t first = source.pixels.front();
    // Offsets are taken from the first pixel's column, so a source crossing the seam spans a short
    // signed range.
    const int reference = static_cast<int>(first % width);
    int minOffset = 0, maxOffset = 0, minRow = height, maxRow = -1;
    for (const std::int64_t p : source.pixels) {
        const int x = static_cast<int>(p % width);
        const int y = static_cast<int>(p / width);
        // Signed offset in [-width/2, width/2). For width 8, reference 7 and x 0: ((-7) + 8 + 4) %
        // 8 - 4 = 1, one column right across the seam.
        const int offset = ((x - reference) % width + width + width / 2) % width - width / 2;
        minOffset = std::min(minOffset, offset);
        maxOffset = std::max(maxOffset, offset);
        minRow = std::min(minRow, y);
        maxRow = std::max(maxRow, y);
    }
    // Radius of a disc with as many pixels as the source. 100 pixels give 5.64 and a margin of
    // max(2, ceil(1.88)) = 2; 900 pixels give 16.9 and a margin of 6.
    const double radius = std::sqrt(static_cast<double>(source.pixels.size()) / std::numbers::pi);
    const int margin = std::max(kLeastMargin, static_cast<int>(std::ceil(kMarginShare * radius)));
    const int top = std::max(0, minRow - margin);
    const int bottom = std::min(height - 1, maxRow + margin);
    const double step = 2.0 * std::numbers::pi / width;
    std::vector<int> rowReach(static_cast<std::size_t>(bottom - top + 1));
    int widest = 0;
    for (int y = top; y <= bottom; ++y) {
        const double s = std::sin((y + 0.5) * step);
        // A margin spans more columns where rows are short: the reach is the margin over the sine
        // of the row centre's angle, so margin 3 at sine 0.5 reaches 6 columns. It is capped at
        // half the width, and 1e-9 guards the division.
        const double reach = std::min(width / 2.0, margin / std::max(s, 1e-9));
        rowReach[static_cast<std::size_t>(y - top)] = static_cast<int>(std::ceil(reach));
        widest = std::max(widest, rowReach[static_cast<std::size_t>(y - top)]);
    }
    // Round the whole circle when the source meets a pole or would meet itself round the back.
    const bool whole =
        minRow == 0 || maxRow == height - 1 || maxOffset - minOffset + 1 + 2 * widest >= width;
    const int start = whole ? 0 : reference + minOffset - widest;
    const int columns = whole ? width : maxOffset - minOffset + 1 + 2 * widest;
    const int rows = bottom - top + 1;
    std::vector<unsigned char> mask(static_cast<std::size_t>(columns) * rows, 0);
    const auto cell = [&](int column, int row) -> unsigned char& {
        return mask[static_cast<std::size_t>(row) * columns + column];
    };
    for (const std::int64_t p : source.pixels) {
        const int x = static_cast<int>(p % width);
        const int y = static_cast<int>(p / width);
        const int column = ((x - start) % width + width) % width;
        cell(column, y - top) = 1;
    }
    std::vector<unsigned char> line;
    // Horizontal pass, each row with its own reach; it wraps only when the window covers the whole
    // circle.
    for (int row = 0; row < rows; ++row) {
        line.assign(mask.begin() + static_cast<std::ptrdiff_t>(row) * columns,
                    mask.begin() + static_cast<std::ptrdiff_t>(row + 1) * columns);
        Widen(line, rowReach[static_cast<std::size_t>(row)], whole);
        std::copy(line.begin(), line.end(),
                  mask.begin() + static_cast<std::ptrdiff_t>(row) * columns);
    }
    // Vertical pass with the plain margin and no wrapping, since the window already stops at the
    // map's first and last rows.
    for (int column = 0; column < columns; ++column) {
        line.resize(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            line[static_cast<std::size_t>(row)] = cell(column, row);
        Widen(line, margin, false);
        for (int row = 0; row < rows; ++row)
            cell(column, row) = line[static_cast<std::size_t>(row)];
    }
    std::vector<std::int64_t> pixels;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (cell(column, row)) {
                const int x = ((start + column) % width + width) % width;
                pixels.push_back(static_cast<std::int64_t>(top + row) * width + x);
            }
        }
    }
    // Window columns past the seam map back to small x, so sorting restores raster order.
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    return pixels;
}

}  // namespace

KeyExtraction ExtractKeys(RadianceMap& map, std::optional<int> count) {
    KeyExtraction result;
    result.mapEnergy = MapEnergy(map);
    result.residualEnergy = result.mapEnergy;
    // Only full domes are searched; any other map returns no keys.
    if (!map.IsFullDome())
        return result;
    const int width = map.Width();
    const int height = map.Height();
    const std::span<float> values = map.Values();
    std::vector<double> solidAngle(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        solidAngle[static_cast<std::size_t>(y)] = map.PixelSolidAngle(y);

    // The blocks' mean luminance.
    const int block = std::max(1, width / kBackgroundBlocks);
    const int blocksAcross = (width + block - 1) / block;
    const int blocksDown = (height + block - 1) / block;
    std::vector<double> blockMean(static_cast<std::size_t>(blocksAcross) * blocksDown, 0.0);
    std::vector<double> blockPixels(blockMean.size(), 0.0);
    double luminanceEnergy = 0.0;
    for (int y = 0; y < height; ++y) {
        const std::size_t blockRow = static_cast<std::size_t>(y / block) * blocksAcross;
        const float* rgb = values.data() + static_cast<std::size_t>(y) * width * 3;
        double rowSum = 0.0;
        for (int x = 0; x < width; ++x, rgb += 3) {
            const double l = Lum(rgb);
            blockMean[blockRow + static_cast<std::size_t>(x / block)] += l;
            rowSum += l;
        }
        luminanceEnergy += rowSum * solidAngle[static_cast<std::size_t>(y)];
        for (int bx = 0; bx < blocksAcross; ++bx) {
            // Counts each block's columns in this row, so a partial last block divides by its true
            // pixel count. For width 601 and block 2, the last block has 1 column a row.
            blockPixels[blockRow + static_cast<std::size_t>(bx)] +=
                std::min(block, width - bx * block);
        }
    }
    // The negated test also rejects NaN, so a black or non-finite map yields no keys.
    if (!(luminanceEnergy > 0.0) || !std::isfinite(luminanceEnergy))
        return result;
    for (std::size_t i = 0; i < blockMean.size(); ++i)
        blockMean[i] /= std::max(blockPixels[i], 1.0);

    // The background: the median of the block means around; and the threshold above it.
    const double meanRadiance = luminanceEnergy / (4.0 * std::numbers::pi);
    // A thousandth of the mean radiance, so the threshold over a black region stays positive.
    const double floor = 1e-3 * meanRadiance;
    std::vector<double> background(blockMean.size());
    std::vector<double> around;
    for (int by = 0; by < blocksDown; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx) {
            around.clear();
            for (int dy = -kBackgroundReach; dy <= kBackgroundReach; ++dy) {
                const int ny = by + dy;
                // Block rows beyond the map are skipped while longitude wraps, so edge rows take
                // the median of 15 or 20 means instead of 25.
                if (ny < 0 || ny >= blocksDown)
                    continue;
                for (int dx = -kBackgroundReach; dx <= kBackgroundReach; ++dx) {
                    const int nx = ((bx + dx) % blocksAcross + blocksAcross) % blocksAcross;
                    around.push_back(blockMean[static_cast<std::size_t>(ny) * blocksAcross + nx]);
                }
            }
            // For 25 means this is the 13th smallest; for 20, the 11th, the upper of the two
            // central values.
            const auto middle = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
            std::nth_element(around.begin(), middle, around.end());
            background[static_cast<std::size_t>(by) * blocksAcross + bx] = std::max(*middle, floor);
        }
    }
    const auto backgroundAt = [&](int x, int y) {
        return background[static_cast<std::size_t>(y / block) * blocksAcross +
                          static_cast<std::size_t>(x / block)];
    };

    // The source pixels, in raster order.
    std::vector<std::int64_t> bright;
    for (int y = 0; y < height; ++y) {
        const float* rgb = values.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, rgb += 3) {
            // Pushed in raster order, so bright stays sorted for find's binary search.
            if (Lum(rgb) > kKeyContrast * backgroundAt(x, y))
                bright.push_back(static_cast<std::int64_t>(y) * width + x);
        }
    }
    if (bright.empty())
        return result;
    const auto find = [&](std::int64_t index) -> std::int64_t {
        const auto it = std::lower_bound(bright.begin(), bright.end(), index);
        return it != bright.end() && *it == index ? it - bright.begin() : -1;
    };
    Groups groups(bright.size());
    for (std::size_t i = 0; i < bright.size(); ++i) {
        const int x = static_cast<int>(bright[i] % width);
        const int y = static_cast<int>(bright[i] / width);
        const auto join = [&](int nx, int ny) {
            nx = (nx % width + width) % width;
            const std::int64_t j = find(static_cast<std::int64_t>(ny) * width + nx);
            if (j >= 0)
                groups.Join(i, static_cast<std::size_t>(j));
        };
        // The left and three upper neighbours cover each 8-connected pair once. Columns wrap, so x
        // = 0 joins x = width - 1.
        join(x - 1, y);
        if (y > 0) {
            join(x - 1, y - 1);
            join(x, y - 1);
            join(x + 1, y - 1);
        }
        // Round a pole: the pixel half a turn away touches this one at the pole.
        if ((y == 0 || y == height - 1) && x < width / 2)
            join(x + width / 2, y);
    }
    std::vector<Source> sources;
    std::vector<std::int64_t> sourceOf(bright.size(), -1);
    // Sources are numbered in the order of their first pixel. Energy counts only luminance above
    // the background, weighted by the row's solid angle.
    for (std::size_t i = 0; i < bright.size(); ++i) {
        const std::size_t root = groups.Root(i);
        if (sourceOf[root] < 0) {
            sourceOf[root] = static_cast<std::int64_t>(sources.size());
            sources.emplace_back();
        }
        Source& source = sources[static_cast<std::size_t>(sourceOf[root])];
        const int x = static_cast<int>(bright[i] % width);
        const int y = static_cast<int>(bright[i] / width);
        source.pixels.push_back(bright[i]);
        source.energy += (Lum(values.data() + bright[i] * 3) - backgroundAt(x, y)) *
                         solidAngle[static_cast<std::size_t>(y)];
    }
    bright = {};
    // Most energetic first; the stable sort keeps raster order among equal energies.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const Source& a, const Source& b) { return a.energy > b.energy; });
    // The least energy a key needs is a share of the map's luminance energy: one share when count
    // is given, another without it.
    const double least = (count ? kMinKeyShare : kKeyShareWithoutCount) * luminanceEnergy;
    // count, or kDefaultMaxKeys when absent, clamped into [kMinKeys, kMaxKeys].
    const std::size_t most =
        static_cast<std::size_t>(std::clamp(count.value_or(kDefaultMaxKeys), kMinKeys, kMaxKeys));
    std::size_t chosen = 0;
    // Sources are sorted, so the first one below least, or past most, ends the keys.
    while (chosen < sources.size() && chosen < most && sources[chosen].energy >= least)
        ++chosen;
    if (chosen == 0)
        return result;
    sources.resize(chosen);

    // The keys' pixels; where two keys' margins meet, the more energetic keeps the pixel.
    std::vector<std::pair<std::int64_t, int>> taken;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        for (const std::int64_t p : KeyPixels(sources[k], width, height))
            taken.emplace_back(p, static_cast<int>(k));
    }
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                taken.end());
    std::vector<std::int64_t> holes(taken.size());
    std::vector<int> owners(taken.size());
    // The holes' RGB before FillHoles, used for the map sums and for each pixel's removed
    // luminance.
    std::vector<float> before(taken.size() * 3);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        holes[i] = taken[i].first;
        owners[i] = taken[i].second;
        std::copy_n(values.data() + holes[i] * 3, 3, before.data() + i * 3);
    }
    taken = {};
    FillHoles(map, holes, owners);

    // Each key's energy: the map's over its pixels less the residual's; a fill above the map in a
    // channel is scaled down to it, so no key is negative in any channel.
    const std::size_t keys = sources.size();
    std::vector<double> mapSum(keys * 3, 0.0), fillSum(keys * 3, 0.0);
    // Per key and channel, the solid-angle-weighted sum over its holes, of the original values or
    // of the map's current ones.
    const auto sumOver = [&](std::vector<double>& sums, bool filled) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const double w = solidAngle[static_cast<std::size_t>(holes[i] / width)];
            const float* rgb = filled ? values.data() + holes[i] * 3 : before.data() + i * 3;
            for (int c = 0; c < 3; ++c)
                sums[static_cast<std::size_t>(owners[i]) * 3 + c] += w * rgb[c];
        }
    };
    sumOver(mapSum, false);
    sumOver(fillSum, true);
    // Where a key's fill outweighs the original in a channel, that key's holes are scaled by the
    // ratio in that channel. Map sum 2 against fill sum 3 scales each value by 2/3, bringing the
    // energy to about zero.
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const auto k = static_cast<std::size_t>(owners[i]);
        for (int c = 0; c < 3; ++c) {
            if (fillSum[k * 3 + c] > mapSum[k * 3 + c]) {
                float& value = values[static_cast<std::size_t>(holes[i]) * 3 + c];
                value = static_cast<float>(value * (mapSum[k * 3 + c] / fillSum[k * 3 + c]));
            }
        }
    }
    sumOver(fillSum, true);

    const PixelMoments moments(map);
    std::vector<std::vector<SpreadSums>> pieces(keys);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        // Luminance removed at this pixel; only positive amounts feed the key's direction and
        // spread.
        const double above = Lum(before.data() + i * 3) - Lum(values.data() + holes[i] * 3);
        if (above > 0.0) {
            pieces[static_cast<std::size_t>(owners[i])].push_back(moments.Light(
                static_cast<int>(holes[i] % width), static_cast<int>(holes[i] / width), above));
        }
    }
    for (std::size_t k = 0; k < keys; ++k) {
        KeyLight key;
        key.energy = {std::max(0.0, mapSum[k * 3] - fillSum[k * 3]),
                      std::max(0.0, mapSum[k * 3 + 1] - fillSum[k * 3 + 1]),
                      std::max(0.0, mapSum[k * 3 + 2] - fillSum[k * 3 + 2])};
        SpreadSums whole;
        for (const SpreadSums& piece : pieces[k])
            whole += piece;
        const double length =
            std::sqrt(whole.moment.x * whole.moment.x + whole.moment.y * whole.moment.y +
                      whole.moment.z * whole.moment.z);
        // The summed moment, normalised, gives the direction; a zero moment leaves KeyLight's own
        // default.
        if (length > 0.0) {
            key.direction = {whole.moment.x / length, whole.moment.y / length,
                             whole.moment.z / length};
        }
        key.angularRadius = CoreSpreadRadius(pieces[k]);
        result.keys.push_back(key);
    }
    for (std::size_t i = 0; i < holes.size(); ++i) {
        KeyLight& key = result.keys[static_cast<std::size_t>(owners[i])];
        key.solidAngle += solidAngle[static_cast<std::size_t>(holes[i] / width)];
        ++key.pixels;
    }
    // Final order is by the luminance of the extracted RGB energy, which can differ from the
    // background-excess order used to choose keys.
    std::stable_sort(result.keys.begin(), result.keys.end(),
                     [](const KeyLight& a, const KeyLight& b) {
                         return Luminance(a.energy) > Luminance(b.energy);
                     });
    result.residualEnergy = MapEnergy(map);
    return result;
}

}  // namespace hv
