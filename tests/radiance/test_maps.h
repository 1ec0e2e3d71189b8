#pragma once

#include <cmath>
#include <numbers>

#include "base/random.h"
#include "core/dome_map.h"
#include "radiance/radiance_map.h"

namespace hv::test {

/// A map of one colour everywhere.
inline RadianceMap UniformMap(int width, int height, float value = 1.0f) {
    RadianceMap map(width, height);
    for (float& v : map.Values())
        v = value;
    return map;
}

/// A full-dome map, white (1) above the horizon and black below.
inline RadianceMap UpperHemisphereMap(int width) {
    RadianceMap map(width, width / 2);
    for (int y = 0; y < width / 4; ++y) {
        for (int x = 0; x < width; ++x)
            map.Set(x, y, {1.0f, 1.0f, 1.0f});
    }
    return map;
}

/// Random grey-ish radiance in [0, 1) per channel, reproducible from `seed`.
inline RadianceMap RandomMap(int width, int height, std::uint32_t seed) {
    RadianceMap map(width, height);
    RandomGenerator random(seed);
    for (float& v : map.Values())
        v = random.Next();
    return map;
}

/// The direction of the centre of pixel (x, y) of a map `width` pixels wide.
inline Direction PixelCentreDirection(int width, int x, int y) {
    const double step = 2.0 * std::numbers::pi / width;
    const double lon = (x + 0.5) * step - std::numbers::pi;
    const double polar = (y + 0.5) * step;
    return {std::cos(lon) * std::sin(polar), std::sin(lon) * std::sin(polar), std::cos(polar)};
}

inline double Dot(const Direction& a, const Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The angle between two unit vectors, accurate for small angles.
inline double AngleBetween(const Direction& a, const Direction& b) {
    const double cx = a.y * b.z - a.z * b.y;
    const double cy = a.z * b.x - a.x * b.z;
    const double cz = a.x * b.y - a.y * b.x;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), Dot(a, b));
}

}  // namespace hv::test
