/*
 * Builds a 3-d tree over a fixed set of directions and answers nearest-neighbour queries with it.
 * The constructor copies each direction with its original index into points_, then Build splits
 * index ranges of points_ recursively into nodes_, a flat vector whose element 0 is the root.
 * Search walks to the leaf on the query's side of each split first, then visits the other side
 * only when the splitting plane is closer than the best squared distance found so far. Nearest
 * returns the stored original index, so reordering points_ during the build does not change the
 * answer.
 */
#include "radiance/nearest_direction.h"

#include <algorithm>
#include <limits>

namespace hv {
namespace {

// Ranges of at most this many points become leaves that are scanned point by point, and larger
// ranges are split.
constexpr int kLeafSize = 8;

}  // namespace

NearestDirection::NearestDirection(std::span<const Direction> directions) {
    points_.reserve(directions.size());
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const Direction& d = directions[i];
        points_.push_back({{d.x, d.y, d.z}, static_cast<int>(i)});
    }
    if (!points_.empty()) {
        nodes_.reserve(points_.size() / 2 + 2);
        Build(0, static_cast<int>(points_.size()));
    }
}

// Pushes a placeholder first so the node's id is taken before its children's, which makes the root
// id 0. The node is filled in a local copy and stored by index at the end because the recursive
// calls push_back into nodes_ and may reallocate it, which would leave a reference dangling.
int NearestDirection::Build(int begin, int end) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    Node node;
    node.begin = begin;
    node.end = end;
    if (end - begin > kLeafSize) {
        // Split across the axis of widest spread, at the median point.
        double lo[3] = {2, 2, 2};
        // Unit-vector components lie in [-1, 1], so bounds starting at 2 and -2 are replaced by
        // the first point on every axis.
        double hi[3] = {-2, -2, -2};
        for (int i = begin; i < end; ++i) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], points_[static_cast<std::size_t>(i)].v[a]);
                hi[a] = std::max(hi[a], points_[static_cast<std::size_t>(i)].v[a]);
            }
        }
        int axis = 0;
        for (int a = 1; a < 3; ++a) {
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        }
        // Example: begin 0, end 20 gives middle 10, left [0, 10) and right [10, 20); with more
        // than kLeafSize points, both halves are non-empty.
        const int middle = begin + (end - begin) / 2;
        std::nth_element(points_.begin() + begin, points_.begin() + middle, points_.begin() + end,
                         [axis](const Point& p, const Point& q) { return p.v[axis] < q.v[axis]; });
        node.axis = axis;
        node.split = points_[static_cast<std::size_t>(middle)].v[axis];
        node.left = Build(begin, middle);
        node.right = Build(middle, end);
    }
    nodes_[static_cast<std::size_t>(id)] = node;
    return id;
}

void NearestDirection::Search(int nodeId, const double q[3], double& bestDistance,
                              int& bestIndex) const {
    const Node& node = nodes_[static_cast<std::size_t>(nodeId)];
    if (node.axis < 0) {
        for (int i = node.begin; i < node.end; ++i) {
            const Point& p = points_[static_cast<std::size_t>(i)];
            const double dx = p.v[0] - q[0];
            const double dy = p.v[1] - q[1];
            const double dz = p.v[2] - q[2];
            const double distance = dx * dx + dy * dy + dz * dz;
            // Equal distances go to the lower original index, whatever order the leaves are
            // visited in.
            if (distance < bestDistance || (distance == bestDistance && p.index < bestIndex)) {
                bestDistance = distance;
                bestIndex = p.index;
            }
        }
        return;
    }
    // The squared offset is the squared distance from the query to the splitting plane, comparable
    // with the squared chord held in bestDistance.
    const double offset = q[node.axis] - node.split;
    const int nearSide = offset < 0 ? node.left : node.right;
    const int farSide = offset < 0 ? node.right : node.left;
    Search(nearSide, q, bestDistance, bestIndex);
    // Points equal to the split value may lie on either side, so a tie at distance 0 is searched.
    if (offset * offset <= bestDistance) {
        Search(farSide, q, bestDistance, bestIndex);
    }
}

int NearestDirection::Nearest(const Direction& query) const {
    if (nodes_.empty())
        return -1;
    const double q[3] = {query.x, query.y, query.z};
    // Starting at infinity makes the first point of the first leaf visited the initial best.
    double bestDistance = std::numeric_limits<double>::infinity();
    int bestIndex = -1;
    Search(0, q, bestDistance, bestIndex);
    return bestIndex;
}

}  // namespace hv
