#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "core/dome_map.h"
#include "core/sample.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The directions of a radiance map's pixel centres, in the convention of RadianceMap: column x
/// is centred on longitude (x + 0.5) 2pi/W - pi, row y on the polar angle (y + 0.5) 2pi/W from
/// the zenith. Per-column and per-row factors, so that a pixel's direction is
/// (cosLon[x] sinPolar[y], sinLon[x] sinPolar[y], cosPolar[y]), and the per-row solid angle.
struct MapGeometry {
    explicit MapGeometry(const RadianceMap& map)
        : width(map.Width()), height(map.Height()), step(2.0 * std::numbers::pi / map.Width()) {
        cosLon.resize(static_cast<std::size_t>(width));
        sinLon.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            const double lon = (x + 0.5) * step - std::numbers::pi;
            cosLon[static_cast<std::size_t>(x)] = std::cos(lon);
            sinLon[static_cast<std::size_t>(x)] = std::sin(lon);
        }
        cosPolar.resize(static_cast<std::size_t>(height));
        sinPolar.resize(static_cast<std::size_t>(height));
        solidAngle.resize(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const double polar = (y + 0.5) * step;
            cosPolar[static_cast<std::size_t>(y)] = std::cos(polar);
            sinPolar[static_cast<std::size_t>(y)] = std::sin(polar);
            solidAngle[static_cast<std::size_t>(y)] = map.PixelSolidAngle(y);
        }
    }

    Direction PixelCentre(int x, int y) const {
        const auto ux = static_cast<std::size_t>(x);
        const auto uy = static_cast<std::size_t>(y);
        return {cosLon[ux] * sinPolar[uy], sinLon[ux] * sinPolar[uy], cosPolar[uy]};
    }

    int width;
    int height;
    double step;  ///< radians per pixel on both axes
    std::vector<double> cosLon, sinLon;
    std::vector<double> cosPolar, sinPolar;
    std::vector<double> solidAngle;  ///< steradians of one pixel of each row
};

/// Dome coordinates (the wrapper image's 600-pixel-wide pixels) per pixel of a map `mapWidth`
/// pixels wide.
inline double DomePixelsPerMapPixel(int mapWidth) {
    return static_cast<double>(kDomeWidth) / mapWidth;
}

}  // namespace hv
