#include "radiance/residual_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace hv {
namespace {

// Sweeps at most, whatever the holes; a key light's hole settles in tens, a polar cap of a very
// large map starts close to its answer from its group's mean.
constexpr int kMaxSweeps = 600;
// When the sweeps stop: no value moves by more than this share of the largest value around.
constexpr double kSettled = 1e-6;

}  // namespace

void FillHoles(RadianceMap& map, std::span<const std::int64_t> holes, std::span<const int> owners) {
    if (!map.IsFullDome() || holes.empty() || owners.size() != holes.size())
        return;
    const int width = map.Width();
    const int height = map.Height();
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    for (std::size_t k = 0; k < holes.size(); ++k) {
        if (holes[k] < 0 || holes[k] >= pixels || (k > 0 && holes[k] <= holes[k - 1]))
            return;
    }
    // The sphere's Laplacian on the grid (same step on both axes), times sin theta so that the
    // weights are symmetric (row y's weight downwards is row y + 1's upwards), which keeps the
    // over-relaxation convergent: column neighbours weigh 1 / sin theta, row neighbours
    // sin(theta -+ step / 2).
    const double step = 2.0 * std::numbers::pi / width;
    std::vector<double> across(static_cast<std::size_t>(height));
    std::vector<double> up(static_cast<std::size_t>(height));
    std::vector<double> down(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const double theta = (y + 0.5) * step;
        const double s = std::sin(theta);
        across[static_cast<std::size_t>(y)] = 1.0 / (s * s);
        up[static_cast<std::size_t>(y)] = y == 0 ? 0.0 : std::sin(theta - 0.5 * step) / s;
        down[static_cast<std::size_t>(y)] =
            y == height - 1 ? 0.0 : std::sin(theta + 0.5 * step) / s;
    }

    const std::size_t count = holes.size();
    const auto holeOf = [&](std::int64_t index) -> std::int64_t {
        const auto it = std::lower_bound(holes.begin(), holes.end(), index);
        return it != holes.end() && *it == index ? it - holes.begin() : -1;
    };
    const std::span<float> values = map.Values();
    // For each hole: its neighbours that are holes too (with their weights), and the weighted
    // sum of the fixed ones, which the sweeps never change.
    std::vector<std::int64_t> links(count * 4, -1);
    std::vector<double> linkWeights(count * 4, 0.0);
    std::vector<double> fixed(count * 3, 0.0);
    std::vector<double> weightSum(count, 0.0);
    int groups = 0;
    for (const int owner : owners)
        groups = std::max(groups, owner + 1);
    std::vector<double> groupSum(static_cast<std::size_t>(groups) * 3, 0.0);
    std::vector<double> groupWeight(static_cast<std::size_t>(groups), 0.0);
    double largest = 0.0;
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < count; ++k) {
        const int x = static_cast<int>(holes[k] % width);
        const int y = static_cast<int>(holes[k] / width);
        const auto uy = static_cast<std::size_t>(y);
        const std::int64_t row = static_cast<std::int64_t>(y) * width;
        const std::int64_t neighbours[4] = {row + (x + width - 1) % width, row + (x + 1) % width,
                                            y > 0 ? row - width + x : -1,
                                            y < height - 1 ? row + width + x : -1};
        const double weights[4] = {across[uy], across[uy], up[uy], down[uy]};
        for (int j = 0; j < 4; ++j) {
            if (neighbours[j] < 0 || weights[j] <= 0.0)
                continue;
            weightSum[k] += weights[j];
            const std::int64_t hole = holeOf(neighbours[j]);
            if (hole >= 0) {
                links[k * 4 + j] = hole;
                linkWeights[k * 4 + j] = weights[j];
                continue;
            }
            const float* rgb = values.data() + neighbours[j] * 3;
            const auto group = static_cast<std::size_t>(std::max(owners[k], 0));
            for (int c = 0; c < 3; ++c) {
                fixed[k * 3 + c] += weights[j] * rgb[c];
                groupSum[group * 3 + c] += rgb[c];
                largest = std::max(largest, double(rgb[c]));
                smallest = std::min(smallest, double(rgb[c]));
            }
            groupWeight[group] += 1.0;
        }
    }
    if (!std::isfinite(smallest))
        smallest = 0.0;  // holes with nothing around them (the whole map) become black

    std::vector<double> filled(count * 3, 0.0);
    for (std::size_t k = 0; k < count; ++k) {
        const auto group = static_cast<std::size_t>(std::max(owners[k], 0));
        for (int c = 0; c < 3; ++c) {
            filled[k * 3 + c] =
                groupWeight[group] > 0.0 ? groupSum[group * 3 + c] / groupWeight[group] : 0.0;
        }
    }
    // Over-relaxation tuned to the holes' size: about 2 / (1 + pi / D) for holes D pixels across.
    const double across_size = std::max(2.0, std::sqrt(static_cast<double>(count)));
    const double omega = std::clamp(2.0 / (1.0 + std::numbers::pi / across_size), 1.0, 1.95);
    const double settled = kSettled * largest;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        double moved = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            if (!(weightSum[k] > 0.0))
                continue;
            double sum[3] = {fixed[k * 3], fixed[k * 3 + 1], fixed[k * 3 + 2]};
            for (int j = 0; j < 4; ++j) {
                const std::int64_t link = links[k * 4 + j];
                if (link < 0)
                    continue;
                const double w = linkWeights[k * 4 + j];
                const auto ul = static_cast<std::size_t>(link);
                sum[0] += w * filled[ul * 3];
                sum[1] += w * filled[ul * 3 + 1];
                sum[2] += w * filled[ul * 3 + 2];
            }
            for (int c = 0; c < 3; ++c) {
                double& value = filled[k * 3 + c];
                const double change = omega * (sum[c] / weightSum[k] - value);
                value += change;
                moved = std::max(moved, std::abs(change));
            }
        }
        if (moved <= settled)
            break;
    }
    // Over-relaxation may overshoot before it settles; the answer lies within the values around.
    for (std::size_t k = 0; k < count; ++k) {
        float* rgb = values.data() + holes[k] * 3;
        for (int c = 0; c < 3; ++c) {
            rgb[c] = static_cast<float>(std::clamp(filled[k * 3 + c], smallest, largest));
        }
    }
}

}  // namespace hv
