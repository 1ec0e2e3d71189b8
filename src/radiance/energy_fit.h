#pragma once

#include <span>
#include <vector>

#include "core/dome_map.h"
#include "core/sample.h"
#include "radiance/fidelity_meter.h"
#include "radiance/light_energies.h"

namespace hv {

/// How the fit weighs the meter's two lobes. Each lobe's squared error is taken relative to the
/// map's own response (||E_L - E||^2 / ||E||^2), so the weights compare like with like.
struct EnergyFitWeights {
    double diffuse = 1.0;
    double glossy = 0.002;
};

/// What FitLightEnergies hands back.
struct EnergyFit {
    /// The fitted energies, in the lights' order; the given energies when the fit changed
    /// nothing (see `improved`).
    std::vector<RgbEnergy> energies;
    /// False when no fit lowered the diffuse error without raising the glossy one; the energies
    /// are then the ones given.
    bool improved = false;
    FidelityFigures before;
    FidelityFigures after;  ///< the figures of `energies`
};

/// Keeps the lights' directions and solves for the energies that reproduce the map best: a
/// non-negative least-squares fit of the lights' luminance energies to the map's diffuse and
/// glossy responses (the meter's), weighted as `weights` says, with the lights' total luminance
/// energy held at the map's. Each light keeps its colour (a black light takes the map's mean
/// colour); a last per-channel scale makes the RGB energies add up to `mapTotal` exactly.
///
/// Energies are never negative. When the result does not lower the diffuse error, or raises the
/// glossy one, the fit is tried once more with the glossy lobe weighted higher, and failing that
/// the given energies are kept.
///
/// Cost: the normal equations take lights^2 x normals / 2 operations (about 0.1 s for 1,024
/// lights and 4,000 normals), then accelerated projected gradient steps of lights^2 each.
EnergyFit FitLightEnergies(const MapResponse& map, const RgbEnergy& mapTotal,
                           std::span<const Direction> directions,
                           std::span<const RgbEnergy> energies,
                           const EnergyFitWeights& weights = {});

/// FitLightEnergies on a solution: each sample's direction (PixelToDirection of its 600-pixel
/// dome position) starting from its energy in `energies` (the same order; a sample without one
/// starts black).
EnergyFit FitSampleEnergies(const MapResponse& map, const RgbEnergy& mapTotal,
                            const Solution& samples, std::span<const LightEnergy> energies,
                            const EnergyFitWeights& weights = {});

}  // namespace hv

namespace hv {

/// What RefineLights hands back: new directions and energies, and the figures before and after.
struct LightRefinement {
    std::vector<Direction> directions;
    std::vector<RgbEnergy> energies;
    bool improved = false;
    FidelityFigures before;
    FidelityFigures after;
};

/// The most lights RefineLights moves: its normal equations grow with the square of three
/// unknowns a light. Larger sets get fitted energies only.
inline constexpr std::size_t kMaxRefinedLights = 256;

/// Goes a step further than FitLightEnergies: moves the lights as well. Starting from the fitted
/// energies, a few damped Gauss-Newton (Levenberg-Marquardt) steps adjust each light's direction
/// (two angles) and luminance energy together to lower the same weighted error, with energies
/// kept non-negative and the total held at the map's. Lights keep their colours. Like the fit,
/// the result is kept only when it lowers the diffuse error without raising the glossy one.
LightRefinement RefineLights(const MapResponse& map, const RgbEnergy& mapTotal,
                             std::span<const Direction> directions,
                             std::span<const RgbEnergy> energies,
                             const EnergyFitWeights& weights = {1.0, 0.25}, int iterations = 15);

}  // namespace hv
