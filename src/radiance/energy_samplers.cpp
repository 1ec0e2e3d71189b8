#include "radiance/energy_samplers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <queue>
#include <tuple>

#include "radiance/energy_tables.h"
#include "radiance/horizon.h"
#include "radiance/light_placement.h"
#include "radiance/light_sizes.h"
#include "radiance/map_geometry.h"
#include "radiance/region_sums.h"

namespace hv {
namespace {

/// A light that stands for a compact source and the sky round it has one size for both: broad
/// when the sky holds more of its light (the size rule, light_sizes.h), so a sun casts a blurred
/// shadow. A cell is split round its source while the source holds from a quarter up to three
/// fifths of its light and is at least this many times as bright as the rest of the cell.
constexpr double kSourceShare = 0.25;
constexpr double kSourceAlone = 0.6;
constexpr double kSourceContrast = 8.0;
// The sources looked for: the brightest pixels (at most this many, two pixels or more apart),
// each with the pixels round it.
constexpr std::size_t kSources = 4;
constexpr int kSourceReach = 1;

struct Cell {
    MapRegion region;
    EnergyMoments moments;
};

/// The order in which cells split: the largest key first, ties to the lower index, so that a run
/// is the same on every machine.
struct QueueEntry {
    double key = 0.0;
    double tieKey = 0.0;
    long long pixels = 0;
    std::size_t index = 0;

    bool operator<(const QueueEntry& o) const {
        return std::tie(key, tieKey, pixels, o.index) < std::tie(o.key, o.tieKey, o.pixels, index);
    }
};

class RegionSplitter {
  public:
    RegionSplitter(const RadianceMap& map, EnergySampler sampler, std::vector<double>& storage,
                   TableSurvey* survey = nullptr)
        : tables_(map, sampler == EnergySampler::VarianceMinimisation, storage, survey),
          sampler_(sampler),
          step_(2.0 * std::numbers::pi / map.Width()) {}

    const EnergyTables& Tables() const { return tables_; }

    QueueEntry EntryOf(const Cell& cell, std::size_t index) const {
        double key =
            sampler_ == EnergySampler::MedianCut ? cell.moments.e : cell.moments.Variance();
        if (cell.region.y1 <= aboveRows_)
            key *= aboveWeight_;
        if (SourceToIsolate(cell))
            key = std::numeric_limits<double>::infinity();
        return {key, cell.moments.e, cell.region.PixelCount(), index};
    }

    /// Makes the cells that hold one of the survey's sources with too little of their light
    /// split round it first, until its light is the most of its cell's; keeps the survey's
    /// moments for the lights' placement.
    void IsolateSources(std::vector<MapRegion> sources) { sources_ = std::move(sources); }

    /// Whether `region` holds a compact source (as SourceOf); its light then stays on it.
    bool HoldsSource(const MapRegion& region) const {
        return !sources_.empty() && SourceOf(Make(region)).has_value();
    }

    /// Makes the cells within the first `rows` rows split as if their keys were `weight` times
    /// larger (see FirstCells).
    void WeighAbove(int rows, double weight) {
        aboveRows_ = rows;
        aboveWeight_ = weight;
    }

    /// Splits `cell` in two; both halves hold at least one pixel. The cell must hold two pixels
    /// or more.
    std::pair<Cell, Cell> Split(const Cell& cell) const {
        if (const std::optional<MapRegion> source = SourceToIsolate(cell))
            return SplitRound(cell, *source);
        if (sampler_ == EnergySampler::VarianceMinimisation && cell.moments.e > 0.0) {
            return SplitAtLeastVariance(cell);
        }
        return SplitAtMedian(cell);
    }

    /// The light's direction: the normalised energy-weighted sum of unit vectors, or the
    /// region's middle when that sum vanishes (a black region, or energy spread evenly round
    /// the whole sphere).
    Direction CentroidOf(const MapRegion& region, const RegionSums& sums) const {
        const Direction& m = sums.moment;
        const double length = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
        const double energy = Luminance(sums.energy);
        if (energy > 0.0 && length > 1e-9 * energy) {
            return {m.x / length, m.y / length, m.z / length};
        }
        const double lon = 0.5 * (region.x0 + region.x1) * step_ - std::numbers::pi;
        const double polar = 0.5 * (region.y0 + region.y1) * step_;
        return {std::cos(lon) * std::sin(polar), std::sin(lon) * std::sin(polar), std::cos(polar)};
    }

  private:
    Cell Make(const MapRegion& region) const { return {region, tables_.Sum(region)}; }

    /// Cut across the longest side measured on the sphere: the east-west length is taken where
    /// the region is widest (at its edge nearer the equator, or the equator itself when the
    /// region spans it), the north-south length is its angular height.
    bool CutsColumns(const MapRegion& r) const {
        if (r.Width() < 2)
            return false;
        if (r.Height() < 2)
            return true;
        const double polar0 = r.y0 * step_;
        const double polar1 = r.y1 * step_;
        const double halfPi = 0.5 * std::numbers::pi;
        const double widest =
            polar0 < halfPi && polar1 > halfPi ? 1.0 : std::max(std::sin(polar0), std::sin(polar1));
        return r.Width() * widest >= r.Height();
    }

    static MapRegion Lower(const MapRegion& r, bool columns, int cut) {
        return columns ? MapRegion{r.x0, r.y0, cut, r.y1} : MapRegion{r.x0, r.y0, r.x1, cut};
    }
    static MapRegion Upper(const MapRegion& r, bool columns, int cut) {
        return columns ? MapRegion{cut, r.y0, r.x1, r.y1} : MapRegion{r.x0, cut, r.x1, r.y1};
    }

    std::pair<Cell, Cell> SplitAtMedian(const Cell& cell) const {
        const MapRegion& r = cell.region;
        const bool columns = CutsColumns(r);
        const int first = (columns ? r.x0 : r.y0) + 1;
        const int last = (columns ? r.x1 : r.y1) - 1;
        const double total = cell.moments.e;
        int cut = (first + last + 1) / 2;
        if (total > 0.0) {
            // The first cut whose lower part holds half the energy, or the one before it when
            // that one is nearer to the half.
            const double half = 0.5 * total;
            const auto below = [&](int c) { return tables_.Sum(Lower(r, columns, c)).e; };
            int lo = first;
            int hi = last;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (below(mid) < half) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            cut = lo;
            if (cut > first && std::abs(below(cut - 1) - half) < std::abs(below(cut) - half)) {
                --cut;
            }
        }
        return {Make(Lower(r, columns, cut)), Make(Upper(r, columns, cut))};
    }

    /// The compact source (one of those IsolateSources was given, its box clipped to the cell)
    /// that `cell` holds with at least kSourceShare of the cell's light, at least
    /// kSourceContrast times as bright as the rest of the cell, and its share; none when the
    /// cell is the box itself.
    std::optional<std::pair<MapRegion, double>> SourceOf(const Cell& cell) const {
        const MapRegion& r = cell.region;
        for (const MapRegion& source : sources_) {
            const MapRegion box{std::max(source.x0, r.x0), std::max(source.y0, r.y0),
                                std::min(source.x1, r.x1), std::min(source.y1, r.y1)};
            if (box.x0 >= box.x1 || box.y0 >= box.y1 || box == r)
                continue;
            const double inside = tables_.Sum(box).e;
            const double share = inside / cell.moments.e;
            if (!(share >= kSourceShare))
                continue;
            const double boxAngle = SolidAngle(box);
            const double restAngle = SolidAngle(r) - boxAngle;
            const double rest = cell.moments.e - inside;
            // The box's radiance against the rest's.
            if (restAngle > 0.0 && inside * restAngle >= kSourceContrast * rest * boxAngle)
                return std::pair{box, share};
        }
        return std::nullopt;
    }

    /// The compact source `cell` holds with less than kSourceAlone of its light: one light would
    /// stand for a sun and the sky round it at once, and its size could be neither.
    std::optional<MapRegion> SourceToIsolate(const Cell& cell) const {
        const auto source = SourceOf(cell);
        if (!source || source->second >= kSourceAlone)
            return std::nullopt;
        return source->first;
    }

    /// Steradians of a region.
    double SolidAngle(const MapRegion& r) const {
        return step_ * r.Width() * (std::cos(r.y0 * step_) - std::cos(r.y1 * step_));
    }

    /// Cuts `cell` along one edge of `source` (inside it), the edge that leaves the smallest
    /// summed spread, so the source stays whole on one side.
    std::pair<Cell, Cell> SplitRound(const Cell& cell, const MapRegion& source) const {
        const MapRegion& r = cell.region;
        double best = std::numeric_limits<double>::infinity();
        bool bestColumns = true;
        int bestCut = -1;
        const auto consider = [&](bool columns, int c) {
            const int first = (columns ? r.x0 : r.y0) + 1;
            const int last = (columns ? r.x1 : r.y1) - 1;
            if (c < first || c > last)
                return;
            const EnergyMoments lower = tables_.Sum(Lower(r, columns, c));
            const double spread = lower.Variance() + (cell.moments - lower).Variance();
            if (spread < best) {
                best = spread;
                bestColumns = columns;
                bestCut = c;
            }
        };
        consider(true, source.x0);
        consider(true, source.x1);
        consider(false, source.y0);
        consider(false, source.y1);
        if (bestCut < 0)
            return SplitAtLeastVariance(cell);
        return {Make(Lower(r, bestColumns, bestCut)), Make(Upper(r, bestColumns, bestCut))};
    }

    std::pair<Cell, Cell> SplitAtLeastVariance(const Cell& cell) const {
        const MapRegion& r = cell.region;
        double best = std::numeric_limits<double>::infinity();
        bool bestColumns = true;
        int bestCut = -1;
        for (const bool columns : {true, false}) {
            const int first = (columns ? r.x0 : r.y0) + 1;
            const int last = (columns ? r.x1 : r.y1) - 1;
            for (int c = first; c <= last; ++c) {
                const EnergyMoments lower = tables_.Sum(Lower(r, columns, c));
                const double spread = lower.Variance() + (cell.moments - lower).Variance();
                if (spread < best) {
                    best = spread;
                    bestColumns = columns;
                    bestCut = c;
                }
            }
        }
        return {Make(Lower(r, bestColumns, bestCut)), Make(Upper(r, bestColumns, bestCut))};
    }

    EnergyTables tables_;
    EnergySampler sampler_;
    double step_;
    int aboveRows_ = -1;  ///< no cell lies above row -1: no weighting
    double aboveWeight_ = 1.0;
    std::vector<MapRegion> sources_;
};

/// What a split variance minimisation needs to know of the whole map besides its tables: the
/// moments of the light above and below the horizon (for PlaceLightsForIrradiance) and its
/// brightest compact sources: its brightest pixels by energy (L dw), none within two pixels of a
/// brighter one, each as the box of pixels within kSourceReach of it (clipped to the map).
/// Whether a box is a compact source is for the cells to tell: it must be far brighter than the
/// sky round it. One pass over the map.
struct MapSurvey {
    LightMoments above, below;
    std::vector<MapRegion> sources;
};

MapSurvey SurveyMap(const RadianceMap& map, const TableSurvey& table) {
    constexpr std::size_t kCandidates = 4 * kSources;
    struct Candidate {
        double energy;
        int x, y;
    };
    MapSurvey survey;
    std::vector<Candidate> best;  // the brightest, brightest first once sorted
    // Brighter first; ties to the earlier pixel, so that the result is the same everywhere.
    const auto Brighter = [](const Candidate& a, const Candidate& b) {
        return a.energy != b.energy ? a.energy > b.energy : std::tie(a.y, a.x) < std::tie(b.y, b.x);
    };
    const MapGeometry geometry(map);
    const int horizonRow = HorizonRow(map);
    for (int y = 0; y < map.Height() && static_cast<std::size_t>(y) < table.rows.size(); ++y) {
        const auto uy = static_cast<std::size_t>(y);
        const auto& [e, x, yy, z, cosCos, cosSin] = table.rows[uy];
        // The row's sums are of L dw times the pixel centre's direction: the second moments
        // take one more factor of sin or cos of the row's polar angle.
        const double sinPolar = geometry.sinPolar[uy];
        const double cosPolar = geometry.cosPolar[uy];
        const double flat = sinPolar * sinPolar;
        LightMoments& side = y < horizonRow ? survey.above : survey.below;
        side += {e,
                 {x, yy, z},
                 {flat * cosCos, flat * (e - cosCos), cosPolar * z, flat * cosSin, cosPolar * x,
                  cosPolar * yy}};
    }
    // The map's kCandidates brightest pixels lie in the kCandidates rows with the brightest
    // pixels (a row beyond those has that many brighter pixels elsewhere): only those rows are
    // read again.
    std::vector<int> rows;
    for (int y = 0; y < map.Height() && static_cast<std::size_t>(y) < table.brightest.size(); ++y) {
        if (table.brightest[static_cast<std::size_t>(y)] > 0.0)
            rows.push_back(y);
    }
    const auto brighter = [&](int a, int b) {
        const double ea = table.brightest[static_cast<std::size_t>(a)];
        const double eb = table.brightest[static_cast<std::size_t>(b)];
        return ea != eb ? ea > eb : a < b;
    };
    if (rows.size() > kCandidates) {
        std::nth_element(rows.begin(), rows.begin() + kCandidates, rows.end(), brighter);
        rows.resize(kCandidates);
    }
    // The brightest rows first, so that the list's bar rises at once.
    std::sort(rows.begin(), rows.end(), brighter);
    const std::span<const float> values = map.Values();
    const auto width = static_cast<std::size_t>(map.Width());
    best.reserve(kCandidates + 1);
    for (const int y : rows) {
        const double omega = geometry.solidAngle[static_cast<std::size_t>(y)];
        const float* row = values.data() + static_cast<std::size_t>(y) * width * 3;
        double bar = best.size() == kCandidates ? best.back().energy : 0.0;
        for (std::size_t x = 0; x < width; ++x) {
            const double energy =
                (0.2126 * row[x * 3] + 0.7152 * row[x * 3 + 1] + 0.0722 * row[x * 3 + 2]) * omega;
            if (!(energy > bar))
                continue;
            const Candidate c{energy, static_cast<int>(x), y};
            best.insert(std::upper_bound(best.begin(), best.end(), c, Brighter), c);
            if (best.size() > kCandidates)
                best.pop_back();
            if (best.size() == kCandidates)
                bar = best.back().energy;
        }
    }
    std::vector<Candidate> taken;
    const int columns = map.Width();
    for (const Candidate& c : best) {
        const bool near = std::any_of(taken.begin(), taken.end(), [&](const Candidate& t) {
            const int dx = std::abs(c.x - t.x);
            return std::min(dx, columns - dx) <= 2 && std::abs(c.y - t.y) <= 2;
        });
        if (near)
            continue;
        taken.push_back(c);
        survey.sources.push_back({std::max(c.x - kSourceReach, 0), std::max(c.y - kSourceReach, 0),
                                  std::min(c.x + kSourceReach + 1, columns),
                                  std::min(c.y + kSourceReach + 1, map.Height())});
        if (survey.sources.size() == kSources)
            break;
    }
    return survey;
}

/// The cells the splitting starts from. Free: the whole map. Split, on a full dome: the part
/// above the horizon and the part below, as if the first cut fell on the horizon; from there on
/// the sampler's own order shares the lights between the halves, and each half that holds energy
/// keeps at least one. A half without any energy gets no light (a light of no energy lights
/// nothing), and a single light on a map lit on both sides cannot keep to one side: it takes the
/// whole map.
///
/// Median cut keeps its order (the most energy splits next), so its lights keep about equal
/// energies on both sides. Variance minimisation lowers the summed spread, the stand-in of the
/// diffuse error over the whole map (spread / E). With a floor, the lights above must also serve
/// the floor figure, whose stand-in is the spread above over the energy above (spread_above /
/// E_above). The sum of the two stand-ins counts the spread above 1 + E / E_above times, so the
/// cells above split as if their spread were that many times larger: on the test maps (E_above
/// 68-82 % of E) the sky gets 3-7 more of 64 lights than in the plain order, which lowers the
/// floor figure by a twelfth to a quarter, while the figure without a floor stays within a
/// tenth of a free run's (lower on two of the four maps).
std::vector<Cell> FirstCells(const RadianceMap& map, RegionSplitter& splitter,
                             EnergySampler sampler, std::size_t wanted, Horizon horizon,
                             bool& split, const TableSurvey& table, MapSurvey& survey) {
    const MapRegion whole{0, 0, map.Width(), map.Height()};
    split = false;
    const int row = HorizonRow(map);
    if (horizon != Horizon::Split || row <= 0 || row >= map.Height())
        return {{whole, splitter.Tables().Sum(whole)}};
    const MapRegion above{0, 0, map.Width(), row};
    const MapRegion below{0, row, map.Width(), map.Height()};
    const Cell upper{above, splitter.Tables().Sum(above)};
    const Cell lower{below, splitter.Tables().Sum(below)};
    const bool upperLit = upper.moments.e > 0.0;
    const bool lowerLit = lower.moments.e > 0.0;
    const auto surveyed = [&] {
        if (sampler == EnergySampler::VarianceMinimisation) {
            survey = SurveyMap(map, table);
            splitter.IsolateSources(survey.sources);
        }
    };
    if (upperLit != lowerLit) {
        split = true;
        surveyed();
        return {upperLit ? upper : lower};
    }
    if (wanted < 2)
        return {{whole, splitter.Tables().Sum(whole)}};
    split = true;
    if (sampler == EnergySampler::VarianceMinimisation && upperLit) {
        splitter.WeighAbove(row, 1.0 + (upper.moments.e + lower.moments.e) / upper.moments.e);
    }
    surveyed();
    return {upper, lower};
}

/// The lights of a split variance minimisation, moved within their cells to reproduce the
/// map's irradiance with and without a floor (light_placement.h): at their centroids every
/// light is brighter than its cell by the cell's spread, and on a floor the errors of the lights
/// above add up with nothing below to offset them.
void PlaceForIrradiance(const RadianceMap& map, const RegionSplitter& splitter,
                        const MapSurvey& survey, std::span<const MapRegion> regions,
                        std::span<const RegionSums> sums, std::vector<Direction>& directions) {
    const int horizonRow = HorizonRow(map);
    std::vector<PlacedLight> lights;
    lights.reserve(regions.size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const bool up = regions[i].y1 <= horizonRow;
        const double energy = Luminance(sums[i].energy);
        const double reach =
            splitter.HoldsSource(regions[i]) ? 0.0 : SpreadRadius({sums[i].moment, energy});
        lights.push_back({directions[i], energy, regions[i], up, reach});
    }
    PlaceLightsForIrradiance(lights, survey.above, survey.below, map.Width());
    for (std::size_t i = 0; i < lights.size(); ++i)
        directions[i] = lights[i].direction;
}

}  // namespace

EnergySampling SampleByEnergy(const RadianceMap& map, EnergySampler sampler, int count,
                              EnergySamplerScratch* scratch) {
    return SampleByEnergy(map, sampler, count, Horizon::Free, scratch);
}

EnergySampling SampleByEnergy(const RadianceMap& map, EnergySampler sampler, int count,
                              Horizon horizon, EnergySamplerScratch* scratch) {
    EnergySampling result;
    if (map.Empty() || count < kMinEnergyLights)
        return result;
    const long long pixels = static_cast<long long>(map.Width()) * map.Height();
    const auto wanted =
        static_cast<std::size_t>(std::min<long long>(std::min(count, kMaxEnergyLights), pixels));

    EnergySamplerScratch ownScratch;
    // The split variance minimisation surveys the map in the tables' pass (see FirstCells).
    TableSurvey table;
    const bool surveys = sampler == EnergySampler::VarianceMinimisation &&
                         horizon == Horizon::Split && map.IsFullDome();
    RegionSplitter splitter(map, sampler,
                            scratch != nullptr ? scratch->Tables() : ownScratch.Tables(),
                            surveys ? &table : nullptr);
    MapSurvey survey;
    std::vector<Cell> cells =
        FirstCells(map, splitter, sampler, wanted, horizon, result.horizonSplit, table, survey);
    cells.reserve(wanted);
    std::priority_queue<QueueEntry> queue;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].region.PixelCount() > 1)
            queue.push(splitter.EntryOf(cells[i], i));
    }
    while (cells.size() < wanted && !queue.empty()) {
        const std::size_t index = queue.top().index;
        queue.pop();
        auto [lower, upper] = splitter.Split(cells[index]);
        cells[index] = lower;
        cells.push_back(upper);
        for (const std::size_t i : {index, cells.size() - 1}) {
            if (cells[i].region.PixelCount() > 1)
                queue.push(splitter.EntryOf(cells[i], i));
        }
    }

    result.regions.reserve(cells.size());
    for (const Cell& cell : cells)
        result.regions.push_back(cell.region);
    // The lights' energies and directions come from one exact pass over the regions' pixels,
    // not from the tables: the same sums as RegionLightEnergies.
    const std::vector<RegionSums> sums = SumRegions(map, result.regions);
    std::vector<Direction> directions;
    directions.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        directions.push_back(splitter.CentroidOf(cells[i].region, sums[i]));
    if (sampler == EnergySampler::VarianceMinimisation && result.horizonSplit)
        PlaceForIrradiance(map, splitter, survey, result.regions, sums, directions);
    const bool fullDome = map.IsFullDome();
    result.lights.reserve(cells.size());
    result.samples.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const LightEnergy energy{sums[i].energy, sums[i].solidAngle,
                                 CapAngularRadius(sums[i].solidAngle)};
        result.lights.push_back({directions[i], energy, cells[i].region});
        result.samples.push_back(DirectionToSample(directions[i], fullDome));
    }
    return result;
}

Sample DirectionToSample(const Direction& direction, bool fullDome) {
    const PixelPosition p = DirectionToPixel(direction);
    const double lastRow = DomeHeight(fullDome) - 1;
    return {std::clamp(p.x, 0.0, static_cast<double>(kDomeWidth - 1)),
            std::clamp(p.y, 0.0, lastRow), true};
}

std::string_view SamplerName(EnergySampler sampler) {
    return sampler == EnergySampler::MedianCut ? "median cut" : "variance minimisation";
}

std::string_view SamplerCompletedNotice(EnergySampler sampler) {
    return sampler == EnergySampler::MedianCut ? "Median-cut sampling completed"
                                               : "Variance-minimisation sampling completed";
}

std::string_view SamplerFailedNotice(EnergySampler sampler) {
    return sampler == EnergySampler::MedianCut
               ? "An error occured during median-cut sampling"
               : "An error occured during variance-minimisation sampling";
}

}  // namespace hv
