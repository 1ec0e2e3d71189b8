#include "radiance/sphere_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "radiance/radiance_resample.h"

namespace hv {
namespace {

constexpr int kMargin = 8;
constexpr float kBackground = 0.18f;
/// A difference of this share of the sphere's brightest map value shows in full colour.
constexpr float kFullDifference = 0.10f;
constexpr float kGlossyCutoff = 0.5f;

/// The map's colour balance is measured on the map reduced to about this many pixels across.
constexpr int kColourMapWidth = 64;

/// A channel's share of a luminance, given the channels' values; white where there is no light.
LinearRgb Shares(double r, double g, double b) {
    const double luminance = Luminance(LinearRgb{float(r), float(g), float(b)});
    if (!(luminance > 0.0) || !std::isfinite(luminance))
        return {1.0f, 1.0f, 1.0f};
    return {float(r / luminance), float(g / luminance), float(b / luminance)};
}

/// `map` reduced by area averaging to at most kColourMapWidth columns (a whole divisor of its
/// size where one is near, so a dome stays a dome).
RadianceMap ColourMap(const RadianceMap& map) {
    const int factor = std::max(1, (map.Width() + kColourMapWidth - 1) / kColourMapWidth);
    const int width = std::max(1, map.Width() / factor);
    const int height = std::max(1, map.Height() / factor);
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

std::uint8_t Encode(float linear) {
    const float c = std::clamp(linear, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(s * 255.0f));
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
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
            picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = Encode(kBackground);
            picture.rgba[i + 3] = 255;
        }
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
    const RadianceMap small = ColourMap(map);
    std::array<std::vector<double>, 3> matte, glossy;
    for (int c = 0; c < 3; ++c) {
        const RadianceMap channel = Channel(small, c);
        matte[c] = ComputeMapResponse(channel, normals_).diffuse;
        glossy[c] = ComputeMapResponse(channel, mirrors_).glossy;
    }
    for (std::size_t k = 0; k < count; ++k) {
        matteShare_[k] = Shares(matte[0][k], matte[1][k], matte[2][k]);
        glossyShare_[k] = Shares(glossy[0][k], glossy[1][k], glossy[2][k]);
    }
}

void SpherePreview::ComputeMapSide(const RadianceMap& map) {
    // Each pixel's response depends on its own direction alone, so the pixels split between
    // two threads give the very values one pass gives, in half the time on two cores.
    const std::size_t count = normals_.size();
    matteMap_.assign(count, 0.0);
    glossyMap_.assign(count, 0.0);
    const auto computeRange = [&](std::size_t first, std::size_t last) {
        const auto from = [&](const std::vector<Direction>& directions) {
            return std::vector<Direction>(directions.begin() + static_cast<std::ptrdiff_t>(first),
                                          directions.begin() + static_cast<std::ptrdiff_t>(last));
        };
        const std::vector<double> matte = ComputeMapResponse(map, from(normals_)).diffuse;
        const std::vector<double> glossy = ComputeMapResponse(map, from(mirrors_)).glossy;
        std::copy(matte.begin(), matte.end(),
                  matteMap_.begin() + static_cast<std::ptrdiff_t>(first));
        std::copy(glossy.begin(), glossy.end(),
                  glossyMap_.begin() + static_cast<std::ptrdiff_t>(first));
    };
    if (count < 2 || std::thread::hardware_concurrency() < 2) {
        computeRange(0, count);
        return;
    }
    const std::size_t half = count / 2;
    std::thread helper([&] { computeRange(half, count); });
    computeRange(0, half);
    helper.join();
}

void SpherePreview::GatherTiles() {
    constexpr int kTile = 8;
    for (int top = 0; top < size_; top += kTile) {
        for (int left = 0; left < size_; left += kTile) {
            Tile tile;
            Direction sum;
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
            for (const std::size_t k : members) {
                sum.x += mirrors_[k].x;
                sum.y += mirrors_[k].y;
                sum.z += mirrors_[k].z;
            }
            const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
            tile.axis = length > 0 ? Direction{sum.x / length, sum.y / length, sum.z / length}
                                   : Direction{1, 0, 0};
            tile.halfAngle = length > 0 ? 0.0 : std::numbers::pi;
            for (const std::size_t k : members) {
                const Direction& r = mirrors_[k];
                const double c = r.x * tile.axis.x + r.y * tile.axis.y + r.z * tile.axis.z;
                tile.halfAngle = std::max(tile.halfAngle, std::acos(std::clamp(c, -1.0, 1.0)));
            }
            tile.halfAngle += 1e-6;  // the float dot products of the lobe test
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
    float* matteRgb[3] = {nullptr, nullptr, nullptr};
    float* glossyRgb[3] = {nullptr, nullptr, nullptr};
    if (shares != nullptr) {
        for (int c = 0; c < 3; ++c) {
            matteRgb[c] = response.matteRgb[c].data();
            glossyRgb[c] = response.glossyRgb[c].data();
        }
    }
    for (std::size_t light = 0; light < lights.size(); ++light) {
        const Direction& direction = lights[light].direction;
        const auto dx = static_cast<float>(direction.x);
        const auto dy = static_cast<float>(direction.y);
        const auto dz = static_cast<float>(direction.z);
        const auto energy = static_cast<float>(lights[light].energy);
        const float* share = shares != nullptr ? shares + 3 * light : nullptr;
        if (share == nullptr) {
            for (std::size_t k = 0; k < count; ++k) {
                const float c = nx[k] * dx + ny[k] * dy + nz[k] * dz;
                matte[k] += energy * std::max(c, 0.0f);
            }
        } else {
            const float er = energy * share[0], eg = energy * share[1], eb = energy * share[2];
            float* red = matteRgb[0];
            float* green = matteRgb[1];
            float* blue = matteRgb[2];
            for (std::size_t k = 0; k < count; ++k) {
                const float c = std::max(nx[k] * dx + ny[k] * dy + nz[k] * dz, 0.0f);
                matte[k] += energy * c;
                red[k] += er * c;
                green[k] += eg * c;
                blue[k] += eb * c;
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
                for (std::size_t k = first; k < last; ++k) {
                    const float g = rx[k] * dx + ry[k] * dy + rz[k] * dz;
                    float t = g * g;
                    t *= t;
                    t *= t;
                    t *= t;
                    t *= t;
                    const float response = g > kGlossyCutoff ? energy * t : 0.0f;
                    glossy[k] += response;
                    if (share != nullptr) {
                        glossyRgb[0][k] += response * share[0];
                        glossyRgb[1][k] += response * share[1];
                        glossyRgb[2][k] += response * share[2];
                    }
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
