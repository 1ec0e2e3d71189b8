#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/random.h"
#include "core/sample.h"

namespace hv::testing {

/// How a random test solution is laid out.
struct Cloud {
    std::size_t count = 100;
    double left = 0, top = 0, width = 600, height = 300;  ///< the area the samples fill
    bool whole = true;         ///< whole-pixel positions (as samplers make) or with fractions
    double lockedShare = 0;    ///< chance of a sample being locked
    int clusters = 0;          ///< > 0: samples gather around this many centres
    double clusterSpread = 6;  ///< half-width of a cluster in pixels
};

/// A solution laid out as `cloud` says, drawn from `random`.
inline Solution MakeCloud(const Cloud& cloud, RandomGenerator& random) {
    Solution centres;
    for (int c = 0; c < cloud.clusters; ++c) {
        centres.push_back({cloud.left + random.Next() * cloud.width,
                           cloud.top + random.Next() * cloud.height, true});
    }
    Solution solution;
    for (std::size_t i = 0; i < cloud.count; ++i) {
        double x = cloud.left + random.Next() * cloud.width;
        double y = cloud.top + random.Next() * cloud.height;
        if (!centres.empty()) {
            const Sample& centre = centres[static_cast<std::size_t>(
                random.Next() * static_cast<float>(centres.size()))];
            x = centre.x + (2.0 * random.Next() - 1.0) * cloud.clusterSpread;
            y = centre.y + (2.0 * random.Next() - 1.0) * cloud.clusterSpread;
        }
        if (cloud.whole) {
            x = std::floor(x);
            y = std::floor(y);
        }
        solution.push_back({x, y, random.Next() >= cloud.lockedShare});
    }
    return solution;
}

/// Whether two solutions agree to the last bit of every position.
inline bool BitIdentical(const Solution& a, const Solution& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::bit_cast<std::uint64_t>(a[i].x) != std::bit_cast<std::uint64_t>(b[i].x) ||
            std::bit_cast<std::uint64_t>(a[i].y) != std::bit_cast<std::uint64_t>(b[i].y) ||
            a[i].unlocked != b[i].unlocked) {
            return false;
        }
    }
    return true;
}

}  // namespace hv::testing
