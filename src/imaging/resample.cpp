#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/rounding.h"

namespace hv {
namespace {

/// A resampling filter: its reach (half its width, in source pixels at a scale of 1) and its
/// shape.
struct Kernel {
    double radius;
    double (*weight)(double distance);
};

double Sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double angle = std::numbers::pi * x;
    return std::sin(angle) / angle;
}

double SincWeight(double x) {
    return std::abs(x) < 2.0 ? Sinc(x) : 0.0;
}

double Lanczos3Weight(double x) {
    return std::abs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}

// The Catmull-Rom cubic (B = 0, C = 1/2).
double CatmullRomWeight(double x) {
    x = std::abs(x);
    if (x < 1.0) {
        return 1.5 * x * x * x - 2.5 * x * x + 1.0;
    }
    if (x < 2.0) {
        return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
    }
    return 0.0;
}

/// The filters by OpenImageIO's names, with OpenImageIO's default widths.
std::optional<Kernel> KernelNamed(std::string_view name) {
    if (name == "sinc") {
        return Kernel{2.0, SincWeight};
    }
    if (name == "lanczos3") {
        return Kernel{3.0, Lanczos3Weight};
    }
    if (name == "catmull-rom") {
        return Kernel{2.0, CatmullRomWeight};
    }
    return std::nullopt;
}

/// The source pixels and weights that make up each target pixel along one axis. The weights of
/// a target pixel are taken only over source pixels inside the image and are normalised to sum
/// to 1, so a flat image stays flat whatever the sizes (a filter with negative lobes would
/// otherwise divide by a sum near zero).
struct AxisWeights {
    std::vector<int> first;           ///< first source pixel of each target pixel
    std::vector<int> count;           ///< number of source pixels of each target pixel
    std::vector<std::size_t> offset;  ///< where its weights start in `weights`
    std::vector<float> weights;
};

AxisWeights WeighAxis(int source, int target, const Kernel& kernel) {
    AxisWeights axis;
    const double ratio = static_cast<double>(source) / target;
    // Shrinking widens the filter over the source, so that every source pixel counts.
    const double scale = std::max(1.0, ratio);
    const double reach = kernel.radius * scale;
    axis.first.resize(static_cast<std::size_t>(target));
    axis.count.resize(static_cast<std::size_t>(target));
    axis.offset.resize(static_cast<std::size_t>(target));
    std::vector<double> local;
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) * ratio;  // in source pixel units
        const int from = std::max(0, static_cast<int>(std::floor(centre - reach - 0.5)));
        const int to = std::min(source - 1, static_cast<int>(std::ceil(centre + reach - 0.5)));
        local.clear();
        double sum = 0.0;
        for (int j = from; j <= to; ++j) {
            const double w = kernel.weight((j + 0.5 - centre) / scale);
            local.push_back(w);
            sum += w;
        }
        // The nearest source pixel always lies within half a pixel (or half a scaled pixel) and
        // outweighs the negative lobes; the fallback only guards the arithmetic.
        if (!(std::abs(sum) > 1e-9)) {
            local.assign(local.size(), 0.0);
            const int nearest = std::clamp(static_cast<int>(std::floor(centre)), from, to);
            local[static_cast<std::size_t>(nearest - from)] = 1.0;
            sum = 1.0;
        }
        axis.first[static_cast<std::size_t>(i)] = from;
        axis.count[static_cast<std::size_t>(i)] = to - from + 1;
        axis.offset[static_cast<std::size_t>(i)] = axis.weights.size();
        for (const double w : local) {
            axis.weights.push_back(static_cast<float>(w / sum));
        }
    }
    return axis;
}

}  // namespace

ResampleResult ResampleRgba(int width, int height, std::span<const std::uint8_t> rgba,
                            int targetWidth, int targetHeight, const char* filterName,
                            const std::function<void(int percent)>& progress) {
    ResampleResult result;
    const std::optional<Kernel> kernel = KernelNamed(filterName == nullptr ? "" : filterName);
    if (!kernel) {
        result.error = std::string("unknown resize filter \"") +
                       (filterName == nullptr ? "" : filterName) + "\"";
        return result;
    }
    const AxisWeights across = WeighAxis(width, targetWidth, *kernel);
    const AxisWeights down = WeighAxis(height, targetHeight, *kernel);

    const std::size_t sourceRow = static_cast<std::size_t>(width) * 4;
    const std::size_t targetRow = static_cast<std::size_t>(targetWidth) * 4;
    result.pixels.resize(targetRow * static_cast<std::size_t>(targetHeight));
    // One target row at a time: first down (a weighted sum of source rows, full width), then
    // across. Memory stays at one source row of floats whatever the sizes.
    std::vector<float> column(sourceRow);
    int lastPercent = -1;
    for (int y = 0; y < targetHeight; ++y) {
        std::fill(column.begin(), column.end(), 0.0f);
        const auto yi = static_cast<std::size_t>(y);
        const float* wy = down.weights.data() + down.offset[yi];
        for (int k = 0; k < down.count[yi]; ++k) {
            const float w = wy[k];
            const std::uint8_t* in =
                rgba.data() + sourceRow * static_cast<std::size_t>(down.first[yi] + k);
            for (std::size_t v = 0; v < sourceRow; ++v) {
                column[v] += w * static_cast<float>(in[v]);
            }
        }
        std::uint8_t* out = result.pixels.data() + targetRow * yi;
        for (int x = 0; x < targetWidth; ++x) {
            const auto xi = static_cast<std::size_t>(x);
            const float* wx = across.weights.data() + across.offset[xi];
            const float* in = column.data() + static_cast<std::size_t>(across.first[xi]) * 4;
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = 0; k < across.count[xi]; ++k, in += 4) {
                for (int c = 0; c < 4; ++c) {
                    sum[c] += wx[k] * in[c];
                }
            }
            for (int c = 0; c < 4; ++c) {
                out[xi * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::clamp(RoundToInt(sum[c]), 0, 255));
            }
        }
        // Each whole percent once: a shrink from a large picture spends long on every target
        // row, and the window repaints at every report.
        if (progress) {
            const int percent = static_cast<int>(WholeDivide(100.0 * (y + 1), targetHeight));
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(percent);
            }
        }
    }
    return result;
}

}  // namespace hv
