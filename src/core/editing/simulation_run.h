#pragma once

#include <functional>
#include <string_view>

#include "base/random.h"
#include "core/editing/disperse.h"
#include "core/sample.h"
#include "core/solution_holder.h"

namespace hv {

class ImageBuffer;

/// The four simulations of the Solution toolbar that run while their button is held.
enum class SimulationKind { Disperse, Converge, AddNoise, BrightnessAttraction };

/// What a pass reads besides the solution. Non-owning: the referenced objects must outlive the
/// call they are passed to.
struct SimulationInputs {
    const ImageBuffer& image;  ///< the wrapper image: brightness, and the clamp of the noise
    bool completeSphere;       ///< full dome (rows 0-299) or half dome (rows 0-149)
    RandomGenerator& random;   ///< the program's generator
};

/// The schedule values the next pass will use (the ones a kind does not use stay 0).
struct SimulationParameters {
    double radius = 0;     ///< disperse: 50; converge: grows from 55 towards 150
    double stepLimit = 0;  ///< disperse: shrinks from 10 towards 1; converge: towards 2
    double strength = 0;   ///< disperse and converge: grows from 10 towards 100
    double amplitude = 0;  ///< add noise: grows from 1 towards 10
};

/// One press of a held simulation button: the schedule of its parameters, advanced one pass at
/// a time, so the window can drive it from a timer while the button is held and the batch
/// command can run a number of passes.
///
/// Per pass (values rounded halves to even where they become whole numbers):
/// - Disperse: DisperseSamples(radius 50, step round(m), strength s, 1 step, unlocked only);
///   then m = Max(0.95 m, 1), s = s + 0.2 (100 - s); from m = 10, s = 10.
/// - Converge: DisperseSamples(radius round(r), step round(m), strength -s, 1 step, unlocked
///   only); then r = r + 0.2 (150 - r), m = Max(0.95 m, 2), s = s + 0.05 (100 - s); from r = 55,
///   m = 10, s = 10.
/// - Add noise: AddNoise(unlocked only, amplitude round(a)) within the image; then
///   a = a + 0.1 (10 - a); from a = 1.
/// - Brightness attraction: AttractToBrightness(unlocked only, 1 step), clamped.
/// Locked samples never move, but still push and pull in disperse and converge.
///
/// How the window drives a press: with no solution nothing happens (only the pressed frame);
/// otherwise it shows StartingText() as a notice, runs one pass at once (a press always makes at
/// least one), then one pass per timer tick while the button is held, redrawing the samples
/// after each; the release stops it after the pass in progress. Then the full redraw, the
/// ClosingText() notice and one solution undo level for the whole press.
class SimulationRun {
  public:
    explicit SimulationRun(SimulationKind kind);

    SimulationKind Kind() const { return kind_; }
    /// The status-line notice when the press starts, e.g. "Dispersing samples...".
    std::string_view StartingText() const;
    /// The status-line notice when the press ends, e.g. "Samples dispersed".
    std::string_view ClosingText() const;

    /// Runs one pass on the held solution, stores the result in `holder` and advances the
    /// schedule. False, and nothing changes (not even the schedule), when there is no solution.
    bool Step(SolutionHolder& holder, const SimulationInputs& inputs);

    /// Passes run so far.
    int Passes() const { return passes_; }
    /// The values the next pass will use.
    const SimulationParameters& Parameters() const { return parameters_; }

  private:
    SimulationKind kind_;
    SimulationParameters parameters_;
    int passes_ = 0;
    DisperseScratch scratch_;  // reused by every disperse or converge pass of the press
};

/// Hooks of RunSimulation; each may be empty.
struct SimulationCallbacks {
    /// Shows a status-line notice (the starting and the closing text).
    std::function<void(std::string_view text)> showStatus;
    /// After every pass, with the number of passes so far and the stored solution: redraw,
    /// let pending events run, report progress. Returning false stops the run (the stop request
    /// of a released button); the pass in progress is never cut short.
    std::function<bool(int passes, const Solution& solution)> afterPass;
    /// After the last pass, before the closing notice (the window's full redraw).
    std::function<void()> finishing;
};

/// Runs a press of `kind` to its end: the starting notice, passes until afterPass asks to stop
/// or `maxPasses` have run (at least one pass always runs; a limit below 1 counts as 1),
/// `finishing`, the closing notice. Returns the number of passes; 0, with no notices, when
/// there is no solution. The caller records the solution undo level.
int RunSimulation(SimulationKind kind, SolutionHolder& holder, const SimulationInputs& inputs,
                  int maxPasses, const SimulationCallbacks& callbacks);

}  // namespace hv
