#include "imaging/filters/blur_filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/filters/float_image.h"
#include "imaging/filters/separable_blur.h"

namespace hv::filters {
namespace {

constexpr int kMostMotionSteps = 256;

/// The buffer's colours (reals 0 ... 1) with `pad` columns added at both ends of every row,
/// taken round the seam, so that shifted reads need no index wrapping.
FloatImage ReadPaddedRgb(const ImageBuffer& buffer, int pad) {
    const int width = buffer.Width();
    FloatImage padded = FloatImage::Zero(width + 2 * pad, buffer.Height(), 3);
    const auto pixels = buffer.Pixels();
    for (int y = 0; y < buffer.Height(); ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        float* out = padded.Row(y);
        int column = WrapColumn(-pad, width);
        for (int p = 0; p < padded.width; ++p) {
            for (int c = 0; c < 3; ++c) {
                *out++ = row[column * 4 + c] / 255.0f;
            }
            if (++column == width) {
                column = 0;
            }
        }
    }
    return padded;
}

/// Adds the image shifted by (offsetX, offsetY) pixels, sampled bilinearly, onto `sum`: the
/// pixel (x, y) of `sum` receives the source at (x + offsetX, y + offsetY). `padded` is the
/// source with `pad` wrapped columns at each end; |offsetX| + 1 must not exceed `pad`.
void AddShifted(const FloatImage& padded, int pad, double offsetX, double offsetY,
                FloatImage& sum) {
    const double wholeX = std::floor(offsetX);
    const double wholeY = std::floor(offsetY);
    const float fx = static_cast<float>(offsetX - wholeX);
    const float fy = static_cast<float>(offsetY - wholeY);
    const int shiftY = static_cast<int>(wholeY);
    const std::size_t start = static_cast<std::size_t>(pad + static_cast<int>(wholeX)) * 3;
    const std::size_t rowLength = static_cast<std::size_t>(sum.width) * 3;
    const float w00 = (1.0f - fx) * (1.0f - fy);
    const float w10 = fx * (1.0f - fy);
    const float w01 = (1.0f - fx) * fy;
    const float w11 = fx * fy;
    for (int y = 0; y < sum.height; ++y) {
        const float* upper = padded.Row(ClampRow(y + shiftY, sum.height)) + start;
        const float* lower = padded.Row(ClampRow(y + shiftY + 1, sum.height)) + start;
        float* out = sum.Row(y);
        for (std::size_t i = 0; i < rowLength; ++i) {
            out[i] += w00 * upper[i] + w10 * upper[i + 3] + w01 * lower[i] + w11 * lower[i + 3];
        }
    }
}

/// image += amount * (image - blurred), where |image - blurred| reaches `threshold` (0 ... 1).
void AddDetail(FloatImage& image, double sigma, double amount, double threshold) {
    FloatImage blurred = image;
    GaussianBlur(blurred, sigma);
    const float gain = static_cast<float>(amount);
    const float least = static_cast<float>(threshold);
    for (std::size_t i = 0; i < image.values.size(); ++i) {
        const float detail = image.values[i] - blurred.values[i];
        if (std::fabs(detail) >= least) {
            image.values[i] += gain * detail;
        }
    }
}

}  // namespace

bool BlurGaussian(ImageBuffer& buffer, int strength, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    GaussianBlur(image, strength / 10.0);
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

bool Blur(ImageBuffer& buffer, int percent, int filterSize, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    const int radius = filterSize > 1 ? (filterSize - 1) / 2 : 0;
    const float mix = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    if (radius > 0 && mix >= 1.0f) {
        BoxBlur(image, radius, radius);
    } else if (radius > 0 && mix > 0.0f) {
        FloatImage mean = image;
        BoxBlur(mean, radius, radius);
        for (std::size_t i = 0; i < image.values.size(); ++i) {
            image.values[i] += mix * (mean.values[i] - image.values[i]);
        }
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

bool MotionBlur(ImageBuffer& buffer, double distance, int steps, double angle,
                std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    steps = std::clamp(steps, 0, kMostMotionSteps);
    if (steps == 0 || !std::isfinite(distance) || distance == 0.0 || !std::isfinite(angle)) {
        buffer.UndoAddLevel(undoText);
        return true;  // every sample is the pixel itself
    }
    // Offsets beyond a few image sizes mean nothing more; the limit keeps them in int range.
    const double reach = 2.0 * (buffer.Width() + buffer.Height());
    distance = std::clamp(distance, -reach, reach);
    const double radians = angle * std::numbers::pi / 180.0;
    // Rows grow downwards, so "up" on the screen is -y.
    const double stepX = distance * std::cos(radians) / steps;
    const double stepY = -distance * std::sin(radians) / steps;

    const int pad = static_cast<int>(std::ceil(std::fabs(distance))) + 2;
    const FloatImage padded = ReadPaddedRgb(buffer, pad);
    FloatImage sum = FloatImage::Zero(buffer.Width(), buffer.Height(), 3);
    // Up to 257 shifted copies of the whole image: long enough to show its progress, each whole
    // percent once.
    int lastPercent = -1;
    for (int k = 0; k <= steps; ++k) {
        AddShifted(padded, pad, k * stepX, k * stepY, sum);
        const int percent = 100 * (k + 1) / (steps + 1);
        if (percent != lastPercent) {
            lastPercent = percent;
            buffer.ReportProgress(percent, "Motion blur");
        }
    }
    const float scale = 1.0f / static_cast<float>(steps + 1);
    for (float& value : sum.values) {
        value *= scale;
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, sum);
    return true;
}

bool Sharpen(ImageBuffer& buffer, int percent, int radius, std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    if (radius > 0) {
        AddDetail(image, radius, std::clamp(percent, 0, 500) / 100.0, 0.0);
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

bool UnsharpMask(ImageBuffer& buffer, int threshold, double amount, double sigma,
                 std::string_view undoText) {
    if (buffer.IsEmpty()) {
        return false;
    }
    FloatImage image = ReadRgb(buffer);
    if (std::isfinite(amount) && amount > 0.0 && sigma > 0.0) {
        AddDetail(image, sigma, std::min(amount, 100.0), std::clamp(threshold, 0, 255) / 255.0);
    }
    buffer.UndoAddLevel(undoText);
    WriteRgb(buffer, image);
    return true;
}

}  // namespace hv::filters
