#pragma once

#include <cstdint>
#include <span>

#include "radiance/radiance_map.h"

namespace hv {

/// Fills holes in a full-dome radiance map from the sky around them, as a soap film spans a
/// wire: the filled values solve the Laplace equation of the sphere (the Laplace-Beltrami
/// operator on the longitude-elevation grid: each pixel the weighted mean of its four
/// neighbours, the column neighbours weighted 1 / sin theta and the row neighbours
/// sin(theta -+ half a pixel), the operator times sin theta), with the pixels around the holes
/// held as they are.
///
/// - Longitude wraps: a hole across the first and last column is filled as one, so no seam.
/// - At the poles the row neighbour beyond the pole weighs 0 and the column neighbours weigh
///   most, so a hole over a pole closes to one value there, without a seam or a point.
/// - The filled values lie between the smallest and the largest of the pixels around the holes
///   (the maximum principle), so they are never negative and a hole never turns into a dark
///   spot or a bright one.
///
/// `holes` are pixel indices (y * width + x), sorted and without repeats; `owners` (the same
/// length) groups them: each group starts from the mean of the pixels around it, which makes
/// the relaxation (successive over-relaxation) settle in a few sweeps for the compact holes of
/// key lights. The sweeps stop when no value moves by more than a millionth of the largest value
/// around the holes, or after a bounded number of sweeps. A map that is no full dome, or holes
/// that are not all inside it, are left alone.
void FillHoles(RadianceMap& map, std::span<const std::int64_t> holes, std::span<const int> owners);

}  // namespace hv
