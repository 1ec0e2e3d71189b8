#pragma once

#include <map>
#include <optional>

#include "core/sample.h"
#include "window/main/radiance_commands.h"

namespace hv {

/// What the solution undo store's level files cannot hold, kept beside them for this run: they
/// store whole pixels and no energies, so a level read back moves the lights of an
/// energy-balanced sampling, a relaxation or a rig import by up to half a pixel (0.4°) and
/// loses the energies that belonged to them (the sampler's regions, a rig's or a fit's), which
/// Voronoi energies would then replace. Each level a radiance command stores keeps its exact
/// solution and the radiance road's energy records that fit it; undo and redo give those back
/// when the level file still holds what was stored (the same samples to the rounding). Levels
/// of the other commands keep their files' whole pixels, as they always have.
///
/// Plain data on the interface thread; a level of up to 32,767 samples costs under 1 MB.
class ExactUndoLevels {
  public:
    struct Level {
        Solution solution;  ///< as the window held it
        /// The radiance state's records that belong to `solution` (empty: none did).
        std::optional<RadianceCommandState::Sampling> sampling;
        std::optional<RadianceCommandState::KeptEnergies> kept;
    };

    /// Keeps `solution` and the records of `state` that belong to it as level `level`; the
    /// levels from `level` on are dropped first, as the store drops its redo branch.
    void Record(long level, const Solution& solution, const RadianceCommandState& state);

    /// The exact level `level`, when it is known and `stored` (the level as its file gives it
    /// back) is its solution rounded: the same count, the same locks, each position within
    /// half a pixel. Nothing otherwise (a file changed behind the program's back, a level of
    /// an earlier run).
    const Level* Find(long level, const Solution& stored) const;

    /// Puts a level's records back into `state`: the sampler's regions when the level had
    /// them, and the kept energies exactly as the level had them (none clears them, so that
    /// the undo of a fit brings back the energies before it).
    static void Restore(const Level& level, RadianceCommandState& state);

    /// Forgets the levels from `level` on (the store dropped them, or stored a level there
    /// that keeps no more than its file).
    void DropFrom(long level) { levels_.erase(levels_.lower_bound(level), levels_.end()); }

    void Clear() { levels_.clear(); }

  private:
    std::map<long, Level> levels_;
};

}  // namespace hv
