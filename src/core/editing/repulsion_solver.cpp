#include "core/editing/repulsion_solver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "base/rounding.h"

namespace hv::internal {
namespace {

// Rounded positions inside this window go into the grid; anything farther out (damaged input
// only: every operation clamps into the image) is summed by the plain loop.
constexpr double kWindowLeft = -600;
constexpr double kWindowRight = 1199;
constexpr double kWindowTop = -600;
constexpr double kWindowBottom = 899;

// Groups on one pixel up to this size get their random offsets drawn ahead: at most
// 2 (kSmallGroup - 1) draws are stored per sample, so the store stays linear in n.
constexpr std::uint32_t kSmallGroup = 16;

// Piles (pixels holding more than kSmallGroup samples, as converging leaves them) are summed one
// by one in the plain loop's order while that costs at most this many pairs in all. Beyond it,
// each pile's push is summed once for all its members (see RepulsionSolver).
constexpr double kExactPileWork = 1 << 21;

// Longest precomputed table of row half-widths; larger radii compute the rest on the fly.
constexpr int kHalfWidthTable = 2048;

// Rounded positions are whole pixels, so the push between two samples depends only on their
// whole offset. With enough samples to repay it, each step tabulates the push for every offset
// within reach (the very quotients and products the plain loop forms) and the pairs just look
// it up.
constexpr int kTermTableMaxRadius = 256;
constexpr std::size_t kTermTableMinSamplesPerRadius = 8;
constexpr int kMaxBucketShift = 6;

// About this many receivers per band of rows: their sums (16 bytes each) stay in the L1 cache
// while every source sweeps over them.
constexpr double kBandSamples = 1536;

// The push of q on p, added to (dx, dy): the same expression, in the same order, as the plain
// loop, so the sums agree to the last bit.
inline void AddPush(double px, double py, double qx, double qy, double strength,
                    double radiusSquared, double& dx, double& dy) {
    const double ddx = px - qx;
    const double ddy = py - qy;
    const double g = ddx * ddx + ddy * ddy;
    if (g < radiusSquared && g != 0.0) {
        const double f = strength / g;
        dx += f * ddx;
        dy += f * ddy;
    }
}

inline double RandomOffset(float u) {
    return 2.0 * static_cast<double>(u) - 0.5;
}

}  // namespace

bool RepulsionSolver::Moves(std::size_t index) const {
    return !parameters_.onlyUnlocked || samples_[index].unlocked;
}

void RepulsionSolver::Compute(std::span<const Sample> samples,
                              const RepulsionParameters& parameters, RandomGenerator& random) {
    samples_ = samples;
    parameters_ = parameters;
    const std::size_t n = samples.size();
    dx_.assign(n, 0.0);
    dy_.assign(n, 0.0);
    if (n == 0 || parameters.radius <= 0) {
        return;  // nothing within reach, not even the edges, and nothing to draw for
    }
    const double radius = parameters.radius;
    radiusSquared_ = radius * radius;

    px_.resize(n);
    py_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        px_[i] = RoundHalfEven(samples[i].x);
        py_[i] = RoundHalfEven(samples[i].y);
    }
    halfWidths_.resize(static_cast<std::size_t>(std::min(parameters.radius, kHalfWidthTable)));
    for (std::size_t t = 0; t < halfWidths_.size(); ++t) {
        const double offset = static_cast<double>(t);
        halfWidths_[t] =
            static_cast<std::int64_t>(std::floor(std::sqrt(radiusSquared_ - offset * offset)));
    }
    pileOf_.assign(n, 0);
    piles_.clear();
    BuildGrid();
    FindRuns();
    summedPiles_ = FindPiles();
    if (summedPiles_) {
        // The grid now holds the receivers the pushes are scattered onto: the piles are done.
        BuildGrid();
        FindRuns();
    }
    BuildTermTable(n);
    DrawAndGatherInIndexOrder(random);
    ScatterPushes();
    CollectSums();
    if (parameters.strength > 0) {
        PushFromEdges();
    }
}

void RepulsionSolver::BuildTermTable(std::size_t sampleCount) {
    terms_.clear();
    // The table costs about r^2 divisions; it pays once the pairs clearly outnumber them.
    if (sampleCount <
            kTermTableMinSamplesPerRadius * static_cast<std::size_t>(parameters_.radius) ||
        parameters_.radius > kTermTableMaxRadius) {
        return;
    }
    // Rows: offsets -r ... r. Columns: -r ... r plus the slack of a partly covered bucket.
    // Out of reach (and on the own pixel) the push is 0.
    const int radius = parameters_.radius;
    termHalfWidth_ = radius + (1 << bucketShift_);
    termStride_ = 2 * termHalfWidth_ + 1;
    terms_.assign(static_cast<std::size_t>(2 * radius + 1) * termStride_, Push{});
    for (int oy = -radius; oy <= radius; ++oy) {
        for (int ox = -termHalfWidth_; ox <= termHalfWidth_; ++ox) {
            const double ddx = ox;
            const double ddy = oy;
            const double g = ddx * ddx + ddy * ddy;
            if (g < radiusSquared_ && g != 0.0) {
                const double f = parameters_.strength / g;
                terms_[static_cast<std::size_t>(oy + radius) * termStride_ +
                       static_cast<std::size_t>(ox + termHalfWidth_)] = {f * ddx, f * ddy};
            }
        }
    }
}

void RepulsionSolver::BuildGrid() {
    const std::size_t n = samples_.size();
    inGrid_.assign(n, 0);
    slot_.assign(n, 0);
    outliers_.clear();
    std::size_t members = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (pileOf_[i] != 0) {
            continue;  // summed with its pile
        }
        const double x = px_[i];
        const double y = py_[i];
        // NaN fails every comparison and lands with the outliers.
        if (x >= kWindowLeft && x <= kWindowRight && y >= kWindowTop && y <= kWindowBottom) {
            const int ix = static_cast<int>(x);
            const int iy = static_cast<int>(y);
            if (members == 0) {
                minX_ = maxX_ = ix;
                minY_ = maxY_ = iy;
            } else {
                minX_ = std::min(minX_, ix);
                maxX_ = std::max(maxX_, ix);
                minY_ = std::min(minY_, iy);
                maxY_ = std::max(maxY_, iy);
            }
            inGrid_[i] = 1;
            ++members;
        } else {
            outliers_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    hasGrid_ = members > 0;
    order_.resize(members);
    if (!hasGrid_) {
        return;
    }

    // One row per pixel row; columns in buckets sized so that there are about two cells per
    // sample: sparse solutions keep the grid small, dense ones keep the spans tight.
    const int columns = maxX_ - minX_ + 1;
    const int rows = maxY_ - minY_ + 1;
    const double area = static_cast<double>(columns) * rows;
    // A power of two, so finding a bucket is a shift.
    const double wanted = std::ceil(area / (2.0 * static_cast<double>(members)));
    bucketShift_ = 0;
    while (bucketShift_ < kMaxBucketShift && (1 << bucketShift_) < wanted) {
        ++bucketShift_;
    }
    const int bucketWidth = 1 << bucketShift_;
    bucketsPerRow_ = (columns + bucketWidth - 1) >> bucketShift_;
    const std::size_t cells = static_cast<std::size_t>(rows) * bucketsPerRow_;

    auto cellOf = [&](std::size_t i) {
        const int row = static_cast<int>(py_[i]) - minY_;
        const int column = static_cast<int>(px_[i]) - minX_;
        return static_cast<std::size_t>(row) * bucketsPerRow_ + (column >> bucketShift_);
    };
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (inGrid_[i]) {
            ++cellStart_[cellOf(i) + 1];
        }
    }
    std::partial_sum(cellStart_.begin(), cellStart_.end(), cellStart_.begin());
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (inGrid_[i]) {
            order_[cursor_[cellOf(i)]++] = static_cast<std::uint32_t>(i);
        }
    }
    // Within a bucket, order by column; the stable sort keeps equal columns in index order,
    // which the groups on one pixel rely on.
    if (bucketShift_ > 0) {
        for (std::size_t cell = 0; cell < cells; ++cell) {
            const auto first = order_.begin() + cellStart_[cell];
            const auto last = order_.begin() + cellStart_[cell + 1];
            const auto byColumn = [&](std::uint32_t a, std::uint32_t b) { return px_[a] < px_[b]; };
            if (last - first > 32) {
                std::stable_sort(first, last, byColumn);
            } else {
                // Buckets hold a few samples: an insertion sort, stable as well, spares the
                // stable sort's buffer.
                for (auto it = first + 1; it < last; ++it) {
                    const std::uint32_t moving = *it;
                    auto hole = it;
                    while (hole > first && byColumn(moving, *(hole - 1))) {
                        *hole = *(hole - 1);
                        --hole;
                    }
                    *hole = moving;
                }
            }
        }
    }
    sx_.resize(members);
    sy_.resize(members);
    columns_.resize(members);
    for (std::size_t slot = 0; slot < members; ++slot) {
        const std::uint32_t i = order_[slot];
        columns_[slot] = static_cast<int>(px_[i]);
        sx_[slot] = px_[i];
        sy_[slot] = py_[i];
        slot_[i] = static_cast<std::uint32_t>(slot);
    }
    sums_.assign(members, Push{});
}

void RepulsionSolver::FindRuns() {
    const std::size_t members = order_.size();
    runBegin_.resize(members);
    runEnd_.resize(members);
    std::size_t begin = 0;
    while (begin < members) {
        std::size_t end = begin + 1;
        while (end < members && sx_[end] == sx_[begin] && sy_[end] == sy_[begin]) {
            ++end;
        }
        for (std::size_t slot = begin; slot < end; ++slot) {
            runBegin_[slot] = static_cast<std::uint32_t>(begin);
            runEnd_[slot] = static_cast<std::uint32_t>(end);
        }
        begin = end;
    }
}

bool RepulsionSolver::FindPiles() {
    double exactWork = 0;
    for (std::uint32_t slot = 0; slot < order_.size(); slot = runEnd_[slot]) {
        const std::uint32_t count = runEnd_[slot] - slot;
        if (count > kSmallGroup) {
            Pile pile{slot, count, {}, 0};
            SumPile(pile);
            exactWork += static_cast<double>(count) * static_cast<double>(pile.reached);
            piles_.push_back(pile);
        }
    }
    if (exactWork <= kExactPileWork) {
        piles_.clear();
        return false;
    }
    for (std::size_t p = 0; p < piles_.size(); ++p) {
        const Pile& pile = piles_[p];
        for (std::uint32_t slot = pile.firstSlot; slot < pile.firstSlot + pile.count; ++slot) {
            pileOf_[order_[slot]] = static_cast<std::uint32_t>(p + 1);
        }
    }
    return true;
}

void RepulsionSolver::SumPile(Pile& pile) {
    // Every other pixel within reach pushes all members alike: its push times its count.
    const double px = sx_[pile.firstSlot];
    const double py = sy_[pile.firstSlot];
    const double strength = parameters_.strength;
    auto add = [&](double qx, double qy, std::uint32_t count) {
        const double ddx = px - qx;
        const double ddy = py - qy;
        const double g = ddx * ddx + ddy * ddy;
        if (g < radiusSquared_) {
            const double f = strength / g;
            pile.push.x += count * (f * ddx);
            pile.push.y += count * (f * ddy);
            pile.reached += count;
        }
    };
    ForEachSpan(px, py, minY_, maxY_, [&](std::uint32_t first, std::uint32_t end, int) {
        // A pixel's samples lie in one bucket, so a span never cuts a run.
        for (std::uint32_t slot = first; slot < end; slot = runEnd_[slot]) {
            if (slot != pile.firstSlot) {
                add(sx_[slot], sy_[slot], runEnd_[slot] - slot);
            }
        }
    });
    for (std::uint32_t k : outliers_) {
        add(px_[k], py_[k], 1);
    }
    pile.reached += pile.count;  // its own members, each drawing offsets for the others
}

void RepulsionSolver::DrawPileOffsets(std::uint32_t j, RandomGenerator& random) {
    // An offset 2u - 0.5 is (m - 2^22) 2^-23 with m = 2^24 u a whole number below 2^24, so the
    // offsets of a sample sum exactly in whole numbers, in any order (each m straight from the
    // generator, without the round trip through a float).
    const Pile& pile = piles_[pileOf_[j] - 1];
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    for (std::uint32_t other = 1; other < pile.count; ++other) {
        sumX += random.NextWhole24();
        sumY += random.NextWhole24();
    }
    const std::int64_t centre = static_cast<std::int64_t>(pile.count - 1) << 22;
    sumX -= centre;
    sumY -= centre;
    dx_[j] = pile.push.x + static_cast<double>(sumX) * 0x1p-23;
    dy_[j] = pile.push.y + static_cast<double>(sumY) * 0x1p-23;
}

std::int64_t RepulsionSolver::HalfWidth(std::int64_t rowOffset) const {
    if (rowOffset < static_cast<std::int64_t>(halfWidths_.size())) {
        return halfWidths_[static_cast<std::size_t>(rowOffset)];
    }
    const double t = static_cast<double>(rowOffset);
    return static_cast<std::int64_t>(std::floor(std::sqrt(radiusSquared_ - t * t)));
}

// Calls visit(firstSlot, endSlot, rowOffset) for sorted slot ranges, one row each, that together
// hold every grid sample of the rows topRow ... bottomRow within reach of (qx, qy), and a few more
// that the distance test drops: a range's columns lie within the row's reach plus less than one
// bucket on either side.
template <typename Visit>
void RepulsionSolver::ForEachSpan(double qx, double qy, int topRow, int bottomRow,
                                  Visit&& visit) const {
    if (!hasGrid_ || !std::isfinite(qx) || !std::isfinite(qy)) {
        return;
    }
    const std::int64_t radius = parameters_.radius;
    // Rows t with t^2 < r^2, so |t| <= r - 1; columns likewise. A source this far from the
    // rows reaches none of them (and its position may not fit the integer arithmetic below).
    if (qy < topRow - (radius - 1.0) || qy > bottomRow + (radius - 1.0) ||
        qx < minX_ - 1.0 * radius || qx > maxX_ + 1.0 * radius) {
        return;
    }
    const auto qxi = static_cast<std::int64_t>(qx);
    const auto qyi = static_cast<std::int64_t>(qy);
    const std::int64_t firstRow = std::max<std::int64_t>(topRow, qyi - (radius - 1));
    const std::int64_t lastRow = std::min<std::int64_t>(bottomRow, qyi + (radius - 1));
    for (std::int64_t y = firstRow; y <= lastRow; ++y) {
        const std::int64_t rowOffset = y - qyi;
        const std::int64_t halfWidth = HalfWidth(rowOffset < 0 ? -rowOffset : rowOffset);
        const std::int64_t left = std::max<std::int64_t>(minX_, qxi - halfWidth);
        const std::int64_t right = std::min<std::int64_t>(maxX_, qxi + halfWidth);
        if (left > right) {
            continue;
        }
        const std::size_t rowBase = static_cast<std::size_t>(y - minY_) * bucketsPerRow_;
        const auto firstBucket = static_cast<std::size_t>((left - minX_) >> bucketShift_);
        const auto lastBucket = static_cast<std::size_t>((right - minX_) >> bucketShift_);
        visit(cellStart_[rowBase + firstBucket], cellStart_[rowBase + lastBucket + 1],
              static_cast<int>(rowOffset));
    }
}

void RepulsionSolver::DrawAndGatherInIndexOrder(RandomGenerator& random) {
    const std::size_t n = samples_.size();
    draws_.clear();
    drawBase_.assign(n, 0);
    hasList_ = false;
    if (!outliers_.empty()) {
        indices_.resize(n);
        std::iota(indices_.begin(), indices_.end(), 0u);
    }
    marks_.assign((n + 63) / 64, 0);
    for (std::size_t j = 0; j < n; ++j) {
        if (!Moves(j)) {
            continue;
        }
        const auto sample = static_cast<std::uint32_t>(j);
        if (pileOf_[j] != 0) {
            DrawPileOffsets(sample, random);
            continue;
        }
        if (!inGrid_[j]) {
            GatherOneByOne(sample, indices_, random);
            continue;
        }
        const std::uint32_t slot = slot_[j];
        const std::uint32_t groupSize = runEnd_[slot] - runBegin_[slot];
        if (groupSize == 1) {
            continue;
        }
        if (groupSize <= kSmallGroup) {
            drawBase_[j] = static_cast<std::uint32_t>(draws_.size());
            for (std::uint32_t other = 1; other < groupSize; ++other) {
                draws_.push_back(random.Next());
                draws_.push_back(random.Next());
            }
            continue;
        }
        if (!hasList_ || listedRun_ != runBegin_[slot]) {
            ListNeighbours(px_[j], py_[j]);
            listedRun_ = runBegin_[slot];
            hasList_ = true;
        }
        GatherOneByOne(sample, neighbours_, random);
    }
}

void RepulsionSolver::GatherOneByOne(std::uint32_t j, std::span<const std::uint32_t> others,
                                     RandomGenerator& random) {
    const double px = px_[j];
    const double py = py_[j];
    double dx = 0.0;
    double dy = 0.0;
    for (std::uint32_t k : others) {
        if (k == j) {
            continue;
        }
        const double ddx = px - px_[k];
        const double ddy = py - py_[k];
        const double g = ddx * ddx + ddy * ddy;
        if (!(g < radiusSquared_)) {
            continue;
        }
        if (g != 0.0) {
            const double f = parameters_.strength / g;
            dx += f * ddx;
            dy += f * ddy;
        } else {
            const float u1 = random.Next();
            const float u2 = random.Next();
            dx += RandomOffset(u1);
            dy += RandomOffset(u2);
        }
    }
    dx_[j] = dx;
    dy_[j] = dy;
}

void RepulsionSolver::ListNeighbours(double qx, double qy) {
    auto mark = [&](std::uint32_t k) {
        const double ddx = qx - px_[k];
        const double ddy = qy - py_[k];
        if (ddx * ddx + ddy * ddy < radiusSquared_) {
            marks_[k / 64] |= std::uint64_t{1} << (k % 64);
        }
    };
    ForEachSpan(qx, qy, minY_, maxY_, [&](std::uint32_t first, std::uint32_t end, int) {
        for (std::uint32_t slot = first; slot < end; ++slot) {
            mark(order_[slot]);
        }
    });
    for (std::uint32_t k : outliers_) {
        mark(k);
    }
    // Reading the bit set word by word lists the samples in index order, and clears it again.
    neighbours_.clear();
    for (std::size_t word = 0; word < marks_.size(); ++word) {
        std::uint64_t bits = marks_[word];
        while (bits != 0) {
            neighbours_.push_back(static_cast<std::uint32_t>(word * 64) +
                                  static_cast<std::uint32_t>(std::countr_zero(bits)));
            bits &= bits - 1;
        }
        marks_[word] = 0;
    }
}

void RepulsionSolver::ScatterPushes() {
    if (!hasGrid_) {
        return;
    }
    // Receivers are taken in bands of rows whose sums fit the fastest cache; for each band every
    // source is taken in index order, so each receiver still sums its pushes in that order.
    const int rows = maxY_ - minY_ + 1;
    const int bandHeight = std::clamp(
        static_cast<int>(static_cast<double>(rows) * kBandSamples / order_.size()), 1, rows);
    for (int top = minY_; top <= maxY_; top += bandHeight) {
        const int bottom = std::min(maxY_, top + bandHeight - 1);
        for (std::size_t k = 0; k < samples_.size(); ++k) {
            ScatterFrom(static_cast<std::uint32_t>(k), top, bottom);
        }
    }
}

void RepulsionSolver::ScatterFrom(std::uint32_t k, int topRow, int bottomRow) {
    const double qx = px_[k];
    const double qy = py_[k];
    Push* sums = sums_.data();
    if (!terms_.empty()) {
        const int* columns = columns_.data();
        const int radius = parameters_.radius;
        ForEachSpan(qx, qy, topRow, bottomRow,
                    [&](std::uint32_t first, std::uint32_t end, int rowOffset) {
                        // A visited span lies within reach of q plus the bucket slack, which the
                        // table covers; offsets out of reach read a zero push. Adding a zero leaves
                        // a sum as it is (a sum that starts at +0.0 is never -0.0), so the loop
                        // needs no branch.
                        const Push* terms = terms_.data();
                        const std::ptrdiff_t base =
                            static_cast<std::ptrdiff_t>(rowOffset + radius) * termStride_ +
                            termHalfWidth_ - static_cast<std::ptrdiff_t>(qx);
                        for (std::uint32_t slot = first; slot < end; ++slot) {
                            const Push& term = terms[base + columns[slot]];
                            sums[slot].x += term.x;
                            sums[slot].y += term.y;
                        }
                    });
    } else {
        const double* xs = sx_.data();
        const double* ys = sy_.data();
        const double strength = parameters_.strength;
        const double radiusSquared = radiusSquared_;
        ForEachSpan(qx, qy, topRow, bottomRow, [&](std::uint32_t first, std::uint32_t end, int) {
            for (std::uint32_t slot = first; slot < end; ++slot) {
                const double ddx = xs[slot] - qx;
                const double ddy = ys[slot] - qy;
                const double g = ddx * ddx + ddy * ddy;
                const bool hit = g < radiusSquared && g != 0.0;
                const double f = strength / (hit ? g : 1.0);
                sums[slot].x += hit ? f * ddx : 0.0;
                sums[slot].y += hit ? f * ddy : 0.0;
            }
        });
    }
    if (!inGrid_[k] || qy < topRow || qy > bottomRow) {
        return;
    }
    // k's turn in the sums of the samples sharing its pixel: their offsets drawn ahead.
    const std::uint32_t slotK = slot_[k];
    const std::uint32_t begin = runBegin_[slotK];
    const std::uint32_t end = runEnd_[slotK];
    if (end - begin < 2 || end - begin > kSmallGroup) {
        return;
    }
    for (std::uint32_t slot = begin; slot < end; ++slot) {
        const std::uint32_t j = order_[slot];
        if (slot == slotK || !Moves(j)) {
            continue;
        }
        const std::uint32_t rank = (slotK - begin) - (slot < slotK ? 1 : 0);
        sums[slot].x += RandomOffset(draws_[drawBase_[j] + 2 * rank]);
        sums[slot].y += RandomOffset(draws_[drawBase_[j] + 2 * rank + 1]);
    }
}

void RepulsionSolver::CollectSums() {
    for (std::size_t j = 0; j < samples_.size(); ++j) {
        if (!Moves(j) || !inGrid_[j]) {
            continue;  // left out (0), or already summed one by one
        }
        const std::uint32_t slot = slot_[j];
        if (runEnd_[slot] - runBegin_[slot] > kSmallGroup) {
            continue;
        }
        dx_[j] = sums_[slot].x;
        dy_[j] = sums_[slot].y;
    }
}

void RepulsionSolver::PushFromEdges() {
    const double strength = parameters_.strength;
    for (std::size_t j = 0; j < samples_.size(); ++j) {
        if (!Moves(j)) {
            continue;
        }
        const double px = px_[j];
        const double py = py_[j];
        AddPush(px, py, px, -1 - py, strength, radiusSquared_, dx_[j], dy_[j]);
        AddPush(px, py, 1201 - px, py, strength, radiusSquared_, dx_[j], dy_[j]);
        AddPush(px, py, px, parameters_.mirrorBottom - py, strength, radiusSquared_, dx_[j],
                dy_[j]);
        AddPush(px, py, -1 - px, py, strength, radiusSquared_, dx_[j], dy_[j]);
    }
}

}  // namespace hv::internal
