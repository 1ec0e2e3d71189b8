#include "display/base_pictures.h"

#include <algorithm>
#include <array>

#include "base/rounding.h"
#include "display/display_palette.h"
#include "display/render_primitives.h"

namespace hv {
namespace {

// How far the pale picture raises every channel: 40 % of the full scale.
constexpr int kPaleLift = 102;
// How much of each channel's distance from the pixel's grey the pale picture keeps.
constexpr double kPaleSaturation = 0.2;

// For every channel sum r + g + b (0 ... 765), the index of the nearest grey level. The squared
// RGB distance to grey v is r^2 + g^2 + b^2 - 2 v (r + g + b) + 3 v^2, so only the sum decides;
// the first of equally near levels wins, as the first of equal palette entries does.
template <std::size_t N>
std::array<std::uint8_t, 766> NearestLevelBySum(const std::array<std::uint8_t, N>& levels) {
    std::array<std::uint8_t, 766> nearest{};
    for (int sum = 0; sum <= 765; ++sum) {
        long best = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const long v = levels[i];
            const long distance = 3 * v * v - 2 * v * sum;
            if (i == 0 || distance < best) {
                best = distance;
                nearest[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>(i);
            }
        }
    }
    return nearest;
}

const std::array<std::uint8_t, 766>& BandIndexBySum() {
    static const auto table = NearestLevelBySum(kIntensityBandLevels);
    return table;
}

const std::array<std::uint8_t, 766>& HeatIndexBySum() {
    static const auto table = NearestLevelBySum(kHeatGreyLevels);
    return table;
}

// kPaleSaturation applied to channel c of a pixel of luminance l, indexed [l][c].
const std::array<std::array<std::uint8_t, 256>, 256>& DesaturationTable() {
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 256> t{};
        for (int l = 0; l < 256; ++l) {
            for (int c = 0; c < 256; ++c) {
                const double value = l + kPaleSaturation * (c - l);
                t[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::clamp(RoundToInt(value), 0, 255));
            }
        }
        return t;
    }();
    return table;
}

std::uint8_t Lift(std::uint8_t channel) {
    return static_cast<std::uint8_t>(std::min(channel + kPaleLift, 255));
}

std::size_t ChannelSum(Rgb rgb) {
    return static_cast<std::size_t>(rgb.red + rgb.green + rgb.blue);
}

// For every channel sum, the colour a grey-band view shows.
std::array<QRgb, 766> ColourBySum(const std::array<std::uint8_t, 766>& index,
                                  const auto& colourOfIndex) {
    std::array<QRgb, 766> colours{};
    for (std::size_t sum = 0; sum < colours.size(); ++sum) {
        colours[sum] = colourOfIndex(index[sum]);
    }
    return colours;
}

const std::array<QRgb, 766>& BandColourBySum() {
    static const auto table = ColourBySum(BandIndexBySum(), [](std::uint8_t i) {
        const int grey = kIntensityBandLevels[i];
        return qRgb(grey, grey, grey);
    });
    return table;
}

const std::array<QRgb, 766>& HeatColourBySum() {
    static const auto table = ColourBySum(HeatIndexBySum(), [](std::uint8_t i) {
        const Rgb heat = kHeatColours[i];
        return qRgb(heat.red, heat.green, heat.blue);
    });
    return table;
}

// Maps the image's pixels (alpha ignored) onto the top-left columns x rows of the picture.
template <typename Map>
void MapRows(const ImageBuffer& image, QImage& picture, int columns, int rows, const Map& map) {
    const std::span<const std::uint8_t> source = image.Pixels();
    const std::size_t stride = static_cast<std::size_t>(image.Width()) * 4;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* in = source.data() + static_cast<std::size_t>(y) * stride;
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < columns; ++x, in += 4) {
            out[x] = map(in[0], in[1], in[2]);
        }
    }
}

}  // namespace

Rgb PalePixel(Rgb rgb) {
    const Rgb lifted{Lift(rgb.red), Lift(rgb.green), Lift(rgb.blue)};
    const auto& row = DesaturationTable()[Luminance(lifted.red, lifted.green, lifted.blue)];
    return {row[lifted.red], row[lifted.green], row[lifted.blue]};
}

std::uint8_t IntensityBandGrey(Rgb rgb) {
    return kIntensityBandLevels[BandIndexBySum()[ChannelSum(rgb)]];
}

int HeatBand(Rgb rgb) {
    return HeatIndexBySum()[ChannelSum(rgb)];
}

QImage BuildBasePicture(const ImageBuffer& image, BaseView view, QSize viewportSize) {
    if (viewportSize.isEmpty()) {
        return {};
    }
    QImage picture(viewportSize, QImage::Format_RGB32);
    BuildBasePictureInto(image, view, picture);
    return picture;
}

void BuildBasePictureInto(const ImageBuffer& image, BaseView view, QImage& picture) {
    if (picture.isNull()) {
        return;
    }
    if (picture.format() != QImage::Format_RGB32) {
        picture.convertTo(QImage::Format_RGB32);
    }
    const int columns = std::min(image.Width(), picture.width());
    const int rows = std::min(image.Height(), picture.height());
    const bool complete = image.Pixels().size() == static_cast<std::size_t>(image.Width()) *
                                                       static_cast<std::size_t>(image.Height()) * 4;
    if (image.IsEmpty() || !complete) {
        picture.fill(ToQRgb(kViewportBackground));
        return;
    }
    if (columns < picture.width() || rows < picture.height()) {
        picture.fill(ToQRgb(kViewportBackground));
    }
    // The tables are fetched once, outside the loop over the pixels.
    switch (view) {
        case BaseView::Plain:
            MapRows(image, picture, columns, rows,
                    [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return qRgb(r, g, b); });
            break;
        case BaseView::Pale: {
            const auto& desaturated = DesaturationTable();
            MapRows(image, picture, columns, rows,
                    [&desaturated](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                        r = Lift(r);
                        g = Lift(g);
                        b = Lift(b);
                        const auto& row = desaturated[Luminance(r, g, b)];
                        return qRgb(row[r], row[g], row[b]);
                    });
            break;
        }
        case BaseView::IntensityBands: {
            const auto& colours = BandColourBySum();
            MapRows(image, picture, columns, rows,
                    [&colours](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                        return colours[static_cast<std::size_t>(r + g + b)];
                    });
            break;
        }
        case BaseView::Warmth: {
            const auto& colours = HeatColourBySum();
            MapRows(image, picture, columns, rows,
                    [&colours](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
                        return colours[static_cast<std::size_t>(r + g + b)];
                    });
            break;
        }
    }
}

}  // namespace hv
