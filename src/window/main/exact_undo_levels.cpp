/*
 * Keeps exact undo levels in a map keyed by level number. Record cuts the map from that level on,
 * then stores the level with only those records whose solution equals it. Find returns a level
 * only when the stored copy is that level rounded. Restore writes a level's records back into the
 * command state.
 */
#include "window/main/exact_undo_levels.h"

#include <cmath>

namespace hv {
namespace {

// Half a pixel and a little for the text round trip of the level file.
constexpr double kRoundingReach = 0.5 + 1e-6;

// Example: exact x 10.5 against stored 11 differs by 0.5 and matches, while 10.4 against 11 does
// not. The negated <= also fails when the difference is NaN.
bool RoundsTo(const Solution& exact, const Solution& stored) {
    if (exact.size() != stored.size()) {
        return false;
    }
    for (std::size_t i = 0; i < exact.size(); ++i) {
        if (exact[i].unlocked != stored[i].unlocked ||
            !(std::abs(exact[i].x - stored[i].x) <= kRoundingReach) ||
            !(std::abs(exact[i].y - stored[i].y) <= kRoundingReach)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ExactUndoLevels::Record(long level, const Solution& solution,
                             const RadianceCommandState& state) {
    // lower_bound(level) erases the level itself and every later one. Recording level 3 over
    // levels 0..5 leaves 0..2 before the new 3 goes in.
    levels_.erase(levels_.lower_bound(level), levels_.end());
    Level kept{solution, std::nullopt, std::nullopt};
    // A record is kept only when it was made for this very solution, so energies are never paired
    // with other positions.
    if (state.lastSampling && state.lastSampling->solution == solution) {
        kept.sampling = state.lastSampling;
    }
    if (state.keptEnergies && state.keptEnergies->solution == solution) {
        kept.kept = state.keptEnergies;
    }
    levels_.emplace(level, std::move(kept));
}

const ExactUndoLevels::Level* ExactUndoLevels::Find(long level, const Solution& stored) const {
    const auto found = levels_.find(level);
    if (found == levels_.end() || !RoundsTo(found->second.solution, stored)) {
        return nullptr;
    }
    return &found->second;
}

void ExactUndoLevels::Restore(const Level& level, RadianceCommandState& state) {
    if (level.sampling) {
        state.lastSampling = level.sampling;
    }
    state.keptEnergies = level.kept;
}

}  // namespace hv
