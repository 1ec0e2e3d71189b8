#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace hv {

/// Linear RGB radiance (scene-referred, no tone curve, no sRGB encoding).
struct LinearRgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    friend bool operator==(const LinearRgb&, const LinearRgb&) = default;
};

/// Rec. 709 luminance of a linear colour.
inline double Luminance(const LinearRgb& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

/// The environment's linear radiance on a longitude-elevation map, the radiance road's companion
/// of the 8-bit wrapper image.
///
/// Convention (the dome map's, at any width W): pixels are square, 2 pi / W radians on a side;
/// column x covers longitude [x, x + 1) * 2 pi / W - pi and row y covers the polar angle
/// [y, y + 1) * 2 pi / W from the zenith. A full dome is W x W/2 (the wrapper image's 600 x 300),
/// a half dome W x W/4 (600 x 150, the upper hemisphere only). Values are row-major, three floats
/// (R, G, B) a pixel, finite and never negative.
class RadianceMap {
  public:
    RadianceMap() = default;
    /// A black map of width x height pixels; an empty map when either is below 1.
    RadianceMap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    /// True when the map covers the whole sphere (height = width / 2).
    bool IsFullDome() const { return !Empty() && height_ * 2 == width_; }

    LinearRgb At(int x, int y) const;
    void Set(int x, int y, const LinearRgb& value);

    std::span<const float> Values() const { return values_; }
    std::span<float> Values() { return values_; }

    /// The solid angle of one pixel of row y in steradians (every pixel of a row has the same):
    /// (2 pi / W) (cos theta0 - cos theta1) for the row's polar angles theta0 < theta1.
    double PixelSolidAngle(int y) const;

    /// Sum of radiance x solid angle over all pixels: the map's total energy per channel.
    LinearRgb TotalEnergy() const;

    /// Where each pixel's light sits inside the pixel, as the image the map was reduced from
    /// shows it at that image's own resolution (radiance_resample.h sets it): three floats a
    /// pixel, row-major like the values, each the luminance-weighted mean of the unit directions
    /// of the pixel's part of the image less the mean of the unit directions over the pixel's
    /// area (dimensionless; zero for an evenly lit or black pixel). A small sun inside one pixel
    /// points to where it is and, by the mean's length, how far it spreads; light sizes
    /// (light_sizes.h) read it. Empty for a map made pixel by pixel, whose pixels then count as
    /// evenly lit. Changing values keeps it: a pixel's offset still says where inside the pixel
    /// its light sits.
    std::span<const float> EnergyCentres() const { return energyCentres_; }
    /// Sets the offsets; any length other than three a pixel empties them.
    void SetEnergyCentres(std::vector<float> offsets);

    /// Equal when the sizes, the values and the energy centres are.
    friend bool operator==(const RadianceMap&, const RadianceMap&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
    std::vector<float> energyCentres_;
};

}  // namespace hv
