#pragma once

#include <span>
#include <vector>

#include "core/dome_map.h"

namespace hv {

/// Finds, among a fixed set of unit vectors, the one nearest to a query direction by angle (the
/// smallest chord, which orders like the angle), ties to the lower index. A 3-d tree: a query
/// costs about log2(n) node visits for well-spread sets.
class NearestDirection {
  public:
    explicit NearestDirection(std::span<const Direction> directions);

    /// The index of the nearest direction; -1 when the set is empty.
    int Nearest(const Direction& query) const;

  private:
    struct Point {
        double v[3];
        int index;
    };
    struct Node {
        int axis = -1;  ///< -1: a leaf holding points [begin, end)
        int begin = 0;
        int end = 0;
        double split = 0.0;
        int left = -1;
        int right = -1;
    };

    int Build(int begin, int end);
    void Search(int node, const double q[3], double& bestDistance, int& bestIndex) const;

    std::vector<Point> points_;
    std::vector<Node> nodes_;
};

}  // namespace hv
