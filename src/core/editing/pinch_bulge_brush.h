#pragma once

#include "core/editing/solution_step.h"
#include "core/sample.h"
#include "settings/app_settings.h"

namespace hv {

/// The largest move per axis of one brush step as the viewport brushes it, in pixels.
inline constexpr int kBrushMaxStep = 30;

/// One use of the pinch/bulge brush.
struct BrushSettings {
    int radius = 50;  ///< reach in pixels: samples whose rounded position is closer move
    int maxStep = kBrushMaxStep;  ///< largest move per axis and step, pixels; below 0 counts as 0
    double strength = 5;  ///< pixels moved per step: positive pushes away (bulge), negative pulls
    long iterations = 1;  ///< steps; none when 0 or less
    bool onlyUnlocked = true;  ///< true: locked samples stay put
};

/// The bulge brush of the viewport's left button: AppSettings.bulgeRadius, step limit 30,
/// +AppSettings.bulgeStrength, one step, unlocked samples only.
BrushSettings BulgeBrush(const AppSettings& settings);
/// The pinch brush of the viewport's right button: AppSettings.pinchRadius, step limit 30,
/// -AppSettings.pinchStrength, one step, unlocked samples only.
BrushSettings PinchBrush(const AppSettings& settings);

/// Pushes the samples around the brush centre (x, y) away from it (bulge) or pulls them towards
/// it (pinch), `brush.iterations` times. Per step, every sample whose rounded position p lies at
/// a distance d with 0 < d < radius from the centre is displaced by (strength / d)(p - centre),
/// that is |strength| pixels along the line through the centre (a pinch may overshoot it); each
/// axis of the move is limited to +-maxStep. A sample exactly on the centre does not move. The
/// exact positions move (results keep fractions), and every sample is then clamped into columns
/// 0-599 and rows 0-299 (`completeSphere`) or 0-149 (half dome): image edges are walls, there
/// is no wrap at the seam. Locked samples are left out when `brush.onlyUnlocked` is true.
/// `onStep`, when set, sees the solution after every step. No solution in, none out.
Solution PinchBulgeBrush(const Solution& solution, int x, int y, const BrushSettings& brush,
                         bool completeSphere, const SolutionStepCallback& onStep = {});

}  // namespace hv
