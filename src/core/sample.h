#pragma once

#include <cstddef>
#include <vector>

namespace hv {

/// One light of the lighting solution: a position on the wrapper image in pixels (x the column
/// from the left, y the row from the top; reals, fractions allowed) and a lock flag. A sample has
/// no colour of its own: its colour is the wrapper image's at (round(x), round(y)) whenever it is
/// needed.
struct Sample {
    double x = 0.0;
    double y = 0.0;
    bool unlocked = true;  ///< false = locked: kept out of editing and simulations

    friend bool operator==(const Sample&, const Sample&) = default;
};

/// The lighting solution: an ordered list of samples, numbered 0 ... n-1 in the order the
/// operations produce them. An empty list is the state "no solution": there is never a solution
/// of zero samples.
using Solution = std::vector<Sample>;

/// The most samples a solution holds.
inline constexpr std::size_t kMaxSolutionSamples = 32767;

/// Image sizes of the dome map: always 600 wide; 300 high for the full dome, 150 for the half.
inline constexpr int kDomeWidth = 600;
inline constexpr int kFullDomeHeight = 300;
inline constexpr int kHalfDomeHeight = 150;

inline int DomeHeight(bool completeSphere) {
    return completeSphere ? kFullDomeHeight : kHalfDomeHeight;
}

}  // namespace hv
