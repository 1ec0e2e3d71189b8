#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "base/random.h"
#include "colour/colour_types.h"
#include "imaging/image_buffer.h"

namespace hv::testing {

/// An image whose pixel (x, y) is colour(x, y).
inline ImageBuffer MakeImage(int width, int height, const std::function<Rgb(int, int)>& colour) {
    ImageBuffer image = ImageBuffer::Filled(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            image.SetPixel(x, y, c.red, c.green, c.blue);
        }
    }
    return image;
}

/// Independent uniform noise in every channel, repeatable by seed.
inline ImageBuffer MakeNoise(int width, int height, std::uint32_t seed = 7) {
    RandomGenerator random(seed);
    return MakeImage(width, height, [&](int, int) {
        auto next = [&] { return static_cast<std::uint8_t>(random.Next() * 256.0f); };
        const std::uint8_t r = next();
        const std::uint8_t g = next();
        return Rgb{r, g, next()};
    });
}

/// A dome-sized image with smooth structure and noise, as filters meet in practice.
inline ImageBuffer MakeDome(bool completeSphere) {
    const int height = completeSphere ? 300 : 150;
    RandomGenerator random(11);
    return MakeImage(600, height, [&](int x, int y) {
        auto noisy = [&](int base) {
            return static_cast<std::uint8_t>(
                std::clamp(base + static_cast<int>(random.Next() * 40.0f) - 20, 0, 255));
        };
        const std::uint8_t r = noisy(x * 255 / 599);
        const std::uint8_t g = noisy(y * 255 / (height - 1));
        return Rgb{r, g, noisy(((x / 50 + y / 50) % 2) * 200 + 20)};
    });
}

/// One channel (0 red, 1 green, 2 blue) of every pixel, row by row.
inline std::vector<int> Channel(const ImageBuffer& image, int channel) {
    std::vector<int> values;
    const auto pixels = image.Pixels();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        values.push_back(pixels[i + channel]);
    }
    return values;
}

inline double Mean(const std::vector<int>& values) {
    double sum = 0.0;
    for (const int v : values) {
        sum += v;
    }
    return values.empty() ? 0.0 : sum / values.size();
}

/// Mean squared difference of horizontally neighbouring values of one channel: how rough the
/// image is at the pixel scale.
inline double Roughness(const ImageBuffer& image, int channel) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x + 1 < image.Width(); ++x) {
            const auto a = image.GetPixel(x, y);
            const auto b = image.GetPixel(x + 1, y);
            const int va = channel == 0 ? a.red : channel == 1 ? a.green : a.blue;
            const int vb = channel == 0 ? b.red : channel == 1 ? b.green : b.blue;
            sum += (va - vb) * (va - vb);
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

/// How many different RGB colours the image holds.
inline std::size_t DistinctColours(const ImageBuffer& image) {
    std::set<std::int32_t> colours;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            colours.insert(image.GetPixel(x, y).Color());
        }
    }
    return colours.size();
}

/// The pixel bytes, for comparing whole images.
inline std::vector<std::uint8_t> Bytes(const ImageBuffer& image) {
    return {image.Pixels().begin(), image.Pixels().end()};
}

/// A copy of the image without its undo history.
inline ImageBuffer Copy(const ImageBuffer& image) {
    ImageBuffer copy;
    copy.Assign(image.Width(), image.Height(), Bytes(image), kNoUndo);
    return copy;
}

}  // namespace hv::testing
