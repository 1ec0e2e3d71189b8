#include "imaging/filters/separable_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/rounding.h"

namespace hv::filters {
namespace {

// Up to this sigma the sampled Gaussian is cheap enough (at most 19 taps); above it the three
// box passes are both faster and, at that width, indistinguishable from it.
constexpr double kLargestDirectSigma = 3.0;

/// One row with `radius` wrapped pixels added at each end, so a window never needs an index test.
void FillWrappedRow(const float* row, int width, int channels, int radius,
                    std::vector<float>& padded) {
    padded.resize(static_cast<std::size_t>(width + 2 * radius) * channels);
    float* out = padded.data();
    int column = WrapColumn(-radius, width);
    for (int p = 0; p < width + 2 * radius; ++p) {
        const float* from = row + static_cast<std::size_t>(column) * channels;
        out = std::copy(from, from + channels, out);
        if (++column == width) {
            column = 0;
        }
    }
}

void ConvolveRows(FloatImage& image, const std::vector<float>& weights) {
    const int radius = static_cast<int>(weights.size() / 2);
    const int channels = image.channels;
    const std::size_t rowLength = static_cast<std::size_t>(image.width) * channels;
    std::vector<float> padded;
    for (int y = 0; y < image.height; ++y) {
        float* row = image.Row(y);
        FillWrappedRow(row, image.width, channels, radius, padded);
        std::fill(row, row + rowLength, 0.0f);
        for (std::size_t k = 0; k < weights.size(); ++k) {
            const float w = weights[k];
            const float* source = padded.data() + k * channels;
            for (std::size_t i = 0; i < rowLength; ++i) {
                row[i] += w * source[i];
            }
        }
    }
}

// The column passes write into `scratch` (resized to the image) and swap it in, so a whole blur
// needs a single second buffer however many passes it makes.

void ConvolveColumns(FloatImage& image, const std::vector<float>& weights,
                     std::vector<float>& scratch) {
    const int radius = static_cast<int>(weights.size() / 2);
    const std::size_t rowLength = static_cast<std::size_t>(image.width) * image.channels;
    scratch.assign(image.values.size(), 0.0f);
    for (int y = 0; y < image.height; ++y) {
        float* out = scratch.data() + static_cast<std::size_t>(y) * rowLength;
        for (int k = -radius; k <= radius; ++k) {
            const float w = weights[static_cast<std::size_t>(k + radius)];
            const float* source = image.Row(MirrorRow(y + k, image.height));
            for (std::size_t i = 0; i < rowLength; ++i) {
                out[i] += w * source[i];
            }
        }
    }
    image.values.swap(scratch);
}

void BoxRows(FloatImage& image, int radius) {
    const std::size_t channels = static_cast<std::size_t>(image.channels);
    const std::size_t window = static_cast<std::size_t>(2 * radius + 1) * channels;
    const std::size_t rowLength = static_cast<std::size_t>(image.width) * channels;
    const double scale = 1.0 / (2 * radius + 1);
    std::vector<float> padded;
    std::vector<double> prefix;
    for (int y = 0; y < image.height; ++y) {
        float* row = image.Row(y);
        FillWrappedRow(row, image.width, image.channels, radius, padded);
        // prefix[k] sums the padded values of one channel before index k, so any window of a
        // channel is the difference of two entries.
        prefix.assign(padded.size() + channels, 0.0);
        for (std::size_t j = 0; j < padded.size(); ++j) {
            prefix[j + channels] = prefix[j] + padded[j];
        }
        for (std::size_t i = 0; i < rowLength; ++i) {
            row[i] = static_cast<float>((prefix[i + window] - prefix[i]) * scale);
        }
    }
}

void BoxColumns(FloatImage& image, int radius, std::vector<float>& scratch) {
    const std::size_t rowLength = static_cast<std::size_t>(image.width) * image.channels;
    const double scale = 1.0 / (2 * radius + 1);
    scratch.resize(image.values.size());
    std::vector<double> sums(rowLength, 0.0);
    for (int k = -radius; k <= radius; ++k) {
        const float* source = image.Row(MirrorRow(k, image.height));
        for (std::size_t i = 0; i < rowLength; ++i) {
            sums[i] += source[i];
        }
    }
    for (int y = 0; y < image.height; ++y) {
        float* out = scratch.data() + static_cast<std::size_t>(y) * rowLength;
        const float* entering = image.Row(MirrorRow(y + radius + 1, image.height));
        const float* leaving = image.Row(MirrorRow(y - radius, image.height));
        for (std::size_t i = 0; i < rowLength; ++i) {
            out[i] = static_cast<float>(sums[i] * scale);
            sums[i] += static_cast<double>(entering[i]) - leaving[i];
        }
    }
    image.values.swap(scratch);
}

void BoxBlurWith(FloatImage& image, int radiusX, int radiusY, std::vector<float>& scratch) {
    // A window wider than twice the image already averages it; the cap bounds the padding.
    radiusX = std::min(radiusX, 2 * image.width);
    radiusY = std::min(radiusY, 2 * image.height);
    if (radiusX > 0) {
        BoxRows(image, radiusX);
    }
    if (radiusY > 0) {
        BoxColumns(image, radiusY, scratch);
    }
}

std::vector<float> GaussianWeights(double sigma) {
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> weights(static_cast<std::size_t>(2 * radius + 1));
    double total = 0.0;
    for (int k = -radius; k <= radius; ++k) {
        const double w = std::exp(-(k * k) / (2.0 * sigma * sigma));
        weights[static_cast<std::size_t>(k + radius)] = static_cast<float>(w);
        total += w;
    }
    for (float& w : weights) {
        w = static_cast<float>(w / total);
    }
    return weights;
}

/// Radii of three box passes whose combined variance is closest to sigma squared (the box
/// widths are odd whole numbers, so the variance can only be matched approximately).
std::array<int, 3> BoxRadiiFor(double sigma) {
    constexpr int kPasses = 3;
    const double variance = sigma * sigma;
    int lower = static_cast<int>(std::floor(std::sqrt(12.0 * variance / kPasses + 1.0)));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double lowerPasses =
        (12.0 * variance - kPasses * lower * lower - 4.0 * kPasses * lower - 3.0 * kPasses) /
        (-4.0 * lower - 4.0);
    const int useLower = std::clamp(RoundToInt(lowerPasses), 0, kPasses);
    std::array<int, 3> radii{};
    for (int pass = 0; pass < kPasses; ++pass) {
        radii[pass] = ((pass < useLower ? lower : upper) - 1) / 2;
    }
    return radii;
}

}  // namespace

void GaussianBlur(FloatImage& image, double sigma) {
    if (image.IsEmpty() || !(sigma > 0.0)) {
        return;
    }
    // Beyond a few image sizes every pixel is the average anyway; the cap bounds the work.
    sigma = std::min(sigma, 2.0 * std::max(image.width, image.height));
    std::vector<float> scratch;
    if (sigma <= kLargestDirectSigma) {
        const std::vector<float> weights = GaussianWeights(sigma);
        ConvolveRows(image, weights);
        ConvolveColumns(image, weights, scratch);
        return;
    }
    for (const int radius : BoxRadiiFor(sigma)) {
        BoxBlurWith(image, radius, radius, scratch);
    }
}

void BoxBlur(FloatImage& image, int radiusX, int radiusY) {
    if (image.IsEmpty()) {
        return;
    }
    std::vector<float> scratch;
    BoxBlurWith(image, radiusX, radiusY, scratch);
}

}  // namespace hv::filters
