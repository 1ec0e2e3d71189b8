/*
 * Stores a map as one flat row-major vector of three floats a pixel and integrates it over the
 * sphere. TotalEnergy sums each row in doubles and then weights the row by PixelSolidAngle, since
 * every pixel of a row spans the same solid angle. At and Set share one index formula and check no
 * bounds, so callers keep x in [0, width) and y in [0, height).
 */
#include "radiance/radiance_map.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace hv {

RadianceMap::RadianceMap(int width, int height) {
    // Sizes below 1 leave the size fields at 0 and values_ empty, so Empty() is true.
    if (width < 1 || height < 1)
        return;
    width_ = width;
    height_ = height;
    values_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0.0f);
}

LinearRgb RadianceMap::At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return {values_[i], values_[i + 1], values_[i + 2]};
}

void RadianceMap::Set(int x, int y, const LinearRgb& value) {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    values_[i] = value.r;
    values_[i + 1] = value.g;
    values_[i + 2] = value.b;
}

void RadianceMap::SetEnergyCentres(std::vector<float> offsets) {
    // A vector of the wrong length is dropped, so EnergyCentres() holds either three floats a
    // pixel or nothing.
    if (offsets.size() != values_.size())
        offsets.clear();
    energyCentres_ = std::move(offsets);
}

double RadianceMap::PixelSolidAngle(int y) const {
    // Square pixels make the polar step equal the longitude step. For W = 600, step is about
    // 0.010472, and row 0 spans step * (1 - cos step), about 5.7e-7 sr.
    const double step = 2.0 * std::numbers::pi / width_;
    return step * (std::cos(y * step) - std::cos((y + 1) * step));
}

LinearRgb RadianceMap::TotalEnergy() const {
    double r = 0.0, g = 0.0, b = 0.0;
    for (int y = 0; y < height_; ++y) {
        double rowR = 0.0, rowG = 0.0, rowB = 0.0;
        const float* row = values_.data() + static_cast<std::size_t>(y) * width_ * 3;
        for (int x = 0; x < width_; ++x) {
            rowR += row[x * 3];
            rowG += row[x * 3 + 1];
            rowB += row[x * 3 + 2];
        }
        const double omega = PixelSolidAngle(y);
        r += rowR * omega;
        g += rowG * omega;
        b += rowB * omega;
    }
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

}  // namespace hv
