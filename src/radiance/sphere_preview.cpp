#include "radiance/sphere_preview.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace hv {
namespace {

constexpr int kMargin = 8;
constexpr float kBackground = 0.18f;
/// A difference of this share of the sphere's brightest map value shows in full colour.
constexpr float kFullDifference = 0.10f;
constexpr float kGlossyCutoff = 0.5f;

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

double SpherePreview::At(const std::vector<float>& values, int x, int y) const {
    const int i = PixelIndex(x, y);
    return i < 0 ? 0.0 : values[static_cast<std::size_t>(i)];
}

void SpherePreview::AddLights(std::span<const MeterLight> lights, float* matte,
                              float* glossy) const {
    // Light by light over all pixels, in struct-of-arrays floats: the inner loops vectorise.
    const std::size_t count = normals_.size();
    const float* nx = normalFloats_[0].data();
    const float* ny = normalFloats_[1].data();
    const float* nz = normalFloats_[2].data();
    const float* rx = mirrorFloats_[0].data();
    const float* ry = mirrorFloats_[1].data();
    const float* rz = mirrorFloats_[2].data();
    for (const MeterLight& light : lights) {
        const auto dx = static_cast<float>(light.direction.x);
        const auto dy = static_cast<float>(light.direction.y);
        const auto dz = static_cast<float>(light.direction.z);
        const auto energy = static_cast<float>(light.energy);
        for (std::size_t k = 0; k < count; ++k) {
            const float c = nx[k] * dx + ny[k] * dy + nz[k] * dz;
            matte[k] += energy * std::max(c, 0.0f);
        }
        // The glossy lobe reaches only mirror directions within 60 degrees of the light:
        // tiles whose cone of mirror directions lies wholly outside that are skipped.
        const double lobeReach = std::acos(static_cast<double>(kGlossyCutoff));
        for (const Tile& tile : tiles_) {
            const double axisCos = tile.axis.x * light.direction.x +
                                   tile.axis.y * light.direction.y +
                                   tile.axis.z * light.direction.z;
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
                    glossy[k] += g > kGlossyCutoff ? energy * t : 0.0f;
                }
            }
        }
    }
}

SpherePreview::LightResponse SpherePreview::LightsResponse(
    std::span<const MeterLight> lights) const {
    const std::size_t count = normals_.size();
    LightResponse response{std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f)};
    // Many lights: half of them on a second thread, into their own sums.
    constexpr std::size_t kLightsWorthAThread = 128;
    if (lights.size() < kLightsWorthAThread || std::thread::hardware_concurrency() < 2) {
        AddLights(lights, response.matte.data(), response.glossy.data());
        return response;
    }
    const std::size_t half = lights.size() / 2;
    LightResponse other{std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f)};
    std::thread helper(
        [&] { AddLights(lights.subspan(half), other.matte.data(), other.glossy.data()); });
    AddLights(lights.first(half), response.matte.data(), response.glossy.data());
    helper.join();
    for (std::size_t k = 0; k < count; ++k) {
        response.matte[k] += other.matte[k];
        response.glossy[k] += other.glossy[k];
    }
    return response;
}

PreviewPicture SpherePreview::Render(std::span<const MeterLight> lights) const {
    const LightResponse response = LightsResponse(lights);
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
        const std::vector<float>& lights;
        int column;  ///< of the top row; the difference sits under the pair
    };
    for (const Panel& panel :
         {Panel{matteMap_, response.matte, 0}, Panel{glossyMap_, response.glossy, 2}}) {
        const double most = brightest(panel.map);
        const float exposure = most > 0.0 ? static_cast<float>(1.0 / most) : 1.0f;
        const int left = kMargin + panel.column * (s + kMargin);
        const int differenceLeft = left + (s + kMargin) / 2;
        for (int y = 0; y < s; ++y) {
            for (int x = 0; x < s; ++x) {
                const int i = PixelIndex(x, y);
                if (i < 0)
                    continue;
                const auto k = static_cast<std::size_t>(i);
                const float mapValue = Tone(static_cast<float>(panel.map[k]), exposure);
                const float lightValue = Tone(panel.lights[k], exposure);
                canvas.Put(left + x, kMargin + y, mapValue, mapValue, mapValue);
                canvas.Put(left + s + kMargin + x, kMargin + y, lightValue, lightValue, lightValue);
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

}  // namespace hv
