#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/random.h"
#include "core/sample.h"

namespace hv::internal {

/// What one repulsion step needs besides the samples (see DisperseSamples).
struct RepulsionParameters {
    int radius = 50;            ///< reach in pixels; 0 or less reaches nothing
    double strength = 10;       ///< positive pushes apart (and the edges push), negative pulls
    bool onlyUnlocked = true;   ///< true: locked samples get no displacement
    double mirrorBottom = 601;  ///< B of the bottom edge's mirror image: 601 full, 301 half dome
};

/// Computes the displacements of one repulsion step in about n times the samples within reach,
/// with results bit-for-bit equal to the plain double loop over all pairs.
///
/// How the plain loop's order is kept: each sample's sum must take its terms in the order of the
/// other sample's index, then the four edges; and the random offsets of samples on the same
/// pixel must be drawn in the order of the moving sample and then the other one. Samples are
/// bucketed by rounded row and a few columns; the pushes are scattered from each source sample,
/// taken in index order, onto the samples within reach, so every sum grows in source order (the
/// receivers are taken band by band, for the cache, which leaves each one's order as it is).
/// Offsets for small groups on one pixel are drawn beforehand in the plain loop's order and
/// added at the source's turn; members of large groups, and samples far outside the image (only
/// damaged input puts them there), are summed one by one in the plain loop's order instead.
///
/// Piles, the large groups that converging leaves (thousands of samples on a few pixels), would
/// make that quadratic. When summing them one by one would take more than about two million
/// pairs, each pile is summed once instead: every other pixel within reach adds its push times
/// its sample count, and each member adds its own random offsets, drawn in the plain loop's
/// order (so the generator ends where the plain loop leaves it). Only the order of the additions
/// differs, so a pile member's sum differs from the plain loop's by rounding alone (well below
/// 1e-9 pixel for any solution the program holds); every other sample's stays bit-for-bit.
///
/// Keeps its scratch space between calls; not for use from two threads at once.
class RepulsionSolver {
  public:
    /// Displacements of every sample of `samples` for one step, each axis unlimited; samples
    /// left out by `onlyUnlocked` get 0. Draws from `random` as the plain loop does.
    void Compute(std::span<const Sample> samples, const RepulsionParameters& parameters,
                 RandomGenerator& random);

    std::span<const double> Dx() const { return dx_; }
    std::span<const double> Dy() const { return dy_; }

    /// Whether the last Compute summed piles as a whole (see above).
    bool SummedPiles() const { return summedPiles_; }

  private:
    // A push or a sum of pushes; x and y side by side, so one packed add serves both.
    struct Push {
        double x = 0.0;
        double y = 0.0;
    };

    // A pixel holding more than kSmallGroup samples, found in the sorted order of the full grid.
    struct Pile {
        std::uint32_t firstSlot = 0;
        std::uint32_t count = 0;
        Push push;                  // the sum of the pushes of every other sample within reach
        std::uint64_t reached = 0;  // the samples within reach, its own members included
    };

    bool Moves(std::size_t index) const;
    bool FindPiles();
    void SumPile(Pile& pile);
    void DrawPileOffsets(std::uint32_t j, RandomGenerator& random);
    void BuildTermTable(std::size_t sampleCount);
    void BuildGrid();
    void FindRuns();
    void DrawAndGatherInIndexOrder(RandomGenerator& random);
    void ScatterPushes();
    void ScatterFrom(std::uint32_t k, int topRow, int bottomRow);
    void CollectSums();
    void PushFromEdges();
    void GatherOneByOne(std::uint32_t j, std::span<const std::uint32_t> others,
                        RandomGenerator& random);
    void ListNeighbours(double qx, double qy);
    std::int64_t HalfWidth(std::int64_t rowOffset) const;
    template <typename Visit>
    void ForEachSpan(double qx, double qy, int topRow, int bottomRow, Visit&& visit) const;

    std::span<const Sample> samples_;
    RepulsionParameters parameters_;
    double radiusSquared_ = 0;

    std::vector<double> px_, py_;  // rounded positions, in sample order
    std::vector<double> dx_, dy_;  // the results, in sample order

    // Samples inside the grid, sorted by row, column bucket, column and index.
    bool hasGrid_ = false;
    int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    int bucketShift_ = 0, bucketsPerRow_ = 1;       // buckets of 2^bucketShift_ columns
    std::vector<std::uint8_t> inGrid_;              // per sample
    std::vector<std::uint32_t> outliers_;           // samples outside the grid, rising
    std::vector<std::uint32_t> cellStart_;          // first sorted slot of each cell, plus the end
    std::vector<std::uint32_t> cursor_;             // scratch for the counting sort
    std::vector<std::uint32_t> order_;              // sorted slot -> sample index
    std::vector<std::uint32_t> slot_;               // sample index -> sorted slot
    std::vector<double> sx_, sy_;                   // positions in sorted order
    std::vector<Push> sums_;                        // sums in sorted order
    std::vector<int> columns_;                      // rounded columns in sorted order
    std::vector<std::uint32_t> runBegin_, runEnd_;  // per slot: the slots on the same pixel
    std::vector<std::int64_t> halfWidths_;  // widest column offset within reach, per row offset
    std::vector<Push> terms_;  // push per whole offset; empty for few samples or far reach
    int termHalfWidth_ = 0, termStride_ = 0;

    std::vector<float> draws_;               // offsets drawn ahead for small groups
    std::vector<std::uint32_t> drawBase_;    // per sample: its first draw in draws_
    std::vector<std::uint32_t> indices_;     // scratch: every sample index, rising
    std::vector<std::uint64_t> marks_;       // scratch bit set over sample indices
    std::vector<std::uint32_t> neighbours_;  // samples within reach of listedRun_, rising
    std::uint32_t listedRun_ = 0;
    bool hasList_ = false;

    std::vector<std::uint32_t> pileOf_;  // per sample: 1 + its pile's index, 0 for none
    std::vector<Pile> piles_;
    bool summedPiles_ = false;
};

}  // namespace hv::internal
