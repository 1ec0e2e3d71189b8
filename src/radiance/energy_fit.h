#pragma once

#include <functional>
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

/// How a caller follows a fit and stops it. Both may be empty; both are called on the fit's own
/// thread, often (every few milliseconds), so they must be cheap.
struct EnergyFitControl {
    /// The fraction of the work done, 0 ... 1, rising.
    std::function<void(double)> progress;
    /// True once the caller wants the fit to stop: it then ends at its next check (within a
    /// fraction of a second) and hands the given energies back with `cancelled` set.
    std::function<bool()> cancelled;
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
    /// True when the fit stopped before its end at the caller's request (energies as given).
    bool cancelled = false;
    /// True when the quick test before the fit showed that no energies of the same total can
    /// lower the diffuse error by more than kFitSettledFraction of itself without raising the
    /// glossy error, so the fit was not run (energies as given, `improved` false).
    bool settled = false;
    /// The lowest diffuse error the quick test leaves possible for energies of the map's total
    /// that do not raise the glossy error (a lower bound; 0 when the test could not tell).
    double reachableDiffuseError = 0.0;
};

/// How little of the diffuse error a fit must be able to win for FitLightEnergies to run it:
/// below this fraction (0.2 % of the error, 0.001 percentage points of a 0.5 % error) the
/// energies count as fitted already.
inline constexpr double kFitSettledFraction = 0.002;

/// The lowest diffuse error that energies of luminance total `total` can reach on these
/// directions without raising the glossy error above that of `energies` (luminance, one per
/// direction): a lower bound from the convexity of the fit's error (the Frank-Wolfe gap over
/// the energies of that total), in one pass over the lights and normals (lights x normals,
/// about 0.05 s for 4,096 lights and 4,000 normals). Used to answer at once that a fit cannot
/// help.
double ReachableDiffuseError(const MapResponse& map, std::span<const Direction> directions,
                             std::span<const double> energies, double total);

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
/// Before any of that, ReachableDiffuseError tells whether a fit can help at all: when it cannot
/// lower the diffuse error by kFitSettledFraction of itself, the given energies come back at
/// once with `settled` set. (The bound is tight near the optimum of the fit's own measure: a
/// single light, energies already at that optimum. Fitted energies are not exactly there after
/// the last per-channel scale, so a caller that knows its energies are fitted says so itself.)
///
/// Cost: coordinate descent sweeps of lights x normals each, on residuals kept up to date (no
/// lights^2 matrix), until the objective stalls: about 2 s of one core for 4,096 lights and
/// 4,000 normals (bench/energy_fit_bench.cpp), memory 4 bytes x lights x normals (66 MB there).
/// `control` follows and stops it.
EnergyFit FitLightEnergies(const MapResponse& map, const RgbEnergy& mapTotal,
                           std::span<const Direction> directions,
                           std::span<const RgbEnergy> energies,
                           const EnergyFitWeights& weights = {},
                           const EnergyFitControl& control = {});

/// FitLightEnergies on a solution: each sample's direction (PixelToDirection of its 600-pixel
/// dome position) starting from its energy in `energies` (the same order; a sample without one
/// starts black).
EnergyFit FitSampleEnergies(const MapResponse& map, const RgbEnergy& mapTotal,
                            const Solution& samples, std::span<const LightEnergy> energies,
                            const EnergyFitWeights& weights = {},
                            const EnergyFitControl& control = {});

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
