#include "radiance/light_relaxation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "radiance/energy_samplers.h"
#include "radiance/map_geometry.h"

namespace hv {
namespace {

/// Pixels are tested against the lights in tiles of this many pixels on a side: the lights a
/// tile can reach are found once, and each of its pixels is tested against those alone.
constexpr int kTileSide = 8;

/// A light closer than this to where it was counts as settled (radians).
constexpr double kSettledAngle = 1e-6;

/// The map's pixels that carry energy, tile by tile, each with its direction and weight.
class TiledPixels {
  public:
    struct Tile {
        std::size_t begin = 0;  ///< the tile's pixels are [begin, end) of the arrays
        std::size_t end = 0;
        Direction centre;    ///< unit vector near the middle of the tile's pixels
        double reach = 0.0;  ///< the largest angle from `centre` to one of the tile's pixels
    };

    /// The pixels of rows [rowBegin, rowEnd).
    TiledPixels(const RadianceMap& map, int rowBegin, int rowEnd) {
        const MapGeometry geometry(map);
        for (int ty = rowBegin; ty < rowEnd; ty += kTileSide) {
            for (int tx = 0; tx < map.Width(); tx += kTileSide) {
                Tile tile;
                tile.begin = x_.size();
                Direction sum;
                for (int y = ty; y < std::min(ty + kTileSide, rowEnd); ++y) {
                    for (int x = tx; x < std::min(tx + kTileSide, map.Width()); ++x) {
                        const double weight = Luminance(map.At(x, y)) *
                                              geometry.solidAngle[static_cast<std::size_t>(y)];
                        if (!(weight > 0.0))
                            continue;
                        const Direction d = geometry.PixelCentre(x, y);
                        x_.push_back(d.x);
                        y_.push_back(d.y);
                        z_.push_back(d.z);
                        weight_.push_back(weight);
                        sum = {sum.x + d.x, sum.y + d.y, sum.z + d.z};
                    }
                }
                tile.end = x_.size();
                if (tile.end == tile.begin)
                    continue;
                const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
                // Eight pixels of one polar row can point every way round the pole; any unit
                // vector does as the centre then, the reach says how far its pixels lie.
                tile.centre = length > 1e-12
                                  ? Direction{sum.x / length, sum.y / length, sum.z / length}
                                  : Direction{0.0, 0.0, 1.0};
                double nearest = 1.0;
                for (std::size_t p = tile.begin; p < tile.end; ++p)
                    nearest = std::min(nearest, tile.centre.x * x_[p] + tile.centre.y * y_[p] +
                                                    tile.centre.z * z_[p]);
                tile.reach = std::acos(std::clamp(nearest, -1.0, 1.0));
                tiles_.push_back(tile);
            }
        }
    }

    const std::vector<Tile>& Tiles() const { return tiles_; }
    Direction At(std::size_t p) const { return {x_[p], y_[p], z_[p]}; }
    double Weight(std::size_t p) const { return weight_[p]; }

  private:
    std::vector<Tile> tiles_;
    std::vector<double> x_, y_, z_, weight_;
};

double Dot(const Direction& a, const Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The cells' sums of one assignment of pixels to lights.
struct CellSums {
    std::vector<Direction> moment;  ///< sum of weight x direction
    std::vector<double> energy;     ///< sum of weight
    double spread = 0.0;            ///< sum of weight x |w - d|^2
};

/// Gives every pixel to its nearest light among `candidates` (indices into `lights`, in
/// rising order; the largest dot product, ties to the lower index: the same cells as a test of
/// every candidate) and adds the cells to `sums`.
void Assign(const TiledPixels& pixels, const std::vector<Direction>& lights,
            const std::vector<std::size_t>& candidates, CellSums& sums) {
    const std::size_t n = candidates.size();
    if (n == 0)
        return;
    std::vector<double> dots(n);
    std::vector<std::size_t> reachable;
    reachable.reserve(n);
    for (const TiledPixels::Tile& tile : pixels.Tiles()) {
        // By the triangle inequality of angles, a pixel within `reach` of the centre is nearer
        // to the light nearest the centre (angle a) than a + reach, and a light further than
        // a + 2 reach from the centre is further than that from the pixel.
        double best = -2.0;
        for (std::size_t i = 0; i < n; ++i) {
            dots[i] = Dot(tile.centre, lights[candidates[i]]);
            best = std::max(best, dots[i]);
        }
        const double limit = std::acos(std::clamp(best, -1.0, 1.0)) + 2.0 * tile.reach + 1e-9;
        const double lowest = limit >= std::numbers::pi ? -2.0 : std::cos(limit) - 1e-12;
        reachable.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (dots[i] >= lowest)
                reachable.push_back(candidates[i]);

        for (std::size_t p = tile.begin; p < tile.end; ++p) {
            const Direction w = pixels.At(p);
            std::size_t nearest = reachable.front();
            double nearestDot = Dot(w, lights[nearest]);
            for (std::size_t k = 1; k < reachable.size(); ++k) {
                const double dot = Dot(w, lights[reachable[k]]);
                if (dot > nearestDot) {
                    nearestDot = dot;
                    nearest = reachable[k];
                }
            }
            const double weight = pixels.Weight(p);
            Direction& m = sums.moment[nearest];
            m = {m.x + weight * w.x, m.y + weight * w.y, m.z + weight * w.z};
            sums.energy[nearest] += weight;
            sums.spread += weight * std::max(2.0 - 2.0 * nearestDot, 0.0);
        }
    }
}

/// The map's pixels in the parts that keep to their own lights: the whole map (free), or the
/// rows above the horizon and the rows below (split), each with the lights on its side.
class PixelParts {
  public:
    PixelParts(const RadianceMap& map, Horizon horizon) {
        const int row = horizon == Horizon::Split ? HorizonRow(map) : map.Height();
        parts_.emplace_back(map, 0, row);
        if (row < map.Height())
            parts_.emplace_back(map, row, map.Height());
    }

    bool Empty() const {
        return std::all_of(parts_.begin(), parts_.end(),
                           [](const TiledPixels& part) { return part.Tiles().empty(); });
    }

    /// Each part's candidates: the lights on its side, chosen once from where the lights start
    /// (a light keeps to its side, as its cell's centroid does). A side without lights lets its
    /// pixels go to all the lights.
    void ChooseSides(const std::vector<Direction>& lights) {
        candidates_.assign(parts_.size(), {});
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const std::size_t part = parts_.size() > 1 && BelowHorizon(lights[i]) ? 1 : 0;
            candidates_[part].push_back(i);
        }
        for (std::vector<std::size_t>& candidates : candidates_) {
            if (candidates.empty()) {
                for (std::size_t i = 0; i < lights.size(); ++i)
                    candidates.push_back(i);
            }
        }
    }

    CellSums Assign(const std::vector<Direction>& lights) const {
        const std::size_t n = lights.size();
        CellSums sums{std::vector<Direction>(n), std::vector<double>(n, 0.0), 0.0};
        for (std::size_t part = 0; part < parts_.size(); ++part)
            hv::Assign(parts_[part], lights, candidates_[part], sums);
        return sums;
    }

  private:
    std::vector<TiledPixels> parts_;
    std::vector<std::vector<std::size_t>> candidates_;
};

/// Moves each free light that owns some energy to its cell's centroid; the largest move.
double MoveToCentroids(const CellSums& sums, const std::vector<bool>& locked,
                       std::vector<Direction>& lights) {
    double largest = 0.0;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (i < locked.size() && locked[i])
            continue;
        const Direction& m = sums.moment[i];
        const double length = std::sqrt(Dot(m, m));
        if (!(sums.energy[i] > 0.0) || !(length > 1e-12 * sums.energy[i]))
            continue;
        const Direction moved{m.x / length, m.y / length, m.z / length};
        const Direction& was = lights[i];
        const Direction cross{was.y * moved.z - was.z * moved.y, was.z * moved.x - was.x * moved.z,
                              was.x * moved.y - was.y * moved.x};
        largest = std::max(largest, std::atan2(std::sqrt(Dot(cross, cross)), Dot(was, moved)));
        lights[i] = moved;
    }
    return largest;
}

}  // namespace

LightRelaxation RelaxLights(const RadianceMap& map, std::span<const Direction> directions,
                            const std::vector<bool>& locked, int passes,
                            const std::function<void(double)>& progress, Horizon horizon) {
    LightRelaxation result;
    result.directions.assign(directions.begin(), directions.end());
    if (map.Empty() || directions.empty())
        return result;
    passes = std::clamp(passes, 0, kMaxRelaxationPasses);

    PixelParts pixels(map, horizon);
    if (pixels.Empty())
        return result;  // a black map: nothing pulls the lights anywhere
    pixels.ChooseSides(result.directions);
    CellSums sums = pixels.Assign(result.directions);
    result.spreadBefore = sums.spread;
    while (result.passes < passes) {
        const double moved = MoveToCentroids(sums, locked, result.directions);
        sums = pixels.Assign(result.directions);
        ++result.passes;
        if (progress)
            progress(static_cast<double>(result.passes) / passes);
        if (moved < kSettledAngle)
            break;
    }
    if (progress)
        progress(1.0);
    result.spreadAfter = sums.spread;
    return result;
}

SolutionRelaxation RelaxSolution(const RadianceMap& map, const Solution& solution, int passes,
                                 const std::function<void(double)>& progress, Horizon horizon) {
    std::vector<Direction> directions;
    std::vector<bool> locked;
    directions.reserve(solution.size());
    locked.reserve(solution.size());
    for (const Sample& sample : solution) {
        directions.push_back(PixelToDirection(sample.x, sample.y));
        locked.push_back(!sample.unlocked);
    }
    const LightRelaxation relaxed = RelaxLights(map, directions, locked, passes, progress, horizon);
    SolutionRelaxation result{solution, relaxed.passes, relaxed.spreadBefore, relaxed.spreadAfter};
    const bool fullDome = map.Empty() || map.IsFullDome();
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const Direction& was = directions[i];
        const Direction& now = relaxed.directions[i];
        // A light that did not move keeps its position to the bit, not a round trip's.
        if (now.x != was.x || now.y != was.y || now.z != was.z) {
            const Sample moved = DirectionToSample(relaxed.directions[i], fullDome);
            result.samples[i].x = moved.x;
            result.samples[i].y = moved.y;
        }
    }
    return result;
}

}  // namespace hv
