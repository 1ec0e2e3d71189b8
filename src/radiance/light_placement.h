#pragma once

#include <array>
#include <span>

#include "core/dome_map.h"
#include "radiance/map_region.h"

namespace hv {

/// The low-order moments of some light, on luminance: its energy E = sum L dw, its first moment
/// sum L w dw and its second moment sum L w w^T dw (w the unit direction, Z to the zenith).
/// These three settle a set of lights' diffuse irradiance up to its second order of spherical
/// harmonics, which holds nearly all of it: the clamped cosine keeps 1, 2/3 and 1/4 of bands 0,
/// 1 and 2 (times pi), 1/24 of band 4 and nothing of band 3.
struct LightMoments {
    double energy = 0.0;
    Direction first;
    /// Symmetric: xx, yy, zz, xy, xz, yz.
    std::array<double, 6> second{};

    LightMoments& operator+=(const LightMoments& other) {
        energy += other.energy;
        first.x += other.first.x;
        first.y += other.first.y;
        first.z += other.first.z;
        for (std::size_t i = 0; i < second.size(); ++i)
            second[i] += other.second[i];
        return *this;
    }
};

/// One light to place: its direction (moved in place), its luminance energy, the rectangle of
/// the map it stands for and which side of the horizon that lies on.
struct PlacedLight {
    Direction direction;
    double energy = 0.0;
    MapRegion region;
    bool above = true;
    /// How far (radians) the light may move from where it starts: the spread of its cell's light
    /// (SpreadRadius), so a compact source's light stays on the source.
    double reach = 0.0;
};

/// Moves lights within their cells so that together they reproduce the map's diffuse
/// irradiance better, both without a floor and on one (light from below the horizon blocked).
///
/// Why. A light at its cell's energy centroid with the cell's energy reproduces the cell's
/// light as seen by a surface that sees all of the cell, except that it is brighter by the
/// cell's spread (E against |sum L w dw|). Every cell errs that way, so the errors add up
/// rather than cancel, and on a floor the cells above the horizon are all there is: on a sunset
/// that was most of a 0.6 % error. Moving the lights a little within their cells spends that
/// freedom on the whole set's first and second moments, which rule the irradiance.
///
/// How. The squared irradiance error over the sphere of normals is, to the second band,
/// (pi/3) |V - M|^2 + (15 pi/128) ||S - Q||^2 (V, S the lights' first and second moments, M, Q
/// the map's: Parseval for the clamped cosine's first three bands), taken relative to the map's
/// own irradiance: once over the whole map and once over the part above the horizon (the lights
/// above against `above`), equally weighted. Moving a light costs what the higher bands see of
/// the move, about 0.1 pi E^2 per squared radian for a light of energy E, held three times so
/// that the glossy lobe, which the higher bands rule, moves little. Gauss-Seidel sweeps: one
/// light at a time takes the damped Newton step on the sphere for the moments as the others
/// leave them, and is held to its rectangle (pixel centres of `mapWidth`-wide map), its side of
/// the horizon and its reach. O(lights) a sweep; `sweeps` sweeps (or until no light moves by more
/// than a micro-radian).
///
/// Energies and cells are unchanged; a light of no energy stays where it is.
void PlaceLightsForIrradiance(std::span<PlacedLight> lights, const LightMoments& above,
                              const LightMoments& below, int mapWidth, int sweeps = 8);

}  // namespace hv
