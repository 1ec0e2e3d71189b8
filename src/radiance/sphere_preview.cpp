#include "radiance/sphere_preview.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>

#include "radiance/map_geometry.h"
#include "radiance/radiance_resample.h"

namespace hv {
namespace {

constexpr int kMargin = 8;
constexpr float kBackground = 0.18f;
/// A difference of this share of the sphere's brightest map value shows in full colour.
constexpr float kFullDifference = 0.10f;
constexpr float kGlossyCutoff = 0.5f;

/// The map's colour balance is measured on the map reduced to about this many pixels across:
/// 11-degree pixels, half the glossy lobe's width at half its height, keep its colour and cost a
/// small share of the map side.
constexpr int kColourMapWidth = 32;

/// Sphere pixels between the points where the colour balance is measured.
constexpr int kColourGridStep = 8;

/// A channel's share of a luminance, given the channels' values; white where there is no light.
LinearRgb Shares(double r, double g, double b) {
    const double luminance = Luminance(LinearRgb{float(r), float(g), float(b)});
    if (!(luminance > 0.0) || !std::isfinite(luminance))
        return {1.0f, 1.0f, 1.0f};
    return {float(r / luminance), float(g / luminance), float(b / luminance)};
}

/// `map` reduced by area averaging to about kColourMapWidth columns, its sides in the same
/// ratio where that is a whole one (so that a full dome stays a full dome, a half dome a half).
RadianceMap ColourMap(const RadianceMap& map) {
    const int factor = std::max(1, (map.Width() + kColourMapWidth - 1) / kColourMapWidth);
    const int height = std::max(1, map.Height() / factor);
    const int width = map.Width() % map.Height() == 0 ? height * (map.Width() / map.Height())
                                                      : std::max(1, map.Width() / factor);
    AreaAverager averager(map.Width(), map.Height(), width, height);
    const std::span<const float> values = map.Values();
    const std::size_t row = static_cast<std::size_t>(map.Width()) * 3;
    for (int y = 0; y < map.Height(); ++y)
        averager.AddRow(y, values.subspan(static_cast<std::size_t>(y) * row, row));
    return averager.Result();
}

/// One channel of `map` in all three: its luminance is that channel.
RadianceMap Channel(const RadianceMap& map, int channel) {
    RadianceMap grey(map.Width(), map.Height());
    const std::span<const float> from = map.Values();
    const std::span<float> to = grey.Values();
    for (std::size_t i = 0; i < from.size(); i += 3)
        to[i] = to[i + 1] = to[i + 2] = from[i + static_cast<std::size_t>(channel)];
    return grey;
}

std::uint8_t EncodeByFormula(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

/// Where the formula's byte steps up: steps[k] is the least linear value that encodes to k or
/// more (k = 1 to 255), found by halving the bit patterns of the floats in [0, 1], which order
/// as the values do.
const std::array<float, 256>& ByteSteps() {
    static const std::array<float, 256> steps = [] {
        std::array<float, 256> table{};
        for (int k = 1; k < 256; ++k) {
            std::uint32_t low = std::bit_cast<std::uint32_t>(0.0f);
            std::uint32_t high = std::bit_cast<std::uint32_t>(1.0f);
            while (high - low > 1) {
                const std::uint32_t middle = low + (high - low) / 2;
                if (EncodeByFormula(std::bit_cast<float>(middle)) >= k)
                    high = middle;
                else
                    low = middle;
            }
            table[static_cast<std::size_t>(k)] = std::bit_cast<float>(high);
        }
        return table;
    }();
    return steps;
}

/// Bins of [0, 1] for the first guess of a byte: no bin holds more than one step.
constexpr int kEncodeBins = 4096;

/// The byte of the lower end of each bin.
const std::array<std::uint8_t, kEncodeBins>& BinBytes() {
    static const std::array<std::uint8_t, kEncodeBins> bytes = [] {
        std::array<std::uint8_t, kEncodeBins> table{};
        for (int i = 0; i < kEncodeBins; ++i)
            table[static_cast<std::size_t>(i)] =
                EncodeByFormula(static_cast<float>(i) / kEncodeBins);
        return table;
    }();
    return bytes;
}

/// The formula's byte: the byte of the value's bin, stepped up past the steps at or below the
/// value. The same bytes without a power per channel (a picture has over a million of them).
std::uint8_t Encode(float linear) {
    if (!(linear > 0.0f))
        return EncodeByFormula(linear);  // 0, negatives and NaN
    if (linear >= 1.0f)
        return 255;
    const std::array<float, 256>& steps = ByteSteps();
    int byte = BinBytes()[static_cast<std::size_t>(linear * kEncodeBins)];
    while (byte < 255 && linear >= steps[static_cast<std::size_t>(byte) + 1])
        ++byte;
    return static_cast<std::uint8_t>(byte);
}

/// Reinhard's curve, so that the map's brightest point sits near white without clipping.
float Tone(float value, float exposure) {
    const float v = value * exposure;
    return v / (1.0f + v) * 2.0f;
}

struct Canvas {
    PreviewPicture picture;

    Canvas(int width, int height) {
        picture.width = width;
        picture.height = height;
        picture.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        const std::uint8_t background = Encode(kBackground);
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
            picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = background;
            picture.rgba[i + 3] = 255;
        }
    }

    /// A grey: one encoding for the three channels.
    void PutGrey(int x, int y, float value) {
        const std::size_t i = (static_cast<std::size_t>(y) * picture.width + x) * 4;
        picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = Encode(value);
    }

    void Put(int x, int y, float r, float g, float b) {
        const std::size_t i = (static_cast<std::size_t>(y) * picture.width + x) * 4;
        picture.rgba[i] = Encode(r);
        picture.rgba[i + 1] = Encode(g);
        picture.rgba[i + 2] = Encode(b);
    }
};

}  // namespace

SpherePreview::SpherePreview(const RadianceMap& map, int size) : size_(std::max(size, 8)) {
    index_.assign(static_cast<std::size_t>(size_) * size_, -1);
    // Camera on the +X axis looking towards -X; +Y to the right, Z up.
    const Direction toCamera{1.0, 0.0, 0.0};
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const double u = (x + 0.5) / size_ * 2.0 - 1.0;
            const double v = 1.0 - (y + 0.5) / size_ * 2.0;
            const double rr = u * u + v * v;
            if (rr >= 1.0)
                continue;
            const double w = std::sqrt(1.0 - rr);
            const Direction n{w, u, v};
            const double nv = n.x * toCamera.x + n.y * toCamera.y + n.z * toCamera.z;
            const Direction r{2.0 * nv * n.x - toCamera.x, 2.0 * nv * n.y - toCamera.y,
                              2.0 * nv * n.z - toCamera.z};
            index_[static_cast<std::size_t>(y) * size_ + x] = static_cast<int>(normals_.size());
            normals_.push_back(n);
            mirrors_.push_back(r);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        normalFloats_[axis].resize(normals_.size());
        mirrorFloats_[axis].resize(normals_.size());
    }
    for (std::size_t k = 0; k < normals_.size(); ++k) {
        normalFloats_[0][k] = static_cast<float>(normals_[k].x);
        normalFloats_[1][k] = static_cast<float>(normals_[k].y);
        normalFloats_[2][k] = static_cast<float>(normals_[k].z);
        mirrorFloats_[0][k] = static_cast<float>(mirrors_[k].x);
        mirrorFloats_[1][k] = static_cast<float>(mirrors_[k].y);
        mirrorFloats_[2][k] = static_cast<float>(mirrors_[k].z);
    }
    GatherTiles();
    ComputeMapSide(map);
    ComputeMapColour(map);
}

void SpherePreview::ComputeMapColour(const RadianceMap& map) {
    const std::size_t count = normals_.size();
    matteShare_.assign(count, LinearRgb{1.0f, 1.0f, 1.0f});
    glossyShare_.assign(count, LinearRgb{1.0f, 1.0f, 1.0f});
    if (map.Empty() || count == 0)
        return;
    // The colour balance changes slowly over the sphere (the colour map's pixels are 11 degrees
    // wide), so it is measured on a coarse grid of pixels and interpolated in between: a
    // sixty-fourth of the work of measuring every pixel. Grid points off the sphere take the normal
    // of the rim next to them, so that every pixel has four neighbours to blend.
    const int step = kColourGridStep;
    const int grid = (size_ - 1) / step + 2;
    std::vector<Direction> gridNormals;
    std::vector<Direction> gridMirrors;
    gridNormals.reserve(static_cast<std::size_t>(grid) * grid);
    gridMirrors.reserve(static_cast<std::size_t>(grid) * grid);
    for (int gy = 0; gy < grid; ++gy) {
        for (int gx = 0; gx < grid; ++gx) {
            double u = (gx * step + 0.5) / size_ * 2.0 - 1.0;
            double v = 1.0 - (gy * step + 0.5) / size_ * 2.0;
            const double rr = u * u + v * v;
            constexpr double kRim = 0.999;
            if (rr > kRim) {
                const double scale = std::sqrt(kRim / rr);
                u *= scale;
                v *= scale;
            }
            const double w = std::sqrt(std::max(0.0, 1.0 - u * u - v * v));
            gridNormals.push_back({w, u, v});
            gridMirrors.push_back({2.0 * w * w - 1.0, 2.0 * w * u, 2.0 * w * v});
        }
    }
    const RadianceMap small = ColourMap(map);
    std::array<std::vector<double>, 3> matte, glossy;
    for (int c = 0; c < 3; ++c) {
        const RadianceMap channel = Channel(small, c);
        matte[c] = ComputeMapResponse(channel, gridNormals).diffuse;
        glossy[c] = ComputeMapResponse(channel, gridMirrors).glossy;
    }
    const auto blend = [grid](const std::vector<double>& values, int gx, int gy, double tx,
                              double ty) {
        const auto at = [&](int x, int y) {
            return values[static_cast<std::size_t>(y) * grid + static_cast<std::size_t>(x)];
        };
        return (1.0 - ty) * ((1.0 - tx) * at(gx, gy) + tx * at(gx + 1, gy)) +
               ty * ((1.0 - tx) * at(gx, gy + 1) + tx * at(gx + 1, gy + 1));
    };
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const int i = PixelIndex(x, y);
            if (i < 0)
                continue;
            const int gx = x / step;
            const int gy = y / step;
            const double tx = static_cast<double>(x - gx * step) / step;
            const double ty = static_cast<double>(y - gy * step) / step;
            const auto k = static_cast<std::size_t>(i);
            matteShare_[k] =
                Shares(blend(matte[0], gx, gy, tx, ty), blend(matte[1], gx, gy, tx, ty),
                       blend(matte[2], gx, gy, tx, ty));
            glossyShare_[k] =
                Shares(blend(glossy[0], gx, gy, tx, ty), blend(glossy[1], gx, gy, tx, ty),
                       blend(glossy[2], gx, gy, tx, ty));
        }
    }
}

namespace {

/// The map's side reads the map gathered into cells of about this many columns: cells 2.4
/// degrees wide, well under the glossy lobe's 24-degree width at half its height.
constexpr int kCellColumns = 100;
/// The map's glossy side sums the lobe where r.w > this (36 degrees): beyond it the lobe is
/// below 0.8^32 = 0.08 % of its peak, and what it leaves out stays far below the 2 % to which
/// the preview matches the meter.
constexpr float kMapLobeCosine = 0.8f;
/// The side of the square tiles of sphere pixels the map's side and the lights' side work in.
constexpr int kTile = 8;

/// Cells are tested against a tile in blocks of this many cells a side first: a block that
/// faces every normal of the tile, or none, or lies beyond the lobe's reach, is settled whole.
constexpr int kBlockCells = 4;

// The sums below are most of the preview's time. Where the processor has AVX2 they run eight
// floats at a time instead of four; the arithmetic (no fused multiply-adds) and the order of each
// pixel's sum stay as they are, so both versions give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
#define HV_WIDE_VECTORS [[gnu::target_clones("avx2", "default")]]
#else
#define HV_WIDE_VECTORS
#endif

/// sum[j] += max(n_j . v_c, 0) over the vectors v_c, c < cells, for the m normals n_j.
HV_WIDE_VECTORS void AddFacing(const float* nx, const float* ny, const float* nz, std::size_t m,
                               const float* vx, const float* vy, const float* vz, std::size_t cells,
                               float* sum) {
    for (std::size_t c = 0; c < cells; ++c) {
        const float x = vx[c], y = vy[c], z = vz[c];
        for (std::size_t j = 0; j < m; ++j)
            sum[j] += std::max(nx[j] * x + ny[j] * y + nz[j] * z, 0.0f);
    }
}

/// sum[j] += e_c max(r_j . d_c, 0)^32 where r_j . d_c > cutoff, over the directions d_c with
/// energies e_c, c < cells, for the m directions r_j.
HV_WIDE_VECTORS void AddLobe(const float* rx, const float* ry, const float* rz, std::size_t m,
                             const float* dx, const float* dy, const float* dz, const float* e,
                             std::size_t cells, float cutoff, float* sum) {
    for (std::size_t c = 0; c < cells; ++c) {
        const float x = dx[c], y = dy[c], z = dz[c], energy = e[c];
        for (std::size_t j = 0; j < m; ++j) {
            const float g = rx[j] * x + ry[j] * y + rz[j] * z;
            float t = g * g;
            t *= t;
            t *= t;
            t *= t;
            t *= t;
            sum[j] += g > cutoff ? energy * t : 0.0f;
        }
    }
}

/// sum[k] += energy max(n_k . d, 0) for the m normals n_k.
HV_WIDE_VECTORS void AddLit(const float* nx, const float* ny, const float* nz, std::size_t m,
                            float dx, float dy, float dz, float energy, float* sum) {
    for (std::size_t k = 0; k < m; ++k) {
        const float c = nx[k] * dx + ny[k] * dy + nz[k] * dz;
        sum[k] += energy * std::max(c, 0.0f);
    }
}

/// The map in cells of whole pixels: per cell the sum over its pixels of L dw times the pixel's
/// direction (so that n.V is exactly the cell's share of E(n) wherever the whole cell faces n),
/// the unit direction of that sum and the cell's L dw. The cells lie block by block; per block
/// its cells [first, last), the sum of their vectors and a cone (axis, half-angle's sine and
/// cosine, the half-angle itself) that holds their directions.
struct MapCells {
    std::array<std::vector<float>, 3> sum;
    std::array<std::vector<float>, 3> direction;
    std::vector<float> energy;
    struct Block {
        std::size_t first = 0;
        std::size_t last = 0;
        std::array<double, 3> sum{};
        Direction axis;
        double halfAngle = 0.0;
        double sinHalf = 0.0;
        double cosHalf = 1.0;
    };
    std::vector<Block> blocks;
};

MapCells GatherCells(const RadianceMap& map) {
    const MapGeometry geometry(map);
    const int factor =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(map.Width()) / kCellColumns)));
    const int columns = (map.Width() + factor - 1) / factor;
    const int rows = (map.Height() + factor - 1) / factor;
    std::vector<std::array<double, 4>> cells(static_cast<std::size_t>(columns) * rows,
                                             {0.0, 0.0, 0.0, 0.0});
    const std::span<const float> values = map.Values();
    for (int y = 0; y < map.Height(); ++y) {
        const double omega = geometry.solidAngle[static_cast<std::size_t>(y)];
        for (int x = 0; x < map.Width(); ++x) {
            const float* p = values.data() + (static_cast<std::size_t>(y) * map.Width() + x) * 3;
            // The meter's luminance, in the meter's order of operations.
            const double e = (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) * omega;
            if (e == 0.0)
                continue;
            const Direction d = geometry.PixelCentre(x, y);
            std::array<double, 4>& cell =
                cells[static_cast<std::size_t>(y / factor) * columns + x / factor];
            cell[0] += e * d.x;
            cell[1] += e * d.y;
            cell[2] += e * d.z;
            cell[3] += e;
        }
    }
    MapCells result;
    for (int top = 0; top < rows; top += kBlockCells) {
        for (int left = 0; left < columns; left += kBlockCells) {
            MapCells::Block block;
            block.first = result.energy.size();
            for (int y = top; y < std::min(top + kBlockCells, rows); ++y) {
                for (int x = left; x < std::min(left + kBlockCells, columns); ++x) {
                    const std::array<double, 4>& cell =
                        cells[static_cast<std::size_t>(y) * columns + x];
                    const double length =
                        std::sqrt(cell[0] * cell[0] + cell[1] * cell[1] + cell[2] * cell[2]);
                    if (cell[3] <= 0.0 || length <= 0.0)
                        continue;
                    for (int axis = 0; axis < 3; ++axis) {
                        result.sum[axis].push_back(static_cast<float>(cell[axis]));
                        result.direction[axis].push_back(static_cast<float>(cell[axis] / length));
                        block.sum[axis] += cell[axis];
                    }
                    result.energy.push_back(static_cast<float>(cell[3]));
                }
            }
            block.last = result.energy.size();
            if (block.last == block.first)
                continue;
            Direction mean;
            for (std::size_t c = block.first; c < block.last; ++c) {
                mean.x += result.direction[0][c];
                mean.y += result.direction[1][c];
                mean.z += result.direction[2][c];
            }
            const double length = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z);
            block.axis = length > 0 ? Direction{mean.x / length, mean.y / length, mean.z / length}
                                    : Direction{1, 0, 0};
            block.halfAngle = length > 0 ? 0.0 : std::numbers::pi;
            for (std::size_t c = block.first; c < block.last; ++c) {
                const double cosine = block.axis.x * result.direction[0][c] +
                                      block.axis.y * result.direction[1][c] +
                                      block.axis.z * result.direction[2][c];
                block.halfAngle =
                    std::max(block.halfAngle, std::acos(std::clamp(cosine, -1.0, 1.0)));
            }
            block.halfAngle += 1e-5;  // the float directions of the cells
            block.sinHalf = std::sin(std::min(block.halfAngle, std::numbers::pi));
            block.cosHalf = std::cos(std::min(block.halfAngle, std::numbers::pi));
            result.blocks.push_back(block);
        }
    }
    return result;
}

double Dot(const Direction& a, const Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void SpherePreview::ComputeMapSide(const RadianceMap& map) {
    const std::size_t count = normals_.size();
    matteMap_.assign(count, 0.0);
    glossyMap_.assign(count, 0.0);
    if (map.Empty())
        return;
    const MapCells cells = GatherCells(map);
    const float* cx = cells.direction[0].data();
    const float* cy = cells.direction[1].data();
    const float* cz = cells.direction[2].data();
    const double lobeReach = std::acos(static_cast<double>(kMapLobeCosine));
    // Per tile of pixels: the cells that face every normal of the tile add up into one vector,
    // cells that face none are left out, and only the cells near the tile's horizon are summed
    // pixel by pixel; likewise only the cells within the lobe's reach of the tile's mirror
    // directions. Blocks of cells are settled whole where they can be.
    std::vector<float> mixedX, mixedY, mixedZ;
    // The cells within the lobe's reach, as runs [first, last) in the cells' order: they are
    // summed where they lie.
    std::vector<std::pair<std::size_t, std::size_t>> lobeRuns;
    const float* cellEnergy = cells.energy.data();
    std::vector<std::size_t> members;
    // A tile holds at most kTile x kTile pixels.
    std::array<std::vector<float>, 3> normal, mirror;
    std::vector<float> matte(kTile * kTile), glossy(kTile * kTile);
    for (int axis = 0; axis < 3; ++axis) {
        normal[axis].resize(kTile * kTile);
        mirror[axis].resize(kTile * kTile);
    }
    for (const Tile& tile : tiles_) {
        const double spread = std::min(tile.normalHalfAngle, std::numbers::pi / 2);
        const double sinSpread = std::sin(spread);
        const double cosSpread = std::cos(spread);
        const double reach = lobeReach + tile.halfAngle;
        const double sinReach = std::sin(std::min(reach, std::numbers::pi));
        const double cosReach = std::cos(std::min(reach, std::numbers::pi));
        const double lobeCos = std::cos(std::min(reach, std::numbers::pi));
        double litX = 0.0, litY = 0.0, litZ = 0.0;
        for (auto* list : {&mixedX, &mixedY, &mixedZ})
            list->clear();
        lobeRuns.clear();
        for (const MapCells::Block& block : cells.blocks) {
            // Facing: the block faces every normal of the tile when the angle between their
            // axes stays below 90 degrees less both half-angles, none when above 90 plus them.
            const double facing = Dot(tile.normalAxis, block.axis);
            const bool whole = spread + block.halfAngle < std::numbers::pi / 2;
            // sin(spread + half-angle), without a sine per pair
            const double bound = sinSpread * block.cosHalf + cosSpread * block.sinHalf;
            if (whole && facing > bound + 1e-5) {
                litX += block.sum[0];
                litY += block.sum[1];
                litZ += block.sum[2];
            } else if (!whole || facing >= -bound - 1e-5) {
                for (std::size_t c = block.first; c < block.last; ++c) {
                    const double cellFacing = tile.normalAxis.x * cx[c] +
                                              tile.normalAxis.y * cy[c] + tile.normalAxis.z * cz[c];
                    if (cellFacing > sinSpread + 1e-5) {
                        litX += cells.sum[0][c];
                        litY += cells.sum[1][c];
                        litZ += cells.sum[2][c];
                    } else if (cellFacing >= -sinSpread - 1e-5) {
                        mixedX.push_back(cells.sum[0][c]);
                        mixedY.push_back(cells.sum[1][c]);
                        mixedZ.push_back(cells.sum[2][c]);
                    }
                }
            }
            // The lobe: a block wholly beyond the reach plus its half-angle is left out.
            if (reach + block.halfAngle < std::numbers::pi) {
                const double toward = Dot(tile.axis, block.axis);
                // cos(reach + half-angle)
                const double limit = cosReach * block.cosHalf - sinReach * block.sinHalf;
                if (toward < limit - 1e-5)
                    continue;
            }
            for (std::size_t c = block.first; c < block.last; ++c) {
                const double toward =
                    tile.axis.x * cx[c] + tile.axis.y * cy[c] + tile.axis.z * cz[c];
                if (toward >= lobeCos - 1e-5) {
                    if (!lobeRuns.empty() && lobeRuns.back().second == c)
                        ++lobeRuns.back().second;
                    else
                        lobeRuns.emplace_back(c, c + 1);
                }
            }
        }
        // Cell by cell over the tile's pixels, in struct-of-arrays floats: the inner loops are
        // element-wise and vectorise, and each pixel's sum runs over the cells in order.
        members.clear();
        for (const auto& [first, last] : tile.runs)
            for (std::size_t k = first; k < last; ++k)
                members.push_back(k);
        const std::size_t m = members.size();
        for (std::size_t j = 0; j < m; ++j) {
            for (int axis = 0; axis < 3; ++axis) {
                normal[axis][j] = normalFloats_[axis][members[j]];
                mirror[axis][j] = mirrorFloats_[axis][members[j]];
            }
            matte[j] = 0.0f;
            glossy[j] = 0.0f;
        }
        const float* nx = normal[0].data();
        const float* ny = normal[1].data();
        const float* nz = normal[2].data();
        const float* rx = mirror[0].data();
        const float* ry = mirror[1].data();
        const float* rz = mirror[2].data();
        AddFacing(nx, ny, nz, m, mixedX.data(), mixedY.data(), mixedZ.data(), mixedX.size(),
                  matte.data());
        for (const auto& [first, last] : lobeRuns)
            AddLobe(rx, ry, rz, m, cx + first, cy + first, cz + first, cellEnergy + first,
                    last - first, kMapLobeCosine, glossy.data());
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t k = members[j];
            matteMap_[k] = std::max(normalFloats_[0][k] * litX + normalFloats_[1][k] * litY +
                                        normalFloats_[2][k] * litZ + matte[j],
                                    0.0);
            glossyMap_[k] = glossy[j];
        }
    }
}

void SpherePreview::GatherTiles() {
    // The cone (axis, half-angle) that holds some of the pixels' directions.
    const auto coneOf = [](const std::vector<Direction>& directions,
                           const std::vector<std::size_t>& members, Direction& axis,
                           double& halfAngle) {
        Direction sum;
        for (const std::size_t k : members) {
            sum.x += directions[k].x;
            sum.y += directions[k].y;
            sum.z += directions[k].z;
        }
        const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        axis = length > 0 ? Direction{sum.x / length, sum.y / length, sum.z / length}
                          : Direction{1, 0, 0};
        halfAngle = length > 0 ? 0.0 : std::numbers::pi;
        for (const std::size_t k : members) {
            const Direction& r = directions[k];
            const double c = r.x * axis.x + r.y * axis.y + r.z * axis.z;
            halfAngle = std::max(halfAngle, std::acos(std::clamp(c, -1.0, 1.0)));
        }
        halfAngle += 1e-6;  // the float dot products of the tests against the cone
    };
    for (int top = 0; top < size_; top += kTile) {
        for (int left = 0; left < size_; left += kTile) {
            Tile tile;
            std::vector<std::size_t> members;
            for (int y = top; y < std::min(top + kTile, size_); ++y) {
                int x = left;
                while (x < std::min(left + kTile, size_)) {
                    const int first = PixelIndex(x, y);
                    if (first < 0) {
                        ++x;
                        continue;
                    }
                    int last = first;
                    while (x < std::min(left + kTile, size_) && PixelIndex(x, y) >= 0) {
                        last = PixelIndex(x, y);
                        members.push_back(static_cast<std::size_t>(last));
                        ++x;
                    }
                    tile.runs.emplace_back(static_cast<std::size_t>(first),
                                           static_cast<std::size_t>(last) + 1);
                }
            }
            if (members.empty())
                continue;
            coneOf(mirrors_, members, tile.axis, tile.halfAngle);
            coneOf(normals_, members, tile.normalAxis, tile.normalHalfAngle);
            tiles_.push_back(std::move(tile));
        }
    }
}

int SpherePreview::PixelIndex(int x, int y) const {
    if (x < 0 || y < 0 || x >= size_ || y >= size_)
        return -1;
    return index_[static_cast<std::size_t>(y) * size_ + x];
}

Direction SpherePreview::Normal(int x, int y) const {
    const int i = PixelIndex(x, y);
    return i < 0 ? Direction{} : normals_[static_cast<std::size_t>(i)];
}

Direction SpherePreview::Mirror(int x, int y) const {
    const int i = PixelIndex(x, y);
    return i < 0 ? Direction{} : mirrors_[static_cast<std::size_t>(i)];
}

double SpherePreview::MatteMap(int x, int y) const {
    const int i = PixelIndex(x, y);
    return i < 0 ? 0.0 : matteMap_[static_cast<std::size_t>(i)];
}

double SpherePreview::GlossyMap(int x, int y) const {
    const int i = PixelIndex(x, y);
    return i < 0 ? 0.0 : glossyMap_[static_cast<std::size_t>(i)];
}

LinearRgb SpherePreview::MatteMapColour(int x, int y) const {
    const int i = PixelIndex(x, y);
    if (i < 0)
        return {};
    const auto k = static_cast<std::size_t>(i);
    const auto value = static_cast<float>(matteMap_[k]);
    return {value * matteShare_[k].r, value * matteShare_[k].g, value * matteShare_[k].b};
}

LinearRgb SpherePreview::GlossyMapColour(int x, int y) const {
    const int i = PixelIndex(x, y);
    if (i < 0)
        return {};
    const auto k = static_cast<std::size_t>(i);
    const auto value = static_cast<float>(glossyMap_[k]);
    return {value * glossyShare_[k].r, value * glossyShare_[k].g, value * glossyShare_[k].b};
}

double SpherePreview::At(const std::vector<float>& values, int x, int y) const {
    const int i = PixelIndex(x, y);
    return i < 0 ? 0.0 : values[static_cast<std::size_t>(i)];
}

void SpherePreview::AddLights(std::span<const MeterLight> lights, const float* shares,
                              LightResponse& response) const {
    // Light by light over all pixels, in struct-of-arrays floats: the inner loops vectorise.
    const std::size_t count = normals_.size();
    const float* nx = normalFloats_[0].data();
    const float* ny = normalFloats_[1].data();
    const float* nz = normalFloats_[2].data();
    const float* rx = mirrorFloats_[0].data();
    const float* ry = mirrorFloats_[1].data();
    const float* rz = mirrorFloats_[2].data();
    float* matte = response.matte.data();
    float* glossy = response.glossy.data();
    for (std::size_t light = 0; light < lights.size(); ++light) {
        const Direction& direction = lights[light].direction;
        const auto dx = static_cast<float>(direction.x);
        const auto dy = static_cast<float>(direction.y);
        const auto dz = static_cast<float>(direction.z);
        const auto energy = static_cast<float>(lights[light].energy);
        // With colours, each channel's share of the light goes into that channel's sums too.
        const float* share = shares != nullptr ? shares + 3 * light : nullptr;
        float channelEnergy[3] = {0.0f, 0.0f, 0.0f};
        AddLit(nx, ny, nz, count, dx, dy, dz, energy, matte);
        if (share != nullptr) {
            for (int c = 0; c < 3; ++c) {
                channelEnergy[c] = energy * share[c];
                AddLit(nx, ny, nz, count, dx, dy, dz, channelEnergy[c],
                       response.matteRgb[c].data());
            }
        }
        // The glossy lobe reaches only mirror directions within 60 degrees of the light:
        // tiles whose cone of mirror directions lies wholly outside that are skipped.
        const double lobeReach = std::acos(static_cast<double>(kGlossyCutoff));
        for (const Tile& tile : tiles_) {
            const double axisCos =
                tile.axis.x * direction.x + tile.axis.y * direction.y + tile.axis.z * direction.z;
            if (std::acos(std::clamp(axisCos, -1.0, 1.0)) > lobeReach + tile.halfAngle)
                continue;
            for (const auto& [first, last] : tile.runs) {
                AddLobe(rx + first, ry + first, rz + first, last - first, &dx, &dy, &dz, &energy, 1,
                        kGlossyCutoff, glossy + first);
                if (share != nullptr) {
                    for (int c = 0; c < 3; ++c)
                        AddLobe(rx + first, ry + first, rz + first, last - first, &dx, &dy, &dz,
                                &channelEnergy[c], 1, kGlossyCutoff,
                                response.glossyRgb[c].data() + first);
                }
            }
        }
    }
}

SpherePreview::LightResponse SpherePreview::LightsResponse(
    std::span<const MeterLight> lights, std::span<const RgbEnergy> colours) const {
    const std::size_t count = normals_.size();
    // Each light's channel shares of its luminance: white for a light without a colour.
    std::vector<float> shares;
    if (!colours.empty()) {
        shares.assign(3 * lights.size(), 1.0f);
        for (std::size_t i = 0; i < lights.size() && i < colours.size(); ++i) {
            const LinearRgb share = Shares(colours[i].r, colours[i].g, colours[i].b);
            shares[3 * i] = share.r;
            shares[3 * i + 1] = share.g;
            shares[3 * i + 2] = share.b;
        }
    }
    const auto empty = [&] {
        LightResponse response{
            std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f), {}, {}};
        if (!shares.empty()) {
            for (int c = 0; c < 3; ++c) {
                response.matteRgb[c].assign(count, 0.0f);
                response.glossyRgb[c].assign(count, 0.0f);
            }
        }
        return response;
    };
    const auto sharesFrom = [&](std::size_t first) {
        return shares.empty() ? nullptr : shares.data() + 3 * first;
    };
    LightResponse response = empty();
    // Many lights: half of them on a second thread, into their own sums.
    constexpr std::size_t kLightsWorthAThread = 128;
    if (lights.size() < kLightsWorthAThread || std::thread::hardware_concurrency() < 2) {
        AddLights(lights, sharesFrom(0), response);
        return response;
    }
    const std::size_t half = lights.size() / 2;
    LightResponse other = empty();
    std::thread helper([&] { AddLights(lights.subspan(half), sharesFrom(half), other); });
    AddLights(lights.first(half), sharesFrom(0), response);
    helper.join();
    const auto addInto = [count](std::vector<float>& sum, const std::vector<float>& part) {
        for (std::size_t k = 0; k < count && k < part.size(); ++k)
            sum[k] += part[k];
    };
    addInto(response.matte, other.matte);
    addInto(response.glossy, other.glossy);
    for (int c = 0; c < 3; ++c) {
        addInto(response.matteRgb[c], other.matteRgb[c]);
        addInto(response.glossyRgb[c], other.glossyRgb[c]);
    }
    return response;
}

PreviewPicture SpherePreview::Render(std::span<const MeterLight> lights,
                                     std::span<const RgbEnergy> colours) const {
    const LightResponse response = LightsResponse(lights, colours);
    const int s = size_;
    Canvas canvas(4 * s + 5 * kMargin, 2 * s + 3 * kMargin);
    const auto brightest = [](const std::vector<double>& values) {
        double most = 0.0;
        for (const double v : values)
            most = std::max(most, v);
        return most;
    };
    struct Panel {
        const std::vector<double>& map;
        const std::vector<LinearRgb>& mapShares;
        const std::vector<float>& lights;
        const std::array<std::vector<float>, 3>& lightsRgb;
        int column;  ///< of the top row; the difference sits under the pair
    };
    for (const Panel& panel :
         {Panel{matteMap_, matteShare_, response.matte, response.matteRgb, 0},
          Panel{glossyMap_, glossyShare_, response.glossy, response.glossyRgb, 2}}) {
        const double most = brightest(panel.map);
        const float exposure = most > 0.0 ? static_cast<float>(1.0 / most) : 1.0f;
        const bool lightsInColour = !panel.lightsRgb[0].empty();
        const int left = kMargin + panel.column * (s + kMargin);
        const int differenceLeft = left + (s + kMargin) / 2;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                const int i = PixelIndex(x, y);
                if (i < 0)
                    continue;
                const auto k = static_cast<std::size_t>(i);
                // Both sides channel by channel through one exposure and one curve.
                const auto mapValue = static_cast<float>(panel.map[k]);
                const LinearRgb& share = panel.mapShares[k];
                canvas.Put(left + x, kMargin + y, Tone(mapValue * share.r, exposure),
                           Tone(mapValue * share.g, exposure), Tone(mapValue * share.b, exposure));
                if (lightsInColour) {
                    canvas.Put(left + s + kMargin + x, kMargin + y,
                               Tone(panel.lightsRgb[0][k], exposure),
                               Tone(panel.lightsRgb[1][k], exposure),
                               Tone(panel.lightsRgb[2][k], exposure));
                } else {
                    const float lightValue = Tone(panel.lights[k], exposure);
                    canvas.Put(left + s + kMargin + x, kMargin + y, lightValue, lightValue,
                               lightValue);
                }
                const float difference =
                    most > 0.0 ? static_cast<float>((panel.lights[k] - panel.map[k]) / most) : 0.0f;
                const float t = std::clamp(std::abs(difference) / kFullDifference, 0.0f, 1.0f);
                // White fading to red (too much light) or to blue (too little).
                const float r = difference > 0 ? 1.0f : 1.0f - t;
                const float b = difference < 0 ? 1.0f : 1.0f - t;
                canvas.Put(differenceLeft + x, 2 * kMargin + s + y, r, 1.0f - t, b);
            }
        }
    }
    return canvas.picture;
}

std::vector<RgbEnergy> PreviewColours(std::span<const LightEnergy> energies) {
    std::vector<RgbEnergy> colours;
    colours.reserve(energies.size());
    for (const LightEnergy& light : energies)
        colours.push_back(light.energy);
    return colours;
}

}  // namespace hv
