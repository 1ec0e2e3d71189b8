#pragma once

#include <functional>
#include <span>
#include <vector>

#include "core/dome_map.h"
#include "core/sample.h"
#include "radiance/horizon.h"
#include "radiance/radiance_map.h"

namespace hv {

/// The most passes a relaxation runs, and the default.
inline constexpr int kMaxRelaxationPasses = 1000;
inline constexpr int kDefaultRelaxationPasses = 50;

/// What RelaxLights hands back.
struct LightRelaxation {
    std::vector<Direction> directions;  ///< in the lights' order, unit vectors
    int passes = 0;                     ///< the passes run (fewer than asked once settled)
    /// The energy-weighted spread of the map's directions about their lights, before and after:
    /// the sum over pixels of L dw |w - d|^2 (w the pixel's direction, d its nearest light's),
    /// in the map's luminance energy units. Relaxation never raises it.
    double spreadBefore = 0.0;
    double spreadAfter = 0.0;
};

/// Moves the lights so that each one stands for its part of the map as well as one direction
/// can: a pass gives every pixel to the light nearest to it by angle (ties to the lower index;
/// the spherical Voronoi cells of the light energies), then moves every light to its cell's
/// energy centroid (the normalised sum of L dw times the pixels' directions). Each pass lowers
/// the spread, which is what variance minimisation lowers with rectangular cuts; freed from the
/// rectangles, the lights reach a lower one, and energies fitted to them a lower diffuse error.
///
/// Lights marked in `locked` (same order; may be empty) keep their directions but still own
/// their cells. A light whose cell holds no energy stays where it is. Passes stop early once no
/// light moves by more than a micro-radian. `progress`, when given, hears the fraction of the
/// passes done (0 ... 1) after each pass. Deterministic.
///
/// With Horizon::Split (on a full dome) the cells keep to their side of the horizon, as those of
/// a split sampling do: the pixels above the horizon (HorizonRow) go to the nearest light that
/// starts above it, the pixels below to the nearest that starts below (BelowHorizon), and so
/// every light stays on its side, a centroid of pixels on one side lying on that side. The
/// pixels of a side without lights go to the nearest light of all.
///
/// Cost: a pass is about one pixel-to-light test per pixel and light in an 8 x 8 tile's
/// reach, so it grows little with the number of lights (a few milliseconds a pass on a
/// 600 x 300 map).
LightRelaxation RelaxLights(const RadianceMap& map, std::span<const Direction> directions,
                            const std::vector<bool>& locked = {},
                            int passes = kDefaultRelaxationPasses,
                            const std::function<void(double)>& progress = {},
                            Horizon horizon = Horizon::Free);

/// What RelaxSolution hands back.
struct SolutionRelaxation {
    Solution samples;  ///< the relaxed solution, in the same order, lock flags kept
    int passes = 0;
    double spreadBefore = 0.0;
    double spreadAfter = 0.0;
};

/// RelaxLights on a solution: the samples' directions (PixelToDirection of their 600-pixel dome
/// positions) relaxed on `map`, and written back as positions clamped into the wrapper image of
/// the map's dome. Locked samples keep their positions exactly. `horizon` as for RelaxLights.
SolutionRelaxation RelaxSolution(const RadianceMap& map, const Solution& solution,
                                 int passes = kDefaultRelaxationPasses,
                                 const std::function<void(double)>& progress = {},
                                 Horizon horizon = Horizon::Free);

}  // namespace hv
